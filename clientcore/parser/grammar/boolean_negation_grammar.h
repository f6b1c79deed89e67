// BooleanNegationGrammar: lets a request for bool take "!" followed by any
// boolean text, and answers its negation.
//
//   "!true"    -> false       "!!true" -> true (each mark negates once)
//   "!(!yes)"  -> true        the rest is any text the core reads as bool
//   "!", "! true", or "!true" as bool? -> not matched here; the value
//   parsers decide (the optional's parser then asks for a bool, though)
//
// Match is true exactly when the requested type is bool itself and the text
// is "!" followed by at least one character up to the end, none of them white
// space (one final line feed is allowed). Brackets, quotes and further marks
// are ordinary characters here. Parse hands the text after the mark to the
// core as bool; that parse's failure is the failure.
//
// Thread-safety: the pattern is immutable after construction; Match and Parse
// keep no state, so an instance may be shared.
#pragma once

#include <cstdint>
#include <string_view>

#include "clientcore/parser/core/iut_grammar_construct.h"
#include "clientcore/platform/regex.h"

namespace UnitTest::Grammar {

class BooleanNegationGrammar : public IUTGrammarConstruct {
 public:
  BooleanNegationGrammar();

  std::int32_t Precedence() const override { return 0; }
  bool Match(std::string_view value, Platform::Types::TypeRef type) override;
  Platform::Types::BoxedValue Parse(std::string_view value, Platform::Types::TypeRef type,
                                    const RecursiveParser& recursiveParser) override;
  // "!": Match is false for every text without it.
  std::string_view TriggerCharacters() const override { return "!"; }

 private:
  Platform::Regex _negationRegex;
};

}  // namespace UnitTest::Grammar
