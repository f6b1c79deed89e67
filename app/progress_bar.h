// A download progress display: a redrawn bar with bytes, speed and ETA on a
// terminal, or plain periodic lines when the output is a pipe or a file.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace App {

class ProgressBar {
 public:
  using Clock = std::chrono::steady_clock;

  // `interactive`: redraw one line in place; otherwise print a line at most
  // every `plainInterval`.
  ProgressBar(std::FILE* out, bool interactive,
              Clock::duration plainInterval = std::chrono::seconds(1));

  // Shows `fraction` (0..1) of `totalBytes`. Redraws at most ~10 times a second.
  void Update(double fraction, std::int64_t totalBytes, Clock::time_point now = Clock::now());
  // Draws the final state and ends the line.
  void Finish(double fraction, std::int64_t totalBytes, Clock::time_point now = Clock::now());

  // "1.5 MB", "512 B": for the display and the summary lines.
  static std::string FormatBytes(double bytes);
  // The text of one display line, without line ending.
  std::string Render(double fraction, std::int64_t totalBytes, Clock::time_point now) const;

 private:
  void Draw(double fraction, std::int64_t totalBytes, Clock::time_point now);

  std::FILE* out_;
  bool interactive_;
  Clock::duration plainInterval_;
  Clock::time_point start_;
  Clock::time_point lastDraw_{};
  bool drawn_ = false;
};

}  // namespace App
