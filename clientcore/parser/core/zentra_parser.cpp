#include "clientcore/parser/core/zentra_parser.h"

#include <fmt/format.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "clientcore/parser/core/injection_loader.h"
#include "clientcore/parser/core/parser_exception.h"
#include "clientcore/parser/core/text_processing.h"
#include "clientcore/parser/utilities/reflection_extensions.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/log.h"

namespace UnitTest {

using Platform::Types::BoxedValue;
using Platform::Types::TypeRef;
using Utilities::ReflectionExtensions;

namespace {

// The registered type of a plug-in object, or empty for a class that was
// never registered (a plug-in handed to the constructor directly).
template <class Plugin>
TypeRef RegisteredTypeOf(const Plugin& plugin) {
  const Platform::Types::internal::TypeData* data =
      Platform::Types::internal::FindCppType(std::type_index(typeid(plugin)));
  return TypeRef(data);
}

// "UnitTest::Parsers::Foo" for an unregistered class, written with points.
std::string CppClassName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  for (std::size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at))
    name.replace(at, 2, ".");
  return name;
}

template <class Plugin>
void NamePlugin(const Plugin& plugin, std::string& className, std::string& displayName) {
  if (TypeRef type = RegisteredTypeOf(plugin)) {
    className = std::string(type.GetFullName());
    displayName = ReflectionExtensions::GetDisplayName(type);
    return;
  }
  className = CppClassName(typeid(plugin));
  const std::size_t point = className.rfind('.', className.find('<'));
  displayName = point == std::string::npos ? className : className.substr(point + 1);
}

std::string MessageOf(const std::exception& error) {
  if (const auto* platform = dynamic_cast<const Platform::Exception*>(&error))
    return platform->Message();
  return error.what();
}

[[noreturn]] void ThrowEmptyType() {
  throw Platform::ArgumentNullException("Value cannot be null. (Parameter 'type')");
}

}  // namespace

// Counts one level of nested Parse for the lifetime of the guard.
class ZentraParser::DepthGuard {
 public:
  explicit DepthGuard(ZentraParser& parser) : parser_(parser) {
    if (parser_._parseDepth >= parser_._maxParseDepth)
      throw ParserException(fmt::format(
          "Parsing nests deeper than the limit of {0} levels (ZentraParser::SetMaxParseDepth)",
          parser_._maxParseDepth));
    ++parser_._parseDepth;
  }
  ~DepthGuard() { --parser_._parseDepth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  ZentraParser& parser_;
};

ZentraParser::ZentraParser()
    : ZentraParser(InjectionLoader<IUTParser>().GetInjectedInstances(false).ToVector(),
                   InjectionLoader<IUTGrammarConstruct>().GetInjectedInstances(false).ToVector()) {}

ZentraParser::ZentraParser(std::vector<std::shared_ptr<IUTParser>> parsers,
                           std::vector<std::shared_ptr<IUTGrammarConstruct>> grammarConstructs)
    : _recursiveParser(&ZentraParser::ParseThunk, this) {
  std::vector<std::pair<std::int32_t, ParserEntry>> rankedParsers;
  for (std::shared_ptr<IUTParser>& parser : parsers) {
    if (!parser) throw Platform::ArgumentNullException("A parser of the sequence is null.");
    ParserEntry entry{std::move(parser), {}, {}};
    NamePlugin(*entry.parser, entry.className, entry.displayName);
    const std::int32_t priority = entry.parser->Priority();
    rankedParsers.emplace_back(priority, std::move(entry));
  }
  std::stable_sort(rankedParsers.begin(), rankedParsers.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  _parsers.reserve(rankedParsers.size());
  for (auto& [priority, entry] : rankedParsers) _parsers.push_back(std::move(entry));

  std::vector<std::pair<std::int32_t, GrammarEntry>> rankedConstructs;
  for (std::shared_ptr<IUTGrammarConstruct>& construct : grammarConstructs) {
    if (!construct)
      throw Platform::ArgumentNullException("A grammar construct of the sequence is null.");
    GrammarEntry entry{std::move(construct), {}, {}, {}};
    NamePlugin(*entry.construct, entry.className, entry.displayName);
    entry.triggers = internal::CharSet(entry.construct->TriggerCharacters());
    const std::int32_t precedence = entry.construct->Precedence();
    rankedConstructs.emplace_back(precedence, std::move(entry));
  }
  std::stable_sort(rankedConstructs.begin(), rankedConstructs.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  _grammarConstructs.reserve(rankedConstructs.size());
  for (auto& [precedence, entry] : rankedConstructs) {
    if (entry.triggers.Empty()) _grammarAlwaysAsked = true;
    _grammarTriggers |= entry.triggers;
    _grammarConstructs.push_back(std::move(entry));
  }
}

ZentraParser::~ZentraParser() = default;

std::vector<IUTParser*> ZentraParser::GetParsers() const {
  std::vector<IUTParser*> out;
  for (const ParserEntry& entry : _parsers) out.push_back(entry.parser.get());
  return out;
}

std::vector<IUTGrammarConstruct*> ZentraParser::GetGrammarConstructs() const {
  std::vector<IUTGrammarConstruct*> out;
  for (const GrammarEntry& entry : _grammarConstructs) out.push_back(entry.construct.get());
  return out;
}

void ZentraParser::SetMaxParseDepth(int depth) {
  if (depth < 1)
    throw Platform::ArgumentOutOfRangeException("The parse depth limit must be at least 1.");
  _maxParseDepth = depth;
}

IUTParser* ZentraParser::GetParser(TypeRef type) {
  if (!type) ThrowEmptyType();
  const ParserEntry* entry = FindParserEntry(type);
  return entry ? entry->parser.get() : nullptr;
}

const ZentraParser::ParserEntry* ZentraParser::FindParserEntry(TypeRef type) {
  if (const ParserEntry* known = _parserLookup.Find(type)) [[likely]]
    return known;
  return ChooseParser(type);
}

// The slow path, once per type: serialised, so parsers' CanParse and the
// negative set need no locking of their own.
const ZentraParser::ParserEntry* ZentraParser::ChooseParser(TypeRef type) {
  std::lock_guard lock(_choiceMutex);
  if (const ParserEntry* known = _parserLookup.Find(type)) return known;
  if (_unparseableLookup.contains(type)) return nullptr;
  for (const ParserEntry& entry : _parsers) {
    bool accepts = false;
    try {
      accepts = entry.parser->CanParse(type);
    } catch (const std::exception& error) {
      Platform::Log::Error(entry.displayName + ".CanParse is malformed and throws");
      Platform::Log::Exception(error);
      continue;
    }
    if (accepts) return _parserLookup.TryInsert(type, &entry);
  }
  _unparseableLookup.insert(type);
  return nullptr;
}

const ZentraParser::GrammarEntry* ZentraParser::GetMatchingGrammar(std::string_view value,
                                                                   TypeRef type) {
  if (_grammarConstructs.empty()) return nullptr;
  const internal::CharSet found = _grammarTriggers.FoundIn(value);
  if (found.Empty() && !_grammarAlwaysAsked) return nullptr;
  for (const GrammarEntry& entry : _grammarConstructs) {
    if (!entry.triggers.Empty() && !entry.triggers.Intersects(found)) continue;
    try {
      if (entry.construct->Match(value, type)) return &entry;
    } catch (const std::exception& error) {
      Platform::Log::Error(entry.displayName + ".Match is malformed and throws");
      Platform::Log::Exception(error);
    }
  }
  return nullptr;
}

BoxedValue ZentraParser::ParseThunk(void* self, std::string_view value, TypeRef type) {
  return static_cast<ZentraParser*>(self)->Parse(value, type);
}

BoxedValue ZentraParser::Parse(std::string_view value, TypeRef type) {
  if (!type) ThrowEmptyType();
  DepthGuard depth(*this);
  return ParseAtDepth(TextProcessing::ReduceScope(value, '(', ')', -1), type);
}

BoxedValue ZentraParser::ParseAtDepth(std::string_view value, TypeRef type) {
  if (value == "null" && type.IsClass()) return {};
  if (const GrammarEntry* grammar = GetMatchingGrammar(value, type))
    return RunPlugin(*grammar->construct, grammar->className, value, type);
  const ParserEntry* entry = FindParserEntry(type);
  if (entry == nullptr)
    throw Platform::ArgumentException("Cannot parse object of type '" +
                                      ReflectionExtensions::GetDisplayName(type) + "'");
  return RunPlugin(*entry->parser, entry->className, value, type);
}

// Lets a ParserException through and wraps every other failure, naming the
// plug-in class, so that nested failures read as a chain.
template <class Plugin>
BoxedValue ZentraParser::RunPlugin(Plugin& plugin, const std::string& className,
                                   std::string_view value, TypeRef type) {
  try {
    return plugin.Parse(value, type, _recursiveParser);
  } catch (const ParserException&) {
    throw;
  } catch (const std::exception& error) {
    throw Platform::Exception(
        fmt::format("Parsing of {0} via {1} failed:\n{2}",
                    ReflectionExtensions::GetDisplayName(type), className, MessageOf(error)),
        std::current_exception());
  }
}

}  // namespace UnitTest
