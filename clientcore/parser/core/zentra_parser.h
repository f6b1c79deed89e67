// ZentraParser: turns text into a value of a requested run-time type, and a
// type name as a person types it into a TypeRef.
//
//   UnitTest::RegisterParserLibrary();          // once, at start-up
//   ZentraParser parser;                        // every discovered parser and construct
//   parser.Parse("(12)", TypeOf<int>())         // boxed 12
//   parser.Parse<std::vector<int>>("1, 2, 3")   // {1, 2, 3}
//   parser.Parse("null", TypeOf<std::string>()) // null
//   ZentraParser::ParseType("Dictionary<string, List<int>>")
//
// Parse strips parentheses that enclose the whole text, answers null for
// "null" when a class type is wanted, lets the first grammar construct that
// matches take the text (constructs ordered by Precedence, lowest first), and
// otherwise hands it to the parser chosen for the type (parsers ordered by
// Priority, highest first; ties keep the order supplied). The choice of
// parser is cached per type, positive or negative.
//
// Failures: no parser for the type -> Platform::ArgumentException "Cannot
// parse object of type 'T'"; a ParserException from a parser or construct
// passes unchanged; any other failure is wrapped in a Platform::Exception
// "Parsing of {type} via {class} failed:\n{message}" with the failure as inner
// exception, once per nesting level it crosses. Nesting deeper than
// GetMaxParseDepth() levels throws a ParserException naming the limit, as does
// a type name nested deeper than GetMaxTypeNameDepth(). An empty TypeRef is a
// Platform::ArgumentNullException.
//
// Thread-safety: one ZentraParser is used by one thread at a time, except that
// GetParser and CanParse may be called from several threads at once. The
// static ParseType and GetAllNamespaces are safe from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "clientcore/parser/core/internal/char_set.h"
#include "clientcore/parser/core/internal/concurrent_type_map.h"
#include "clientcore/parser/core/iut_grammar_construct.h"
#include "clientcore/parser/core/iut_parser.h"
#include "clientcore/parser/core/recursive_parser.h"
#include "clientcore/platform/types/boxed_value.h"
#include "clientcore/platform/types/type_of.h"
#include "clientcore/platform/types/type_ref.h"

namespace UnitTest {

class ZentraParser {
 public:
  static constexpr int kDefaultMaxParseDepth = 256;
  static constexpr int kDefaultMaxTypeNameDepth = 256;

  // Every parser and grammar construct that discovery finds (InjectionLoader);
  // each core has its own instances. REQUIRES: the plug-in classes are
  // registered (RegisterParserLibrary()).
  ZentraParser();
  // Exactly these, ordered as described above. Null entries throw
  // Platform::ArgumentNullException.
  ZentraParser(std::vector<std::shared_ptr<IUTParser>> parsers,
               std::vector<std::shared_ptr<IUTGrammarConstruct>> grammarConstructs);
  ~ZentraParser();
  ZentraParser(const ZentraParser&) = delete;
  ZentraParser& operator=(const ZentraParser&) = delete;

  // The parser chosen for `type`, or nullptr when none accepts it. The answer
  // is fixed at the first lookup of a type; a parser whose CanParse throws is
  // logged and passed over. The pointer lives as long as this core.
  IUTParser* GetParser(Platform::Types::TypeRef type);
  bool CanParse(Platform::Types::TypeRef type) { return GetParser(type) != nullptr; }

  // `value` as a value of `type` (see above).
  Platform::Types::BoxedValue Parse(std::string_view value, Platform::Types::TypeRef type);
  // Parse(value, TypeOf<T>()) unboxed as T: a value of another type throws
  // Platform::InvalidCastException, null throws NullReferenceException unless
  // T can hold null (std::optional, std::shared_ptr, BoxedValue).
  template <class T>
  T Parse(std::string_view value) {
    return Platform::Types::Unbox<T>(Parse(value, Platform::Types::TypeOf<T>()));
  }

  // This core's Parse as the callable handed to parsers and constructs.
  const RecursiveParser& GetRecursiveParser() const { return _recursiveParser; }

  // The ordered plug-ins (for consoles and diagnostics).
  std::vector<IUTParser*> GetParsers() const;
  std::vector<IUTGrammarConstruct*> GetGrammarConstructs() const;

  // How many Parse calls may nest (a parse and the parses its parsers make).
  // REQUIRES: depth >= 1.
  int GetMaxParseDepth() const { return _maxParseDepth; }
  void SetMaxParseDepth(int depth);

  // ---- Type names ----------------------------------------------------------
  // The type named by `typeName`: a short name (int, string, ...), a full or
  // namespace-less name, generic (List<int>, Dictionary<,>), array (int[],
  // int[,]), tuple ((int, string)) and optional (int?) forms, nested. Throws
  // Platform::TypeLoadException "No type of name 'X' could be found in the
  // specified assemblies and namespaces." when nothing has that name, and the
  // facility's argument errors for forms a type does not allow. The tables
  // list the assemblies loaded at the first call; each thread remembers the
  // names it resolved (and their parts), so the answer for a name is fixed at
  // its first success and later calls cost one hash probe.
  static Platform::Types::TypeRef ParseType(std::string_view typeName);
  // The namespaces tried for a name given without its namespace, in order.
  static std::span<const std::string> GetAllNamespaces();
  // How deeply type names may nest. REQUIRES: depth >= 1. Safe from any thread.
  static int GetMaxTypeNameDepth();
  static void SetMaxTypeNameDepth(int depth);

 private:
  struct ParserEntry {
    std::shared_ptr<IUTParser> parser;
    std::string className;    // full, namespace-qualified
    std::string displayName;  // without namespace
  };
  struct GrammarEntry {
    std::shared_ptr<IUTGrammarConstruct> construct;
    std::string className;
    std::string displayName;
    internal::CharSet triggers;  // empty: always asked
  };
  class DepthGuard;

  const ParserEntry* FindParserEntry(Platform::Types::TypeRef type);
  const ParserEntry* ChooseParser(Platform::Types::TypeRef type);
  const GrammarEntry* GetMatchingGrammar(std::string_view value, Platform::Types::TypeRef type);
  Platform::Types::BoxedValue ParseAtDepth(std::string_view value, Platform::Types::TypeRef type);
  template <class Plugin>
  Platform::Types::BoxedValue RunPlugin(Plugin& plugin, const std::string& className,
                                        std::string_view value, Platform::Types::TypeRef type);
  static Platform::Types::BoxedValue ParseThunk(void* self, std::string_view value,
                                                Platform::Types::TypeRef type);

  static Platform::Types::TypeRef ParseTypeAtDepth(std::string_view typeName);
  static Platform::Types::TypeRef ParseTupleType(std::string_view typeName);
  static Platform::Types::TypeRef ParseArrayType(std::string_view typeName);
  static Platform::Types::TypeRef ParseGenericType(std::string_view typeName);
  static Platform::Types::TypeRef ParseNullableType(std::string_view typeName);
  static Platform::Types::TypeRef ParseTypeBaseCase(std::string_view typeName);
  static Platform::Types::TypeRef CreateTupleType(std::span<const Platform::Types::TypeRef> types);

  std::vector<ParserEntry> _parsers;             // Priority, highest first
  std::vector<GrammarEntry> _grammarConstructs;  // Precedence, lowest first
  internal::CharSet _grammarTriggers;            // every construct's triggers
  bool _grammarAlwaysAsked = false;              // a construct made no promise
  internal::ConcurrentTypeMap<const ParserEntry> _parserLookup;
  std::mutex _choiceMutex;  // guards _unparseableLookup and choosing
  std::unordered_set<Platform::Types::TypeRef> _unparseableLookup;
  RecursiveParser _recursiveParser;
  int _maxParseDepth = kDefaultMaxParseDepth;
  int _parseDepth = 0;
};

}  // namespace UnitTest
