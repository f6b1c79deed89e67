// Shared pieces of the fuzz targets: a silent engine log, input helpers, and
// checks that abort so that libFuzzer records the input.
//
// Thread-safety: libFuzzer calls a target from one thread; nothing here is
// meant for more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "clientcore/platform/log.h"

namespace Fuzz {

// Drops every entry: the code under test logs on bad input, which is the
// normal case here, and a capturing sink would grow without bound.
class SilentLogSink final : public Platform::ILogSink {
 public:
  void Write(const Platform::LogEntry&) override {}
};

// Installs the silent sink once for the whole run.
inline void SilenceLog() {
  static SilentLogSink sink;
  static const bool installed = (Platform::Log::SetSink(&sink), true);
  (void)installed;
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Reads the input front to back; past the end every read answers zero, so a
// target never has to check lengths.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool Empty() const { return bytes_.empty(); }
  std::uint8_t Byte() {
    if (bytes_.empty()) return 0;
    const auto byte = static_cast<std::uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return byte;
  }
  std::int32_t Int32() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | Byte();
    return static_cast<std::int32_t>(value);
  }
  // Up to `size` bytes, fewer at the end of the input.
  std::string_view Bytes(std::size_t size) {
    const std::string_view taken = bytes_.substr(0, size);
    bytes_.remove_prefix(taken.size());
    return taken;
  }
  std::string_view Rest() { return Bytes(bytes_.size()); }

 private:
  std::string_view bytes_;
};

// Whether `part` lies inside `whole` (the contract of functions answering views).
inline bool IsViewInto(std::string_view part, std::string_view whole) {
  if (part.empty()) return true;
  const auto begin = reinterpret_cast<std::uintptr_t>(whole.data());
  const auto first = reinterpret_cast<std::uintptr_t>(part.data());
  return first >= begin && first + part.size() <= begin + whole.size();
}

[[noreturn]] inline void Fail(const char* file, int line, const char* condition,
                              const std::string& detail) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  if (!detail.empty()) std::fprintf(stderr, "  %s\n", detail.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace Fuzz

// Aborts (and so makes libFuzzer keep the input) unless `condition` holds.
#define FUZZ_CHECK(condition) \
  ((condition) ? void(0) : ::Fuzz::Fail(__FILE__, __LINE__, #condition, std::string()))
// The same with a text that explains the failure.
#define FUZZ_CHECK_MSG(condition, detail) \
  ((condition) ? void(0) : ::Fuzz::Fail(__FILE__, __LINE__, #condition, (detail)))
