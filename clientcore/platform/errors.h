// The platform's exception hierarchy.
//
// Every failure the platform and the parser raise derives from Exception, which
// carries a message and optionally the exception that caused it (its inner
// exception). RenderExceptionChain turns the whole chain into text for logs and
// console output. The parser's own ParserException derives from Exception too.
#pragma once

#include <exception>
#include <string>

namespace Platform {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message, std::exception_ptr inner = nullptr)
      : message_(std::move(message)), inner_(std::move(inner)) {}

  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }
  // The exception this one wraps, or nullptr.
  const std::exception_ptr& InnerException() const noexcept { return inner_; }

 private:
  std::string message_;
  std::exception_ptr inner_;
};

#define CLIENTCORE_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base {                     \
   public:                                       \
    using Base::Base;                            \
  }

CLIENTCORE_DECLARE_EXCEPTION(ArgumentException, Exception);
CLIENTCORE_DECLARE_EXCEPTION(ArgumentNullException, ArgumentException);
CLIENTCORE_DECLARE_EXCEPTION(ArgumentOutOfRangeException, ArgumentException);
CLIENTCORE_DECLARE_EXCEPTION(InvalidOperationException, Exception);
CLIENTCORE_DECLARE_EXCEPTION(InvalidCastException, Exception);
CLIENTCORE_DECLARE_EXCEPTION(KeyNotFoundException, Exception);
CLIENTCORE_DECLARE_EXCEPTION(NullReferenceException, Exception);
CLIENTCORE_DECLARE_EXCEPTION(FormatException, Exception);
CLIENTCORE_DECLARE_EXCEPTION(ArithmeticException, Exception);
CLIENTCORE_DECLARE_EXCEPTION(OverflowException, ArithmeticException);
CLIENTCORE_DECLARE_EXCEPTION(DivideByZeroException, ArithmeticException);
CLIENTCORE_DECLARE_EXCEPTION(TypeLoadException, Exception);
CLIENTCORE_DECLARE_EXCEPTION(MissingMethodException, Exception);  // no such constructor or method
CLIENTCORE_DECLARE_EXCEPTION(IndexOutOfRangeException, Exception);
CLIENTCORE_DECLARE_EXCEPTION(NotSupportedException, Exception);
CLIENTCORE_DECLARE_EXCEPTION(IOException, Exception);
// A failure inside an invoked method; the method's own error is the inner exception.
CLIENTCORE_DECLARE_EXCEPTION(TargetInvocationException, Exception);

#undef CLIENTCORE_DECLARE_EXCEPTION

// The message of `error`, then the message of each inner exception, one per
// line, outermost first:
//   RenderExceptionChain(Exception("outer", make_exception_ptr(Exception("inner"))))
//     == "outer\n  inner: inner"
std::string RenderExceptionChain(const std::exception& error);
std::string RenderExceptionChain(const std::exception_ptr& error);

}  // namespace Platform
