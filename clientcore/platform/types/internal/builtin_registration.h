// The pieces of the built-in set, each registered by the file that owns the
// type, called in this order by RegisterSystemTypes (builtin_types.cpp).
// Thread-safety: run once, inside EnsureBuiltins.
#pragma once

#include "clientcore/platform/types/internal/type_data.h"

namespace Platform::Types::internal {

void RegisterDecimalType(AssemblyData& system);      // decimal.cpp
void RegisterTupleTypes(AssemblyData& system);       // tuples.cpp
void RegisterCallableTypes(AssemblyData& system);    // callable.cpp
void RegisterCollectionTypes(AssemblyData& system);  // collections.cpp

}  // namespace Platform::Types::internal
