#include "clientcore/parser/grammar/binary_operator_grammar.h"

#include <fmt/format.h>

#include <exception>
#include <vector>

#include "clientcore/parser/core/text_processing.h"
#include "clientcore/parser/grammar/binary_operator_data.h"
#include "clientcore/parser/utilities/collection_extensions.h"
#include "clientcore/parser/utilities/reflection_extensions.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/log.h"
#include "clientcore/platform/text.h"

namespace UnitTest::Grammar {

using Platform::Types::BoxedValue;
using Platform::Types::MethodInfo;
using Platform::Types::TypeRef;

namespace {

// What the syntax pattern "^.+\<token>.+$" answers, judged on bytes: the
// text, without one final line feed, is a single line holding the token with
// at least one character on each side. Token and line feed are ASCII, which
// never occurs inside a multi-byte UTF-8 sequence, and '.' matches any other
// character, so the byte positions tell the same as the characters would.
// The token search comes first: most texts (numbers, names) hold no token.
bool TokenInsideOneLine(std::string_view value, char token) {
  if (!value.empty() && value.back() == '\n') value.remove_suffix(1);
  if (value.size() < 3) return false;
  if (value.substr(1, value.size() - 2).find(token) == std::string_view::npos) return false;
  return value.find('\n') == std::string_view::npos;
}

std::string PrimitiveWarning(TypeRef type, char token) {
  const std::string name = Utilities::ReflectionExtensions::GetDisplayName(type);
  return fmt::format(
      "{0} {1} {0} is not supported as the engine's ahead-of-time compiled runtime cannot run "
      "dynamic value-typed generics before engine version 2021.2",
      name, token);
}

const BinaryOperatorData* FirstWhere(const std::vector<BinaryOperatorData>& candidates,
                                     auto&& predicate) {
  for (const BinaryOperatorData& candidate : candidates)
    if (predicate(candidate)) return &candidate;
  return nullptr;
}

[[noreturn]] void ThrowNotMatched(TypeRef type) {
  throw Platform::KeyNotFoundException("The given key '" +
                                       (type ? type.ToString() : std::string("(null)")) +
                                       "' was not present in the dictionary.");
}

}  // namespace

bool BinaryOperatorGrammar::Match(std::string_view value, TypeRef type) {
  if (!type || _missingOperatorTable.contains(type)) return false;
  if (!IsSyntaxMatch(value)) return false;
  if (_foundOperatorTable.contains(type)) return true;
  std::unique_ptr<IBinaryOperator> found = GetOperatorData(type);
  if (!found) {
    _missingOperatorTable.insert(type);
    return false;
  }
  _foundOperatorTable.emplace(type, std::move(found));
  return true;
}

BoxedValue BinaryOperatorGrammar::Parse(std::string_view value, TypeRef type,
                                        const RecursiveParser& recursiveParser) {
  const auto found = _foundOperatorTable.find(type);
  if (found == _foundOperatorTable.end()) ThrowNotMatched(type);
  const IBinaryOperator& op = *found->second;
  const std::int32_t position = GetOperatorPosition(value);
  if (position < 0)
    throw Platform::ArgumentOutOfRangeException(
        fmt::format("The text holds no '{}' to split at.", OperatorToken()));
  const std::size_t at = static_cast<std::size_t>(position);
  const BoxedValue left = recursiveParser(value.substr(0, at), op.LArg());
  const BoxedValue right = recursiveParser(value.substr(at + 1), op.RArg());
  try {
    return op.Invoke(left, right);
  } catch (const Platform::TargetInvocationException& failure) {
    // The operator method's own error is what the caller needs to see.
    if (failure.InnerException()) std::rethrow_exception(failure.InnerException());
    throw;
  }
}

std::int32_t BinaryOperatorGrammar::GetOperatorPosition(std::string_view value) const {
  return Utilities::CollectionExtensions::LastOr(
      TextProcessing::GetScopedSplitPoints(value, OperatorToken(),
                                           TextProcessing::DefaultLeftScopers,
                                           TextProcessing::DefaultRightScopers),
      -1);
}

std::string_view BinaryOperatorGrammar::TriggerCharacters() const {
  _triggerCharacter = OperatorToken();
  return std::string_view(&_triggerCharacter, 1);
}

bool BinaryOperatorGrammar::IsSyntaxMatch(std::string_view value) {
  if (!TokenInsideOneLine(value, OperatorToken())) return false;
  // Well-formed text goes through the pattern itself. The matcher refuses
  // ill-formed UTF-8; for such text the byte test above is the pattern's
  // answer, each ill-formed sequence reading as one replacement character.
  if (Platform::Text::IsValidUtf8(value) && !OperatorRegex().IsMatch(value)) return false;
  return GetOperatorPosition(value) >= 1;
}

const Platform::Regex& BinaryOperatorGrammar::OperatorRegex() {
  // The backslash makes the token a literal character of the pattern.
  if (!_operatorRegex) _operatorRegex.emplace(fmt::format("^.+\\{0}.+$", OperatorToken()));
  return *_operatorRegex;
}

std::unique_ptr<IBinaryOperator> BinaryOperatorGrammar::GetOperatorData(TypeRef type) const {
  // Primitive types declare no operator methods, so the lookup below finds
  // nothing for them; the warning tells a console user why "1+2" as int is
  // not evaluated.
  if (type.IsPrimitive()) Platform::Log::Warning(PrimitiveWarning(type, OperatorToken()));
  const std::string_view name = OperatorMethodName();
  std::vector<BinaryOperatorData> candidates;
  for (const MethodInfo& method : type.GetDeclaredMethods()) {
    if (method.IsStatic() && method.IsPublic() && method.Name() == name &&
        method.ReturnType() == type && method.GetParameters().size() == 2)
      candidates.emplace_back(method);
  }
  if (candidates.empty()) return nullptr;
  const BinaryOperatorData* chosen = FirstWhere(
      candidates, [type](const auto& c) { return c.LArg() == type && c.RArg() == type; });
  if (!chosen) chosen = FirstWhere(candidates, [type](const auto& c) { return c.LArg() == type; });
  if (!chosen) chosen = FirstWhere(candidates, [type](const auto& c) { return c.RArg() == type; });
  if (!chosen) chosen = &candidates.front();
  return std::make_unique<BinaryOperatorData>(*chosen);
}

}  // namespace UnitTest::Grammar
