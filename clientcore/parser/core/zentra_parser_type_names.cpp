// ZentraParser's type-name resolution: the static tables and the forms.
#include <fmt/format.h>

#include <array>
#include <atomic>
#include <string>
#include <unordered_map>
#include <vector>

#include "clientcore/parser/core/internal/text_key_hash.h"
#include "clientcore/parser/core/parser_exception.h"
#include "clientcore/parser/core/text_processing.h"
#include "clientcore/parser/core/zentra_parser.h"
#include "clientcore/parser/utilities/collection_extensions.h"
#include "clientcore/parser/utilities/string_extensions.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/regex.h"
#include "clientcore/platform/text.h"
#include "clientcore/platform/types/assembly.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/decimal.h"
#include "clientcore/platform/types/tuples.h"
#include "clientcore/platform/types/type_of.h"

namespace UnitTest {

using Platform::Types::Assembly;
using Platform::Types::BoxedValue;
using Platform::Types::Decimal;
using Platform::Types::TypeOf;
using Platform::Types::TypeRef;

namespace {

// The tables, built on first use and read-only afterwards.
struct TypeNameTables {
  std::unordered_map<TypeRef, std::string> _typeDisplayNames;
  std::unordered_map<std::string, TypeRef, internal::TextKeyHash, std::equal_to<>>
      _reverseTypeDisplayNames;
  std::vector<Assembly> _loadedAssemblies;
  std::vector<std::string> _defaultNamespaces;
  std::vector<std::string> _namespaceTable;
  Platform::Regex _arrayTypeRegex{R"(^.*\[,*\]$)"};
  Platform::Regex _genericTypeRegex{R"(^.+<.*>$)"};
  Platform::Regex _tupleTypeRegex{R"(^\(.*\)$)"};
  Platform::Regex _nullableTypeRegex{R"(^.*\?$)"};

  TypeNameTables() {
    const std::pair<const char*, TypeRef> shortNames[] = {
        {"int", TypeOf<std::int32_t>()},     {"float", TypeOf<float>()},
        {"decimal", TypeOf<Decimal>()},      {"double", TypeOf<double>()},
        {"string", TypeOf<std::string>()},   {"bool", TypeOf<bool>()},
        {"byte", TypeOf<std::uint8_t>()},    {"sbyte", TypeOf<std::int8_t>()},
        {"uint", TypeOf<std::uint32_t>()},   {"short", TypeOf<std::int16_t>()},
        {"ushort", TypeOf<std::uint16_t>()}, {"long", TypeOf<std::int64_t>()},
        {"ulong", TypeOf<std::uint64_t>()},  {"char", TypeOf<char16_t>()},
        {"object", TypeOf<BoxedValue>()},
    };
    for (const auto& [name, type] : shortNames) _typeDisplayNames.try_emplace(type, name);
    for (auto& [type, name] : Utilities::CollectionExtensions::Invert(_typeDisplayNames))
      _reverseTypeDisplayNames.emplace(std::move(type), name);
    _loadedAssemblies = Platform::Types::LoadedAssemblies();
    _defaultNamespaces = {"System", "System.Collections", "System.Collections.Generic",
                          "Engine", "Engine.UI",          "Velmor.Dranik"};
    _namespaceTable = _defaultNamespaces;
  }
};

const TypeNameTables& Tables() {
  static const TypeNameTables tables;
  return tables;
}

// The longest short name ("decimal", "ushort"): longer texts skip the lookup.
constexpr std::size_t kLongestShortName = 7;

TypeRef ShortName(const TypeNameTables& tables, std::string_view name) {
  if (name.size() > kLongestShortName) return {};
  auto found = tables._reverseTypeDisplayNames.find(name);
  return found == tables._reverseTypeDisplayNames.end() ? TypeRef() : found->second;
}

// Each pattern can only match a text ending in its closing character (the
// texts are trimmed, so no final line feed lets '$' match earlier); testing
// that first spares the regular expression for most names, and the pattern
// still decides.
bool IsTupleName(const TypeNameTables& t, std::string_view name) {
  return name.size() >= 2 && name.front() == '(' && name.back() == ')' &&
         t._tupleTypeRegex.IsMatch(name);
}
bool IsArrayName(const TypeNameTables& t, std::string_view name) {
  return !name.empty() && name.back() == ']' && t._arrayTypeRegex.IsMatch(name);
}
bool IsGenericName(const TypeNameTables& t, std::string_view name) {
  return name.size() >= 3 && name.back() == '>' && name.find('<', 1) != std::string_view::npos &&
         t._genericTypeRegex.IsMatch(name);
}
bool IsNullableName(const TypeNameTables& t, std::string_view name) {
  return !name.empty() && name.back() == '?' && t._nullableTypeRegex.IsMatch(name);
}

TypeRef GetTypeFromAssemblies(const TypeNameTables& tables, std::string_view fullName,
                              bool ignoreCase) {
  for (const Assembly& assembly : tables._loadedAssemblies)
    if (TypeRef type = assembly.GetType(fullName, ignoreCase)) return type;
  return {};
}

TypeRef GetTypeFromAssemblies(const TypeNameTables& tables, std::string_view typeName,
                              bool ignoreCase, bool throwOnError) {
  std::string fullName;
  for (const std::string& space : tables._namespaceTable) {
    fullName.assign(space).append(".").append(typeName);
    if (TypeRef type = GetTypeFromAssemblies(tables, fullName, ignoreCase)) return type;
  }
  if (throwOnError)
    throw Platform::TypeLoadException(
        "No type of name '" + std::string(typeName) +
        "' could be found in the specified assemblies and namespaces.");
  return {};
}

// The type each name resolved to, per thread (so lookups need no lock). The
// tables never change once built and made types are interned, so a name
// resolves to the same type every time registration is finished: remembering
// it changes no answer and spares the forms, the scoped splits and the
// searches on every later resolution of the name (or of a part of a longer
// name). Failures are not remembered. Like every parser cache it only grows,
// by one entry per distinct name and part of a name.
using ResolvedNames =
    std::unordered_map<std::string, TypeRef, internal::TextKeyHash, std::equal_to<>>;
thread_local ResolvedNames resolvedNames;

std::atomic<int> maxTypeNameDepth{ZentraParser::kDefaultMaxTypeNameDepth};
thread_local int typeNameDepth = 0;

// Counts one level of nested ParseType on this thread.
class TypeNameDepthGuard {
 public:
  TypeNameDepthGuard() {
    const int limit = maxTypeNameDepth.load(std::memory_order_relaxed);
    if (typeNameDepth >= limit)
      throw ParserException(fmt::format(
          "Type name nests deeper than the limit of {0} levels (ZentraParser::SetMaxTypeNameDepth)",
          limit));
    ++typeNameDepth;
  }
  ~TypeNameDepthGuard() { --typeNameDepth; }
  TypeNameDepthGuard(const TypeNameDepthGuard&) = delete;
  TypeNameDepthGuard& operator=(const TypeNameDepthGuard&) = delete;
};

// The four searches, each stopping at the first hit; the last one throws.
TypeRef SearchBaseCase(const TypeNameTables& tables, std::string_view typeName) {
  if (TypeRef type = GetTypeFromAssemblies(tables, typeName, false)) return type;
  if (TypeRef type = GetTypeFromAssemblies(tables, typeName, false, false)) return type;
  if (TypeRef type = GetTypeFromAssemblies(tables, typeName, true)) return type;
  return GetTypeFromAssemblies(tables, typeName, true, true);
}

}  // namespace

int ZentraParser::GetMaxTypeNameDepth() { return maxTypeNameDepth.load(std::memory_order_relaxed); }

void ZentraParser::SetMaxTypeNameDepth(int depth) {
  if (depth < 1)
    throw Platform::ArgumentOutOfRangeException("The type name depth limit must be at least 1.");
  maxTypeNameDepth.store(depth, std::memory_order_relaxed);
}

std::span<const std::string> ZentraParser::GetAllNamespaces() { return Tables()._namespaceTable; }

TypeRef ZentraParser::ParseType(std::string_view typeName) {
  TypeNameDepthGuard depth;
  if (auto known = resolvedNames.find(typeName); known != resolvedNames.end()) return known->second;
  const TypeRef type = ParseTypeAtDepth(typeName);
  resolvedNames.emplace(std::string(typeName), type);
  return type;
}

TypeRef ZentraParser::ParseTypeAtDepth(std::string_view typeName) {
  const TypeNameTables& tables = Tables();
  const std::string_view name = Platform::Text::Trim(typeName);
  if (TypeRef type = ShortName(tables, name)) return type;
  if (IsTupleName(tables, name)) return ParseTupleType(name);
  if (IsArrayName(tables, name)) return ParseArrayType(name);
  if (IsGenericName(tables, name)) return ParseGenericType(name);
  if (IsNullableName(tables, name)) return ParseNullableType(name);
  if (const std::size_t tick = name.find('`'); tick != std::string_view::npos)
    if (TypeRef type = ShortName(tables, name.substr(0, tick))) return type;
  return ParseTypeBaseCase(name);
}

TypeRef ZentraParser::ParseTupleType(std::string_view typeName) {
  const std::vector<std::string_view> parts =
      TextProcessing::SplitScoped(typeName.substr(1, typeName.size() - 2), ',');
  std::vector<TypeRef> types;
  types.reserve(parts.size());
  for (std::string_view part : parts) types.push_back(ParseType(part));
  return CreateTupleType(types);
}

// Seven types per level; from the eighth on the rest nests as the last
// argument (the facility's value-tuple construction).
TypeRef ZentraParser::CreateTupleType(std::span<const TypeRef> types) {
  if (types.empty())
    throw Platform::IndexOutOfRangeException("Index was outside the bounds of the array.");
  return Platform::Types::MakeValueTupleType(types);
}

TypeRef ZentraParser::ParseArrayType(std::string_view typeName) {
  const std::size_t bracket = typeName.rfind('[');
  const int rank =
      Utilities::StringExtensions::CountFromIndex(typeName, ',', std::int32_t(bracket)) + 1;
  const TypeRef element = ParseType(typeName.substr(0, bracket));
  return rank == 1 ? element.MakeArrayType() : element.MakeArrayType(rank);
}

TypeRef ZentraParser::ParseGenericType(std::string_view typeName) {
  const std::size_t angle = typeName.find('<');
  const std::string_view head = typeName.substr(0, angle);
  const std::string_view arguments =
      TextProcessing::ReduceScope(typeName.substr(angle), '<', '>', -1);
  const std::vector<std::string_view> argumentNames = TextProcessing::SplitScoped(arguments, ',');
  const std::size_t arity = std::max<std::size_t>(1, argumentNames.size());
  std::string definitionName;  // "{head}`{arity}"
  definitionName.reserve(head.size() + 4);
  definitionName.append(head).append("`").append(std::to_string(arity));
  const TypeRef definition = ParseType(definitionName);
  bool allBlank = true;
  for (std::string_view argument : argumentNames)
    allBlank = allBlank && Platform::Text::IsBlank(argument);
  if (allBlank) return definition;
  std::vector<TypeRef> argumentTypes(argumentNames.size());
  for (std::size_t k = 0; k < argumentNames.size(); ++k)
    argumentTypes[k] = ParseType(argumentNames[k]);
  return definition.MakeGenericType(argumentTypes);
}

TypeRef ZentraParser::ParseNullableType(std::string_view typeName) {
  const TypeRef inner = ParseType(typeName.substr(0, typeName.size() - 1));
  if (inner.IsClass()) return inner;
  return Platform::Types::Builtins().nullable.MakeGenericType({inner});
}

TypeRef ZentraParser::ParseTypeBaseCase(std::string_view typeName) {
  return SearchBaseCase(Tables(), typeName);
}

}  // namespace UnitTest
