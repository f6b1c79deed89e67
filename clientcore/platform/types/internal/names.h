// Text forms shared by the descriptors: how a type is written inside a
// method signature (simple names for primitive and nested types).
// Thread-safety: a pure function.
#pragma once

#include <string>

#include "clientcore/platform/types/type_ref.h"

namespace Platform::Types::internal {

// Primitive, nested and void types (and arrays of them) by simple name,
// everything else by its textual form: "Int32", "System.String", "Int32[]".
std::string SignatureTypeName(TypeRef type);

}  // namespace Platform::Types::internal
