// LogRecorder: captures what the code under test logs, for as long as it
// lives, then puts the previous sink back.
//
//   Platform::Testing::LogRecorder log;
//   RunSomething();
//   EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "Bundle 'ui' failed"));
//   EXPECT_THAT(log.Messages(Platform::LogLevel::Warning), IsEmpty());
//
// The log sink is process-wide: keep one recorder per test, on its thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "clientcore/platform/log.h"

namespace Platform::Testing {

class LogRecorder {
 public:
  LogRecorder() : scope_(sink_) {}
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;

  std::vector<LogEntry> Entries() const { return sink_.Entries(); }
  std::vector<std::string> Messages(LogLevel level) const { return sink_.Messages(level); }
  bool Contains(LogLevel level, std::string_view message) const {
    return sink_.Contains(level, message);
  }
  void Clear() { sink_.Clear(); }

 private:
  CapturingLogSink sink_;
  ScopedLogSink scope_;
};

}  // namespace Platform::Testing
