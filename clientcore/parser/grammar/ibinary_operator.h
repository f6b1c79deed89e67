// IBinaryOperator: a resolved binary operator — the types its two operand
// texts are parsed into, the type it produces, and the operation itself.
//
//   const IBinaryOperator& plus = ...;       // Vec3 op_Addition(Vec3, Vec3)
//   plus.LArg() == TypeOf<Engine::Vec3>()    // true
//   plus.Invoke(Box(a), Box(b))              // Box(a + b)
//
// Thread-safety: implementations are immutable; Invoke is as thread-safe as
// the operation behind it.
#pragma once

#include "clientcore/platform/types/boxed_value.h"
#include "clientcore/platform/types/type_ref.h"

namespace UnitTest::Grammar {

class IBinaryOperator {
 public:
  virtual ~IBinaryOperator() = default;

  // The type the left operand text is parsed into.
  virtual Platform::Types::TypeRef LArg() const = 0;
  // The type the right operand text is parsed into.
  virtual Platform::Types::TypeRef RArg() const = 0;
  // The type of the result.
  virtual Platform::Types::TypeRef Ret() const = 0;
  // Applies the operator to two parsed operands. A failure of the operation
  // itself arrives as Platform::TargetInvocationException carrying it as the
  // inner exception.
  virtual Platform::Types::BoxedValue Invoke(const Platform::Types::BoxedValue& left,
                                             const Platform::Types::BoxedValue& right) const = 0;
};

}  // namespace UnitTest::Grammar
