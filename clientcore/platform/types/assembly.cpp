/*
 * Reads assemblies and their types from the registry; an Assembly is just a pointer to one
 * registry record. LoadedAssemblies and FindAssembly call EnsureBuiltins before they touch the
 * registry, so the built-in types do not depend on an earlier call.
 */
#include "clientcore/platform/types/assembly.h"

#include "clientcore/platform/types/internal/registry.h"
#include "clientcore/platform/types/type_of.h"

namespace Platform::Types {

const std::string& Assembly::Name() const { return data_->name; }

std::span<const TypeRef> Assembly::GetTypes() const { return data_->types; }

namespace {

TypeRef Probe(const internal::NameIndex& index, std::string_view name) {
  auto it = index.find(name);
  return it == index.end() ? TypeRef() : TypeRef(it->second);
}

}  // namespace

TypeRef Assembly::GetType(std::string_view fullName, bool ignoreCase) const {
  if (!ignoreCase) return Probe(data_->byFullName, fullName);
  // This index has folded keys, so the query needs the same folding: "System.Int32" and
  // "system.int32" then probe with one key.
  return Probe(data_->byFoldedFullName, internal::FoldCase(fullName));
}

std::vector<Assembly> LoadedAssemblies() {
  internal::EnsureBuiltins();
  std::vector<Assembly> out;
  for (const internal::AssemblyData* data : internal::Registry::Instance().Assemblies())
    out.emplace_back(data);
  return out;
}

Assembly FindAssembly(std::string_view name) {
  internal::EnsureBuiltins();
  return Assembly(internal::Registry::Instance().FindAssembly(name));
}

}  // namespace Platform::Types
