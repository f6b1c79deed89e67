/*
 * Supplies the non-template half of typed boxing: the search for a base subobject, the test for
 * matching an enumeration with its integer type, and the exceptions that Unbox and Box raise.
 */
#include "clientcore/platform/types/type_of.h"

#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/internal/type_data.h"

namespace Platform::Types::internal {

// Searches the registered upcasts depth first, adjusting the pointer at each step, and returns the
// first path that reaches the target.
void* CastObject(const TypeData* from, void* object, const TypeData* to) {
  if (from == to) return object;
  for (const Upcast& step : from->upcasts)
    if (void* cast = CastObject(step.target, step.cast(object), to)) return cast;
  return nullptr;
}

// Works in either order, but two enumerations over the same integer type do not match.
bool IsEnumOfUnderlying(TypeRef a, TypeRef b) {
  return (a.IsEnum() && a.GetEnumUnderlyingType() == b) ||
         (b.IsEnum() && b.GetEnumUnderlyingType() == a);
}

void ThrowInvalidCast(const BoxedValue& value, TypeRef target) {
  throw InvalidCastException(
      "Unable to cast object of type '" + value.Type().ToString() + "' to type '" +
      (target ? target.ToString() : std::string("an unregistered type")) + "'.");
}

void ThrowNullUnbox() {
  throw NullReferenceException("Object reference not set to an instance of an object.");
}

void ThrowNotRegistered(const char* cppName) {
  throw InvalidOperationException(std::string("The C++ type '") + cppName +
                                  "' is not registered with the run-time type facility.");
}

}  // namespace Platform::Types::internal
