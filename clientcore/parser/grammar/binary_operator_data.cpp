#include "clientcore/parser/grammar/binary_operator_data.h"

#include <array>
#include <string>

#include "clientcore/platform/errors.h"

namespace UnitTest::Grammar {

using Platform::Types::BoxedValue;
using Platform::Types::MethodInfo;
using Platform::Types::TypeRef;

namespace {

// Checks the parameter count before any field is set from the parameters.
const MethodInfo& RequireTwoParameters(const MethodInfo& method) {
  const std::size_t count = method.GetParameters().size();
  if (count != 2)
    throw Platform::ArgumentException("Cannot create a binary operator from a method with " +
                                      std::to_string(count) + " parameters");
  return method;
}

}  // namespace

BinaryOperatorData::BinaryOperatorData(MethodInfo method)
    : _lArg(RequireTwoParameters(method).GetParameters()[0].type),
      _rArg(method.GetParameters()[1].type),
      _ret(method.ReturnType()),
      _method(method) {}

BoxedValue BinaryOperatorData::Invoke(const BoxedValue& left, const BoxedValue& right) const {
  const std::array<BoxedValue, 2> arguments{left, right};
  return _method.Invoke(BoxedValue(), arguments);
}

}  // namespace UnitTest::Grammar
