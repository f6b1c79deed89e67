// The process-wide store behind the facility: owns every descriptor and
// assembly, maps C++ classes to their descriptors, and keeps the well-known
// built-in types the facility's own code refers to.
//
// Thread-safety: NewData and the assembly list are guarded by a mutex;
// BindCpp and the name indexes are written at start-up only (registration),
// which RegistrationMutex() serialises.
#pragma once

#include <deque>
#include <mutex>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/internal/type_data.h"

namespace Platform::Types::internal {

// The built-in types, written while the built-in set registers.
const BuiltinTypes& Core();
BuiltinTypes& MutableCore();

class Registry {
 public:
  static Registry& Instance();

  // Serialises registration calls.
  std::mutex& RegistrationMutex() { return registration_; }
  // A new descriptor owned by the registry (safe from any thread).
  TypeData& NewData();
  // REQUIRES: RegistrationMutex() held.
  AssemblyData& OpenAssembly(std::string_view name);
  const AssemblyData* FindAssembly(std::string_view name) const;
  std::vector<const AssemblyData*> Assemblies() const;
  // The first type of that full name in load order (`name` already folded
  // when `folded`), or nullptr.
  const TypeData* FindType(std::string_view name, bool folded) const;
  // REQUIRES: RegistrationMutex() held.
  void BindCpp(std::type_index cppType, const TypeData* data);
  const TypeData* FindCpp(std::type_index cppType) const;

 private:
  std::mutex registration_;
  mutable std::mutex ownership_;
  std::deque<TypeData> types_;
  std::deque<AssemblyData> assemblies_;
  std::unordered_map<std::type_index, const TypeData*> byCpp_;
};

// Registers the System assembly (builtin_types.cpp); called once by EnsureBuiltins.
void RegisterSystemTypes();

// Case folding for the ignore-case index (ordinal, by code unit).
std::string FoldCase(std::string_view text);

}  // namespace Platform::Types::internal
