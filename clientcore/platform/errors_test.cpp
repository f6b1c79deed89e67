/*
 * Checks that the exception classes can be caught through their bases, and that rendering gives
 * the expected text for Exception chains, standard nested exceptions, null pointers and thrown
 * values that are not exceptions.
 */
#include "clientcore/platform/errors.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Platform {
namespace {

TEST(ErrorsTest, HierarchyIsCatchableThroughItsBases) {
  EXPECT_THROW(throw ArgumentOutOfRangeException("x"), ArgumentException);
  EXPECT_THROW(throw OverflowException("x"), ArithmeticException);
  EXPECT_THROW(throw DivideByZeroException("x"), ArithmeticException);
  EXPECT_THROW(throw TargetInvocationException("x"), Exception);
  EXPECT_THROW(throw KeyNotFoundException("x"), std::exception);
}

TEST(ErrorsTest, ChainRendersEveryInnerMessageOutermostFirst) {
  auto innermost = std::make_exception_ptr(std::runtime_error("disk full"));
  auto middle = std::make_exception_ptr(FormatException("bad number", innermost));
  TargetInvocationException outer("call failed", middle);
  EXPECT_EQ(outer.Message(), "call failed");
  EXPECT_EQ(RenderExceptionChain(outer), "call failed\n  inner: bad number\n  inner: disk full");
  // make_exception_ptr stores a copy of outer, and the copy carries the inner pointer along, so
  // both overloads must give the same three messages.
  EXPECT_EQ(RenderExceptionChain(std::make_exception_ptr(outer)), RenderExceptionChain(outer));
}

TEST(ErrorsTest, ChainFollowsStandardNestedExceptions) {
  try {
    try {
      throw std::runtime_error("low");
    } catch (...) {
      // throw_with_nested captures the exception being handled, so it has to run inside this catch
      // block for "low" to become the inner one.
      std::throw_with_nested(std::logic_error("high"));
    }
  } catch (const std::exception& e) {
    EXPECT_EQ(RenderExceptionChain(e), "high\n  inner: low");
  }
}

TEST(ErrorsTest, EmptyAndForeignExceptionPointers) {
  EXPECT_EQ(RenderExceptionChain(std::exception_ptr{}), "");
  // An int does not derive from std::exception, so it has no message and ends in the catch-all
  // branch.
  EXPECT_EQ(RenderExceptionChain(std::make_exception_ptr(42)), "unknown exception");
  Exception withForeignInner("top", std::make_exception_ptr(42));
  EXPECT_EQ(RenderExceptionChain(withForeignInner), "top\n  inner: unknown exception");
}

}  // namespace
}  // namespace Platform
