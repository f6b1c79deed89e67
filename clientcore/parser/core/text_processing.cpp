#include "clientcore/parser/core/text_processing.h"

#include <algorithm>
#include <limits>

#include "clientcore/parser/core/internal/scope_reducer.h"
#include "clientcore/parser/core/internal/scope_scanner.h"
#include "clientcore/platform/text.h"

namespace UnitTest {

using Containers::AsArraySingle;

constinit Pooling::ConcurrentStringBuilderPool TextProcessing::_stringBuilderPool;

// ---- Default and single-pair forms ------------------------------------------

std::string_view TextProcessing::ReduceScope(std::string_view input, std::int32_t maxReduction) {
  return ReduceScope(input, DefaultLeftScopers, DefaultRightScopers, maxReduction);
}

std::string_view TextProcessing::ReduceScope(std::string_view input, char leftScoper,
                                             char rightScoper, std::int32_t maxReduction) {
  return ReduceScope(input, AsArraySingle(leftScoper), AsArraySingle(rightScoper), maxReduction);
}

std::vector<std::string_view> TextProcessing::SplitScoped(std::string_view input, char splitChar,
                                                          bool autoReduceScope) {
  return SplitScoped(input, splitChar, DefaultLeftScopers, DefaultRightScopers, -1,
                     autoReduceScope);
}

std::vector<std::string_view> TextProcessing::SplitScoped(std::string_view input, char splitChar,
                                                          std::int32_t maxCount,
                                                          bool autoReduceScope) {
  return SplitScoped(input, splitChar, DefaultLeftScopers, DefaultRightScopers, maxCount,
                     autoReduceScope);
}

std::vector<std::string_view> TextProcessing::SplitScoped(std::string_view input, char splitChar,
                                                          char leftScoper, char rightScoper,
                                                          bool autoReduceScope) {
  return SplitScoped(input, splitChar, AsArraySingle(leftScoper), AsArraySingle(rightScoper), -1,
                     autoReduceScope);
}

std::vector<std::string_view> TextProcessing::SplitScoped(std::string_view input, char splitChar,
                                                          char leftScoper, char rightScoper,
                                                          std::int32_t maxCount,
                                                          bool autoReduceScope) {
  return SplitScoped(input, splitChar, AsArraySingle(leftScoper), AsArraySingle(rightScoper),
                     maxCount, autoReduceScope);
}

bool TextProcessing::CanSplitScoped(std::string_view input, char splitChar) {
  return CanSplitScoped(input, splitChar, DefaultLeftScopers, DefaultRightScopers);
}

bool TextProcessing::CanSplitScoped(std::string_view input, char splitChar, char leftScoper,
                                    char rightScoper) {
  return CanSplitScoped(input, splitChar, AsArraySingle(leftScoper), AsArraySingle(rightScoper));
}

std::string_view TextProcessing::SplitScopedFirst(std::string_view input, char splitChar) {
  return SplitScopedFirst(input, splitChar, DefaultLeftScopers, DefaultRightScopers);
}

std::string_view TextProcessing::SplitScopedFirst(std::string_view input, char splitChar,
                                                  char leftScoper, char rightScoper) {
  return SplitScopedFirst(input, splitChar, AsArraySingle(leftScoper), AsArraySingle(rightScoper));
}

std::string_view TextProcessing::SplitFirst(std::string_view input, char splitChar) {
  return SplitScopedFirst(input, splitChar, std::string_view(), std::string_view());
}

std::string TextProcessing::UnescapeText(std::string_view input, char escapeChar) {
  return UnescapeText(input, AsArraySingle(escapeChar));
}

// ---- Compiled cores ----------------------------------------------------------

std::string_view TextProcessing::ReduceScopeCore(std::string_view input,
                                                 const internal::ScoperPairs& pairs,
                                                 std::int32_t maxReduction) {
  return internal::ReduceScope(input, pairs, maxReduction);
}

std::vector<std::string_view> TextProcessing::SplitScopedCore(std::string_view input,
                                                              char splitChar,
                                                              const internal::ScoperPairs& pairs,
                                                              std::int32_t maxCount,
                                                              bool autoReduceScope) {
  const std::string_view text = autoReduceScope ? ReduceScopeCore(input, pairs, -1) : input;
  if (Platform::Text::IsBlank(text)) return {};

  internal::ScopeScanner scanner(text, splitChar, pairs);
  // A limit of maxCount parts uses the first maxCount - 1 split positions.
  const std::int32_t positions =
      maxCount > 0 ? maxCount - 1 : std::numeric_limits<std::int32_t>::max();
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::int32_t used = 0; used < positions; ++used) {
    const std::int32_t position = scanner.Next();
    if (position == internal::ScopeScanner::kEnd) break;
    const auto end = static_cast<std::size_t>(position);
    parts.push_back(Platform::Text::Trim(text.substr(start, end - start)));
    start = end + 1;
  }
  if (parts.empty()) return {text};
  parts.push_back(Platform::Text::Trim(text.substr(start)));
  return parts;
}

bool TextProcessing::CanSplitScopedCore(std::string_view input, char splitChar,
                                        const internal::ScoperPairs& pairs) {
  return internal::ScopeScanner(input, splitChar, pairs).Next() != internal::ScopeScanner::kEnd;
}

std::string_view TextProcessing::SplitScopedFirstCore(std::string_view input, char splitChar,
                                                      const internal::ScoperPairs& pairs) {
  const std::int32_t position = internal::ScopeScanner(input, splitChar, pairs).Next();
  if (position == internal::ScopeScanner::kEnd) return input;
  return Platform::Text::Trim(input.substr(0, static_cast<std::size_t>(position)));
}

void TextProcessing::UnescapeInPlace(std::string& text, char escapeChar) {
  // Compacts in place: the write position never passes the read position.
  std::size_t write = 0;
  for (std::size_t read = 0; read < text.size(); ++read, ++write) {
    if (text[read] == '\\' && read + 1 < text.size() && text[read + 1] == escapeChar) ++read;
    text[write] = text[read];
  }
  text.resize(write);
}

std::string TextProcessing::ReverseItems(std::string_view input, char splitChar) {
  Pooling::StringBuilder builder = _stringBuilderPool.GetStringBuilder(static_cast<std::int32_t>(
      std::min<std::size_t>(input.size(), std::numeric_limits<std::int32_t>::max())));
  // Walk the separators from the right, appending each item after it.
  std::size_t end = input.size();
  for (;;) {
    const std::size_t split = end == 0 ? std::string_view::npos : input.rfind(splitChar, end - 1);
    if (split == std::string_view::npos) break;
    builder.append(input.substr(split + 1, end - split - 1));
    builder.push_back(splitChar);
    end = split;
  }
  builder.append(input.substr(0, end));
  return _stringBuilderPool.ReleaseAndToString(std::move(builder));
}

}  // namespace UnitTest
