// DynamicBinaryOperator: an IBinaryOperator backed by a callable value of the
// run-time type facility (a Func<L, R, T>, or any callable type taking two
// arguments), for operators that no type declares as a method.
//
//   BoxedValue concat = MakeCallable(funcOfStrings, [](auto args) { ... });
//   DynamicBinaryOperator op(concat, stringType, stringType, stringType);
//   op.Invoke(Box("a"s), Box("b"s))   // DynamicInvoke(concat, {"a", "b"})
//
// Thread-safety: immutable after construction.
#pragma once

#include "clientcore/parser/grammar/ibinary_operator.h"

namespace UnitTest::Grammar {

class DynamicBinaryOperator final : public IBinaryOperator {
 public:
  // Stores the callable and the three types as given; they are not checked
  // against the callable's signature here (Invoke checks the operands).
  DynamicBinaryOperator(Platform::Types::BoxedValue del, Platform::Types::TypeRef lArg,
                        Platform::Types::TypeRef rArg, Platform::Types::TypeRef ret);

  Platform::Types::TypeRef LArg() const override { return _lArg; }
  Platform::Types::TypeRef RArg() const override { return _rArg; }
  Platform::Types::TypeRef Ret() const override { return _ret; }
  // Invokes the callable dynamically on [left, right]. Its own failure arrives
  // as Platform::TargetInvocationException with the inner exception. A null
  // callable raises Platform::NullReferenceException; one that is no callable
  // or takes other arguments, Platform::ArgumentException.
  Platform::Types::BoxedValue Invoke(const Platform::Types::BoxedValue& left,
                                     const Platform::Types::BoxedValue& right) const override;

 private:
  Platform::Types::TypeRef _lArg;
  Platform::Types::TypeRef _rArg;
  Platform::Types::TypeRef _ret;
  Platform::Types::BoxedValue _del;
};

}  // namespace UnitTest::Grammar
