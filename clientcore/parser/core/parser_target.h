// ParserTarget<T>: how a parser family's type argument maps to the run-time
// type it accepts and to the C++ type its concrete parser returns.
//
// By default T is a registered C++ type: the family accepts TypeOf<T>() and
// the concrete parser returns a T (a std::shared_ptr<T> when T is abstract). A type of the facility
// that has no C++ class of its own (System.Enum, an interface) is named by a tag with a
// specialisation, and its parser returns a BoxedValue:
//
//   struct AnyEnum {};
//   template <> struct UnitTest::ParserTarget<AnyEnum> {
//     using Value = Platform::Types::BoxedValue;
//     static Platform::Types::TypeRef Type() { return Platform::Types::Builtins().enumBase; }
//   };
//   class EnumParser : public PolymorphicUTParser<AnyEnum> { ... };
#pragma once

#include <memory>
#include <type_traits>

#include "clientcore/platform/types/type_of.h"
#include "clientcore/platform/types/type_ref.h"

namespace UnitTest {

template <class T>
struct ParserTarget {
  // An abstract class or interface is returned as a shared object of it.
  using Value = std::conditional_t<std::is_abstract_v<T>, std::shared_ptr<T>, T>;
  static Platform::Types::TypeRef Type() { return Platform::Types::TypeOf<T>(); }
};

}  // namespace UnitTest
