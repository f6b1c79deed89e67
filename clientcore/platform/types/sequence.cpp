/*
 * Copies a sequence into a vector and recovers the Sequence behind a boxed value.
 */
#include "clientcore/platform/types/sequence.h"

#include "clientcore/platform/types/internal/type_data.h"

namespace Platform::Types {

std::vector<BoxedValue> Sequence::ToVector() const {
  std::vector<BoxedValue> out;
  out.reserve(Count());
  ForEach([&](const BoxedValue& item) { out.push_back(item); });
  return out;
}

const Sequence* AsSequence(const BoxedValue& value) {
  // The static_cast below checks nothing, so the form has to be confirmed first.
  if (!value.SharedObject() || value.Type().Data()->form != internal::ObjectForm::Sequence)
    return nullptr;
  return static_cast<const Sequence*>(value.Address());
}

}  // namespace Platform::Types
