// ThrowsWithMessage: whether an action throws exactly the exception type E
// (or one derived from it) with exactly the message `what`; the assertion
// result says what happened instead.
//
//   EXPECT_TRUE(Platform::Testing::ThrowsWithMessage<Platform::FormatException>(
//       [] { FromJson<Table>("[1"); }, "JSON text is malformed at offset 2."));
//
// Thread-safety: as the action.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>

namespace Platform::Testing {

template <class E, class F>
::testing::AssertionResult ThrowsWithMessage(F&& action, std::string_view what) {
  try {
    std::forward<F>(action)();
  } catch (const E& e) {
    if (std::string_view(e.what()) == what) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "threw " << typeid(e).name() << " \"" << e.what()
                                         << "\", expected the message \"" << what << "\"";
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure()
           << "threw another type, " << typeid(e).name() << " \"" << e.what() << "\"";
  } catch (...) {
    return ::testing::AssertionFailure() << "threw something that is no std::exception";
  }
  return ::testing::AssertionFailure() << "threw nothing; expected \"" << what << "\"";
}

}  // namespace Platform::Testing
