#include "clientcore/platform/types/internal/registry.h"

#include <atomic>
#include <thread>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/text.h"

namespace Platform::Types::internal {

namespace {
BuiltinTypes coreTypes;
}  // namespace

const BuiltinTypes& Core() { return coreTypes; }
BuiltinTypes& MutableCore() { return coreTypes; }

Registry& Registry::Instance() {
  static Registry registry;
  return registry;
}

TypeData& Registry::NewData() {
  std::lock_guard lock(ownership_);
  return types_.emplace_back();
}

AssemblyData& Registry::OpenAssembly(std::string_view name) {
  std::lock_guard lock(ownership_);
  for (AssemblyData& assembly : assemblies_)
    if (assembly.name == name) return assembly;
  AssemblyData& assembly = assemblies_.emplace_back();
  assembly.name = std::string(name);
  return assembly;
}

const AssemblyData* Registry::FindAssembly(std::string_view name) const {
  std::lock_guard lock(ownership_);
  for (const AssemblyData& assembly : assemblies_)
    if (assembly.name == name) return &assembly;
  return nullptr;
}

std::vector<const AssemblyData*> Registry::Assemblies() const {
  std::lock_guard lock(ownership_);
  std::vector<const AssemblyData*> out;
  out.reserve(assemblies_.size());
  for (const AssemblyData& assembly : assemblies_) out.push_back(&assembly);
  return out;
}

const TypeData* Registry::FindType(std::string_view name, bool folded) const {
  std::lock_guard lock(ownership_);
  for (const AssemblyData& assembly : assemblies_) {
    const NameIndex& index = folded ? assembly.byFoldedFullName : assembly.byFullName;
    if (auto it = index.find(name); it != index.end()) return it->second;
  }
  return nullptr;
}

void Registry::BindCpp(std::type_index cppType, const TypeData* data) {
  if (!byCpp_.emplace(cppType, data).second)
    throw ArgumentException("The C++ type of '" + data->fullName + "' is already registered.");
}

const TypeData* Registry::FindCpp(std::type_index cppType) const {
  auto it = byCpp_.find(cppType);
  return it == byCpp_.end() ? nullptr : it->second;
}

std::string FoldCase(std::string_view text) { return Text::ToUpperInvariant(text); }

// The built-in set registers on first use. A thread inside the registration
// passes straight through, so registering code may use TypeOf<T>() for the
// types it has already registered.
void EnsureBuiltins() {
  static std::once_flag once;
  static thread_local bool registering = false;
  if (registering) return;
  std::call_once(once, [] {
    registering = true;
    RegisterSystemTypes();
    registering = false;
  });
}

const TypeData* FindCppType(std::type_index type) { return Registry::Instance().FindCpp(type); }

}  // namespace Platform::Types::internal

namespace Platform::Types {

const BuiltinTypes& Builtins() {
  internal::EnsureBuiltins();
  return internal::Core();
}

}  // namespace Platform::Types
