#include "app/progress_bar.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace App {
namespace {
constexpr int kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
}  // namespace

ProgressBar::ProgressBar(std::FILE* out, bool interactive, Clock::duration plainInterval)
    : out_(out), interactive_(interactive), plainInterval_(plainInterval), start_(Clock::now()) {}

std::string ProgressBar::FormatBytes(double bytes) {
  static constexpr const char* kUnits[] = {"B", "KB", "MB", "GB", "TB"};
  int unit = 0;
  while (bytes >= 1024 && unit < 4) {
    bytes /= 1024;
    ++unit;
  }
  return unit == 0 ? fmt::format("{:.0f} {}", bytes, kUnits[unit])
                   : fmt::format("{:.1f} {}", bytes, kUnits[unit]);
}

std::string ProgressBar::Render(double fraction, std::int64_t totalBytes,
                                Clock::time_point now) const {
  fraction = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0);
  double doneBytes = fraction * static_cast<double>(std::max<std::int64_t>(totalBytes, 0));
  double seconds = std::chrono::duration<double>(now - start_).count();
  double speed = seconds > 0 ? doneBytes / seconds : 0;
  std::string eta = "--";
  if (speed > 0 && fraction < 1) {
    double remaining = (static_cast<double>(totalBytes) - doneBytes) / speed;
    eta = fmt::format("{:.0f}s", std::ceil(remaining));
  } else if (fraction >= 1) {
    eta = "0s";
  }
  int filled = static_cast<int>(fraction * kBarWidth);
  return fmt::format("[{}{}] {:5.1f}% {} / {}  {}/s  ETA {}", std::string(filled, '#'),
                     std::string(kBarWidth - filled, '.'), fraction * 100, FormatBytes(doneBytes),
                     FormatBytes(static_cast<double>(totalBytes)), FormatBytes(speed), eta);
}

void ProgressBar::Draw(double fraction, std::int64_t totalBytes, Clock::time_point now) {
  std::string line = Render(fraction, totalBytes, now);
  if (interactive_) {
    fmt::print(out_, "\r{}\x1b[K", line);
  } else {
    fmt::print(out_, "{}\n", line);
  }
  std::fflush(out_);
  lastDraw_ = now;
  drawn_ = true;
}

void ProgressBar::Update(double fraction, std::int64_t totalBytes, Clock::time_point now) {
  Clock::duration interval = interactive_ ? Clock::duration(kRedrawInterval) : plainInterval_;
  if (drawn_ && now - lastDraw_ < interval) return;
  Draw(fraction, totalBytes, now);
}

void ProgressBar::Finish(double fraction, std::int64_t totalBytes, Clock::time_point now) {
  Draw(fraction, totalBytes, now);
  if (interactive_) fmt::print(out_, "\n");
  std::fflush(out_);
}

}  // namespace App
