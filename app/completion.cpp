#include "app/completion.h"

#include <algorithm>
#include <set>

#include "clientcore/platform/types/assembly.h"
#include "clientcore/platform/types/type_of.h"

namespace App {

namespace types = Platform::Types;
using types::TypeRef;

namespace {

// The type's name as typed: "List<" for a generic definition.
std::string TypedName(std::string_view name, bool isGenericDefinition) {
  if (!isGenericDefinition) return std::string(name);
  return std::string(name.substr(0, name.find('`'))) + "<";
}

std::vector<std::string> WithPrefix(const std::vector<std::string>& sorted,
                                    std::string_view prefix) {
  std::vector<std::string> out;
  for (auto it = std::lower_bound(sorted.begin(), sorted.end(), prefix,
                                  [](const std::string&a, std::string_view b) { return a < b; });
       it != sorted.end() && std::string_view(*it).starts_with(prefix); ++it)
    out.push_back(*it);
  return out;
}

// Whether some overload of `command` taking more than `position` arguments
// has a type parameter there.
bool TakesTypeAt(const Command& command, std::size_t position) {
  const TypeRef typeType = types::TypeOf<TypeRef>();
  for (const CommandOverload& overload : command.overloads) {
    auto parameters = overload.method.GetParameters();
    if (position < parameters.size() && parameters[position].type == typeType) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> TypeNameCandidates(const std::vector<std::string>& shortNames,
                                            const std::vector<std::string>& defaultNamespaces) {
  std::set<std::string> names(shortNames.begin(), shortNames.end());
  const std::set<std::string_view> searched(defaultNamespaces.begin(), defaultNamespaces.end());
  for (const types::Assembly& assembly : types::LoadedAssemblies()) {
    for (TypeRef type : assembly.GetTypes()) {
      if (type.IsNested() || type.IsGenericParameter()) continue;
      const bool definition = type.IsGenericTypeDefinition();
      names.insert(TypedName(type.GetFullName(), definition));
      if (searched.contains(type.GetNamespace()))
        names.insert(TypedName(type.GetName(), definition));
    }
  }
  return {names.begin(), names.end()};
}

Completion Complete(const CommandRegistry& registry, const std::vector<std::string>& typeNames,
                    std::string_view lineBeforeCursor) {
  Completion completion;
  const std::size_t lastBreak = lineBeforeCursor.find_last_of(kCompletionBreakCharacters);
  completion.start = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
  const std::string_view fragment = lineBeforeCursor.substr(completion.start);

  // The words before the one under the cursor decide what it is. A stand-in
  // character at the cursor makes the split count a word there even after a
  // blank, while a blank inside an open bracket still splits nothing.
  const std::string probe = std::string(lineBeforeCursor) + "x";
  std::vector<std::string_view> words = CommandRegistry::SplitLine(probe);
  const std::size_t wordIndex = words.size() - 1;
  if (wordIndex == 0) {
    if (completion.start == 0) completion.candidates = registry.AliasesWithPrefix(fragment);
    return completion;
  }
  const Command* command = registry.Find(words.front());
  if (command && TakesTypeAt(*command, wordIndex - 1))
    completion.candidates = WithPrefix(typeNames, fragment);
  return completion;
}

}  // namespace App
