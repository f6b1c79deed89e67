// The engine log: every subsystem writes its fixed messages here.
//
// Entries go to one process-wide sink. The default sink writes to stderr; tests
// install a CapturingLogSink (usually through ScopedLogSink) and assert on the
// entries. Thread-safety: writing and swapping sinks are safe from any thread;
// a sink must outlive its installation.
#pragma once

#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

enum class LogLevel { Info, Warning, Error, Exception };

std::string_view ToString(LogLevel level);

struct LogEntry {
  LogLevel level;
  std::string message;
  bool operator==(const LogEntry&) const = default;
};

class ILogSink {
 public:
  virtual ~ILogSink() = default;
  virtual void Write(const LogEntry& entry) = 0;
};

// Writes "error: message" (one line per entry) to stderr.
class StderrLogSink final : public ILogSink {
 public:
  void Write(const LogEntry& entry) override;
};

// Keeps every entry in memory, in order.
class CapturingLogSink final : public ILogSink {
 public:
  void Write(const LogEntry& entry) override;
  std::vector<LogEntry> Entries() const;
  // The messages of one level, in order.
  std::vector<std::string> Messages(LogLevel level) const;
  bool Contains(LogLevel level, std::string_view message) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogEntry> entries_;
};

namespace Log {
void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
// Logs the exception with its whole inner chain (see RenderExceptionChain).
void Exception(const std::exception& error);

// Installs `sink` (nullptr restores the stderr sink) and returns the previous one.
ILogSink* SetSink(ILogSink* sink);
ILogSink& CurrentSink();
}  // namespace Log

// Installs a sink for the lifetime of this object, then restores the previous one.
class ScopedLogSink {
 public:
  explicit ScopedLogSink(ILogSink& sink) : previous_(Log::SetSink(&sink)) {}
  ~ScopedLogSink() { Log::SetSink(previous_); }
  ScopedLogSink(const ScopedLogSink&) = delete;
  ScopedLogSink& operator=(const ScopedLogSink&) = delete;

 private:
  ILogSink* previous_;
};

}  // namespace Platform
