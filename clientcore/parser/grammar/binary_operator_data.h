// BinaryOperatorData: an IBinaryOperator backed by a static operator method
// of the run-time type facility, such as "Vec3 op_Addition(Vec3, Vec3)".
//
//   BinaryOperatorData plus(addMethod);
//   plus.LArg(), plus.RArg()   // the two parameter types
//   plus.Ret()                 // the method's return type
//   plus.Invoke(left, right)   // addMethod.Invoke({}, {left, right})
//
// Thread-safety: immutable after construction.
#pragma once

#include "clientcore/parser/grammar/ibinary_operator.h"
#include "clientcore/platform/types/method_info.h"

namespace UnitTest::Grammar {

class BinaryOperatorData final : public IBinaryOperator {
 public:
  // Throws Platform::ArgumentException "Cannot create a binary operator from
  // a method with N parameters" unless `method` takes exactly two.
  // REQUIRES: `method` is a static method.
  explicit BinaryOperatorData(Platform::Types::MethodInfo method);

  Platform::Types::TypeRef LArg() const override { return _lArg; }
  Platform::Types::TypeRef RArg() const override { return _rArg; }
  Platform::Types::TypeRef Ret() const override { return _ret; }
  // Calls the method without an instance on [left, right]. Its own failure
  // arrives as Platform::TargetInvocationException with the inner exception;
  // operands that do not fit the parameters raise Platform::ArgumentException.
  Platform::Types::BoxedValue Invoke(const Platform::Types::BoxedValue& left,
                                     const Platform::Types::BoxedValue& right) const override;

  Platform::Types::MethodInfo Method() const { return _method; }

 private:
  Platform::Types::TypeRef _lArg;
  Platform::Types::TypeRef _rArg;
  Platform::Types::TypeRef _ret;
  Platform::Types::MethodInfo _method;
};

}  // namespace UnitTest::Grammar
