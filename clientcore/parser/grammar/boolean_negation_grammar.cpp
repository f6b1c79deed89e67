/*
 * Matches "!" plus unbroken text for bool and answers the opposite of what the core reads after
 * the mark. Match tests type and first character, then uses the pattern for valid UTF-8 and
 * NegationByCharacters otherwise, so a change to one rule must be made in both.
 */
#include "clientcore/parser/grammar/boolean_negation_grammar.h"

#include "clientcore/platform/text.h"
#include "clientcore/platform/types/type_of.h"

namespace UnitTest::Grammar {

using Platform::Types::BoxedValue;
using Platform::Types::TypeRef;

namespace {

// What "^!\S+$" answers for text the matcher refuses (ill-formed UTF-8):
// each ill-formed sequence reads as one replacement character, which is not
// white space.
bool NegationByCharacters(std::string_view value) {
  // back() needs non-empty text, which Match ensures. One line feed comes off; in "!a\n\n" the
  // other remains and fails as white space.
  if (value.back() == '\n') value.remove_suffix(1);
  if (value.size() < 2) return false;
  // Starts after the mark; DecodeNext itself advances pos.
  for (std::size_t pos = 1; pos < value.size();)
    if (Platform::Text::IsWhiteSpace(Platform::Text::DecodeNext(value, pos))) return false;
  return true;
}

}  // namespace

BooleanNegationGrammar::BooleanNegationGrammar() : _negationRegex(R"(^!\S+$)") {}

bool BooleanNegationGrammar::Match(std::string_view value, TypeRef type) {
  if (type != Platform::Types::TypeOf<bool>()) return false;
  if (value.empty() || value.front() != '!') return false;
  if (!Platform::Text::IsValidUtf8(value)) return NegationByCharacters(value);
  return _negationRegex.IsMatch(value);
}

BoxedValue BooleanNegationGrammar::Parse(std::string_view value, TypeRef type,
                                         const RecursiveParser& recursiveParser) {
  // substr(1) would throw on empty text, hence the guard.
  const BoxedValue operand = recursiveParser(value.substr(value.empty() ? 0 : 1), type);
  return Platform::Types::Box(!Platform::Types::Unbox<bool>(operand));
}

}  // namespace UnitTest::Grammar
