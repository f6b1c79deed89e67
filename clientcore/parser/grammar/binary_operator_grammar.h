// BinaryOperatorGrammar: the base of the grammar constructs that evaluate a
// text "left <token> right" for a requested type T through an operator method
// that T itself declares, such as "Vec3 op_Addition(Vec3, Vec3)".
//
// A concrete construct supplies its Precedence, OperatorToken and
// OperatorMethodName. For a requested Vec3, the addition construct splits
// "(1,2,3)+(4,5,6)" at the '+' outside brackets and quotes, parses both sides
// as Vec3 through the core and answers Vec3(5, 7, 9). The split is at the last
// such token, so a chain of one operator associates to the left.
//
// Match(value, type), in order: false for a type already known to have no
// operator; false unless the syntax test passes (the text is one line, a
// final line feed aside, holding the token at neither end, with a split point
// outside every scope at index 1 or later); true for a type whose operator was
// found before; otherwise the operator lookup decides and its answer is kept
// for the type. The tables are keyed by the requested type alone, and a type
// enters one only once a text of the right shape was requested as it.
//
// Operator lookup, once per type: the public static methods T declares, in
// listing order, named OperatorMethodName(), returning exactly T and taking
// two parameters; preferred is the first taking (T, T), then (T, any), then
// (any, T), then the first of all. Operators declared on other types do not
// count. A primitive T declares none; asking for one logs a warning once
// (per construct and type) and the construct never matches it.
//
// Parse(value, type, recursiveParser) REQUIRES an earlier successful Match for
// `type` on this construct (else Platform::KeyNotFoundException). Operand
// texts are parsed left first, untrimmed; their failures propagate as they
// are. A failing operator method raises its own error, unwrapped from the
// invocation failure.
//
// Thread-safety: none. The lazily built pattern and the tables assume one
// parse at a time through an instance, as a parser core guarantees.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "clientcore/parser/core/iut_grammar_construct.h"
#include "clientcore/parser/grammar/ibinary_operator.h"
#include "clientcore/platform/regex.h"

namespace UnitTest::Grammar {

class BinaryOperatorGrammar : public IUTGrammarConstruct {
 public:
  // A construct owns its tables; it is made by discovery and never copied.
  BinaryOperatorGrammar(const BinaryOperatorGrammar&) = delete;
  BinaryOperatorGrammar& operator=(const BinaryOperatorGrammar&) = delete;

  bool Match(std::string_view value, Platform::Types::TypeRef type) override;
  Platform::Types::BoxedValue Parse(std::string_view value, Platform::Types::TypeRef type,
                                    const RecursiveParser& recursiveParser) override;
  std::int32_t Precedence() const override = 0;
  // The operator character, ASCII.
  virtual char OperatorToken() const = 0;
  // The name under which the facility lists the operator methods ("op_Addition").
  virtual std::string_view OperatorMethodName() const = 0;
  // The index of the token at which `value` is split, or -1: by default the
  // last occurrence outside every default scoper pair (<>, [], (), {}, "").
  virtual std::int32_t GetOperatorPosition(std::string_view value) const;
  // The token: Match is false for every text without it.
  std::string_view TriggerCharacters() const override;

 protected:
  BinaryOperatorGrammar() = default;

  // The syntax test of Match (builds the pattern on first use).
  bool IsSyntaxMatch(std::string_view value);
  // The operator lookup of Match for `type`, or nullptr when it has none.
  std::unique_ptr<IBinaryOperator> GetOperatorData(Platform::Types::TypeRef type) const;

 private:
  const Platform::Regex& OperatorRegex();

  std::optional<Platform::Regex> _operatorRegex;
  std::unordered_set<Platform::Types::TypeRef> _missingOperatorTable;
  std::unordered_map<Platform::Types::TypeRef, std::unique_ptr<IBinaryOperator>>
      _foundOperatorTable;
  mutable char _triggerCharacter = 0;  // the storage TriggerCharacters() views
};

}  // namespace UnitTest::Grammar
