/*
 * Sends log messages to one process-wide sink. The Log functions wrap the level and text in a
 * LogEntry and pass it to the current sink, which is standard error until SetSink installs
 * another. CapturingLogSink keeps entries in memory behind a mutex.
 */
#include "clientcore/platform/log.h"

#include <atomic>
#include <cstdio>

#include "clientcore/platform/errors.h"

namespace Platform {

std::string_view ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
    case LogLevel::Exception:
      return "exception";
  }
  // Reached only by a value outside the enumerators.
  return "log";
}

void StderrLogSink::Write(const LogEntry& entry) {
  // One fprintf per entry so concurrent writers do not interleave within a line.
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(ToString(entry.level).size()),
               ToString(entry.level).data(), static_cast<int>(entry.message.size()),
               entry.message.data());
}

void CapturingLogSink::Write(const LogEntry& entry) {
  std::lock_guard lock(mutex_);
  entries_.push_back(entry);
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on writing.
std::vector<LogEntry> CapturingLogSink::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

std::vector<std::string> CapturingLogSink::Messages(LogLevel level) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& e : entries_)
    if (e.level == level) out.push_back(e.message);
  return out;
}

bool CapturingLogSink::Contains(LogLevel level, std::string_view message) const {
  std::lock_guard lock(mutex_);
  for (const auto& e : entries_)
    if (e.level == level && e.message == message) return true;
  return false;
}

void CapturingLogSink::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

namespace {
// Built on first use, so logging also works during static initialisation.
StderrLogSink& DefaultSink() {
  static StderrLogSink sink;
  return sink;
}
// Null stands for the default sink. The pointer is not owned, so an installed sink must outlive
// every write that may still use it.
std::atomic<ILogSink*> currentSink{nullptr};

void Write(LogLevel level, std::string_view message) {
  Log::CurrentSink().Write(LogEntry{level, std::string(message)});
}
}  // namespace

namespace Log {
void Info(std::string_view message) { Write(LogLevel::Info, message); }
void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Error(std::string_view message) { Write(LogLevel::Error, message); }
void Exception(const std::exception& error) {
  Write(LogLevel::Exception, RenderExceptionChain(error));
}

// Swaps in one atomic step and never returns null, so the result can be passed back later to
// restore the earlier sink.
ILogSink* SetSink(ILogSink* sink) {
  ILogSink* previous = currentSink.exchange(sink);
  return previous ? previous : &DefaultSink();
}

ILogSink& CurrentSink() {
  ILogSink* sink = currentSink.load();
  return sink ? *sink : DefaultSink();
}
}  // namespace Log

}  // namespace Platform
