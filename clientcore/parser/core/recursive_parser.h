// RecursiveParser: the callable (text, type) -> value that the parser core
// hands to every parser and grammar construct, so they can parse the pieces of
// their input (vector components, array items, operator operands) through the
// whole pipeline again.
//
//   BoxedValue x = recursiveParser("(1 + 2)", TypeOf<int>());
//
// It is a non-owning reference to a callable: a function pointer and a
// context pointer, so copying it is free and calling it is one indirect call.
// REQUIRES: the referenced callable (the ZentraParser that made it) outlives
// every copy.
//
// Thread-safety: a value; calling it is as safe as the callable behind it.
#pragma once

#include <memory>
#include <string_view>

#include "clientcore/platform/types/boxed_value.h"
#include "clientcore/platform/types/type_ref.h"

namespace UnitTest {

class RecursiveParser {
 public:
  using Function = Platform::Types::BoxedValue (*)(void* context, std::string_view value,
                                                   Platform::Types::TypeRef type);

  constexpr RecursiveParser() noexcept = default;
  constexpr RecursiveParser(Function function, void* context) noexcept
      : function_(function), context_(context) {}

  // Refers to `callable`, any object callable as (std::string_view, TypeRef)
  // returning a BoxedValue. REQUIRES: `callable` outlives the result.
  template <class F>
  static RecursiveParser Bind(F& callable) noexcept {
    return RecursiveParser(
        [](void* context, std::string_view value, Platform::Types::TypeRef type) {
          return Platform::Types::BoxedValue((*static_cast<F*>(context))(value, type));
        },
        const_cast<void*>(static_cast<const void*>(std::addressof(callable))));
  }

  constexpr explicit operator bool() const noexcept { return function_ != nullptr; }

  // Throws Platform::InvalidOperationException when empty (a parser used
  // before any core handed it a recursive parser).
  Platform::Types::BoxedValue operator()(std::string_view value,
                                         Platform::Types::TypeRef type) const {
    if (function_ == nullptr) [[unlikely]]
      ThrowEmpty();
    return function_(context_, value, type);
  }

 private:
  [[noreturn]] static void ThrowEmpty();

  Function function_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace UnitTest
