/*
 * Stores a callable with its operand and result types and runs it through dynamic invocation.
 */
#include "clientcore/parser/grammar/dynamic_binary_operator.h"

#include <array>
#include <utility>

#include "clientcore/platform/types/callable.h"

namespace UnitTest::Grammar {

using Platform::Types::BoxedValue;
using Platform::Types::TypeRef;

DynamicBinaryOperator::DynamicBinaryOperator(BoxedValue del, TypeRef lArg, TypeRef rArg,
                                             TypeRef ret)
    : _lArg(lArg), _rArg(rArg), _ret(ret), _del(std::move(del)) {}

BoxedValue DynamicBinaryOperator::Invoke(const BoxedValue& left, const BoxedValue& right) const {
  // Position decides the parameter: the left operand goes first, which matters where order counts,
  // as in 5 - 3.
  const std::array<BoxedValue, 2> arguments{left, right};
  return Platform::Types::DynamicInvoke(_del, arguments);
}

}  // namespace UnitTest::Grammar
