/*
 * Exercises the engine log through capturing sinks installed in place of the process-wide one. A
 * log call goes to whichever sink was installed last, and the tests compare the captured levels
 * and texts exactly. The sink is shared state, so each test puts the previous one back before its
 * own sink is destroyed.
 */
#include "clientcore/platform/log.h"

#include <gtest/gtest.h>

#include "clientcore/platform/errors.h"

namespace Platform {
namespace {

TEST(LogTest, CapturingSinkKeepsEntriesInOrderAndRestoresPrevious) {
  CapturingLogSink outer;
  // Declared after the sink, so it is destroyed first and the log never points at a dead sink.
  ScopedLogSink installOuter(outer);
  {
    CapturingLogSink inner;
    ScopedLogSink installInner(inner);
    Log::Error("first");
    Log::Warning("second");
    Log::Info("third");
    EXPECT_EQ(inner.Entries(), (std::vector<LogEntry>{{LogLevel::Error, "first"},
                                                      {LogLevel::Warning, "second"},
                                                      {LogLevel::Info, "third"}}));
    EXPECT_EQ(inner.Messages(LogLevel::Warning), std::vector<std::string>{"second"});
    EXPECT_TRUE(inner.Contains(LogLevel::Error, "first"));
    EXPECT_FALSE(inner.Contains(LogLevel::Warning, "first"));
  }
  Log::Error("after");
  EXPECT_EQ(outer.Messages(LogLevel::Error), std::vector<std::string>{"after"});
}

TEST(LogTest, ExceptionEntryCarriesTheWholeChain) {
  CapturingLogSink sink;
  ScopedLogSink install(sink);
  Log::Exception(
      InvalidOperationException("outer", std::make_exception_ptr(FormatException("inner"))));
  EXPECT_EQ(sink.Messages(LogLevel::Exception), std::vector<std::string>{"outer\n  inner: inner"});
}

TEST(LogTest, MessagesKeepTheirBytes) {
  CapturingLogSink sink;
  ScopedLogSink install(sink);
  // The explicit length carries the text past its embedded NUL. In UTF-8 that is nine bytes for
  // three characters, newline, NUL, x and the literal's own terminator.
  const std::string text = std::string("红点：\n\0x", 13);
  Log::Error(text);
  ASSERT_EQ(sink.Entries().size(), 1u);
  EXPECT_EQ(sink.Entries()[0].message, text);
}

TEST(LogTest, NullSinkRestoresStderrSink) {
  CapturingLogSink sink;
  ILogSink* previous = Log::SetSink(&sink);
  EXPECT_EQ(&Log::CurrentSink(), &sink);
  Log::SetSink(nullptr);
  EXPECT_NE(dynamic_cast<StderrLogSink*>(&Log::CurrentSink()), nullptr);
  Log::SetSink(previous);
}

}  // namespace
}  // namespace Platform
