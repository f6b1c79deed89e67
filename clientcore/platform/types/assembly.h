// Assembly: a named module of registered types, listed in definition order.
//
// Assemblies are listed in load order: the built-in "System.Private.CoreLib"
// first, then every assembly in the order registration first opened it
// ("Engine" second when Engine::RegisterEngineTypes() runs at start-up). Made types (arrays,
// constructed generics) belong to no list.
//
//   Assembly core = LoadedAssemblies()[0];
//   core.GetType("System.Int32")                 // TypeOf<int>()
//   core.GetType("system.int32", /*ignoreCase=*/true)  // the same
//   core.GetType("System.Nope")                  // empty TypeRef
//
// Lookup by full name is one hash-map probe: every assembly indexes its
// types, exactly and case-folded, as they are registered; with letter case
// ignored the first registered of several matches wins.
//
// Thread-safety: safe from any thread once registration is done.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "clientcore/platform/types/type_ref.h"

namespace Platform::Types {

namespace internal {
struct AssemblyData;
}

class Assembly {
 public:
  Assembly() noexcept = default;
  explicit Assembly(const internal::AssemblyData* data) noexcept : data_(data) {}

  bool IsEmpty() const noexcept { return data_ == nullptr; }
  explicit operator bool() const noexcept { return data_ != nullptr; }
  friend bool operator==(Assembly, Assembly) noexcept = default;
  // For the facility's own code.
  const internal::AssemblyData* Data() const noexcept { return data_; }

  // REQUIRES for every member below: !IsEmpty().
  const std::string& Name() const;
  // The registered types in definition order.
  std::span<const TypeRef> GetTypes() const;
  // The type of that full name, or an empty TypeRef.
  TypeRef GetType(std::string_view fullName, bool ignoreCase = false) const;

 private:
  const internal::AssemblyData* data_ = nullptr;
};

// Every assembly, in load order (a snapshot).
std::vector<Assembly> LoadedAssemblies();
// The assembly of that name, or an empty handle.
Assembly FindAssembly(std::string_view name);

}  // namespace Platform::Types
