// TextProcessing: splits, trims and unwraps console text while keeping
// bracketed and quoted parts whole.
//
// A scoper pair is an opening and a closing character ('(' and ')', say);
// whatever lies between them stays together. A pair of two equal characters (the double quote)
// is a toggle: each occurrence opens it when closed and closes it when open. A
// scoper preceded by a backslash is escaped and counts for nothing. The default
// pairs, tried in this order, are <>, [], (), {} and "".
//
//   SplitScoped("a, (b, c), {d, e}, f<g, h>", ',')  // {"a", "(b, c)", "{d, e}", "f<g, h>"}
//   ReduceScope("((a))")                             // "a"
//   SplitScopedFirst("f(x, y), z", ',')              // "f(x, y)"
//   ReverseItems("a.b.c", '.')                       // "c.b.a"
//
// Every operation over scoper lists is one template accepting any read-only
// list of characters (see Containers::ReadOnlyList): std::array (the defaults),
// std::string_view, Containers::StringContainer, and Containers::ArraySingle,
// through which the single-pair forms pass their two characters without
// allocating a list.
//
// Texts are UTF-8; every syntax character is ASCII, so positions are byte
// offsets. Operations answering std::string_view answer a view into `input`:
// REQUIRES: the input outlives the result.
//
// Errors: scoper lists of different lengths raise Platform::ArgumentException
// "There must be an equal number of corresponding left and right scopers",
// from ReduceScope at once and from the split operations when their scan
// starts. Unbalanced scopers are no error; they suppress splits or reduction.
//
// Thread-safety: every operation may run concurrently on any thread; the only
// shared state is a concurrent pool of text builders.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "clientcore/parser/containers/array_single.h"
#include "clientcore/parser/containers/read_only_list.h"
#include "clientcore/parser/core/internal/scoper_pairs.h"
#include "clientcore/parser/core/scoped_split_points.h"
#include "clientcore/parser/pooling/concurrent_string_builder_pool.h"

namespace UnitTest {

template <typename List>
concept CharList = Containers::ReadOnlyList<List, char>;

class TextProcessing {
 public:
  TextProcessing() = delete;

  static constexpr std::array<char, 5> DefaultLeftScopers = {'<', '[', '(', '{', '"'};
  static constexpr std::array<char, 5> DefaultRightScopers = {'>', ']', ')', '}', '"'};

  // ---- ReduceScope ---------------------------------------------------------
  // Removes scoper pairs enclosing the whole text, at most `maxReduction` times
  // (negative: no limit; several directly nested "" layers count once).
  //   ReduceScope("((a))") == "a"        ReduceScope("((a))", 1) == "(a)"
  //   ReduceScope("(a)(b)") == "(a)(b)"  ReduceScope("( a )") == " a "
  // A blank text answers "". When no pair applies, the text comes back exactly
  // as received (untrimmed); a limit of 0 answers it trimmed. A text that is a
  // lone toggle character (or an odd run of them) raises
  // Platform::ArgumentOutOfRangeException.
  static std::string_view ReduceScope(std::string_view input, std::int32_t maxReduction = -1);
  static std::string_view ReduceScope(std::string_view input, char leftScoper, char rightScoper,
                                      std::int32_t maxReduction = -1);
  template <CharList LeftList, CharList RightList>
  static std::string_view ReduceScope(std::string_view input, const LeftList& leftScopers,
                                      const RightList& rightScopers,
                                      std::int32_t maxReduction = -1) {
    return ReduceScopeCore(input, internal::ScoperPairs::From(leftScopers, rightScopers),
                           maxReduction);
  }

  // ---- SplitScoped ---------------------------------------------------------
  // The parts of the text between split positions, each trimmed; with a
  // positive `maxCount` at most that many parts, the last holding the rest.
  // A blank text has no parts; a text without split position is its single
  // part, untrimmed. With `autoReduceScope` the text is reduced first.
  //   SplitScoped(" a , b ", ',') == {"a", "b"}    SplitScoped("a,,b", ',') == {"a", "", "b"}
  //   SplitScoped("a,b,c", ',', 2) == {"a", "b,c"}  SplitScoped("  a  ", ',') == {"  a  "}
  //   SplitScoped("(1, 2)", ',', true) == {"1", "2"}
  static std::vector<std::string_view> SplitScoped(std::string_view input, char splitChar,
                                                   bool autoReduceScope = false);
  static std::vector<std::string_view> SplitScoped(std::string_view input, char splitChar,
                                                   std::int32_t maxCount,
                                                   bool autoReduceScope = false);
  static std::vector<std::string_view> SplitScoped(std::string_view input, char splitChar,
                                                   char leftScoper, char rightScoper,
                                                   bool autoReduceScope = false);
  static std::vector<std::string_view> SplitScoped(std::string_view input, char splitChar,
                                                   char leftScoper, char rightScoper,
                                                   std::int32_t maxCount,
                                                   bool autoReduceScope = false);
  template <CharList LeftList, CharList RightList>
  static std::vector<std::string_view> SplitScoped(std::string_view input, char splitChar,
                                                   const LeftList& leftScopers,
                                                   const RightList& rightScopers,
                                                   bool autoReduceScope = false) {
    return SplitScoped(input, splitChar, leftScopers, rightScopers, -1, autoReduceScope);
  }
  template <CharList LeftList, CharList RightList>
  static std::vector<std::string_view> SplitScoped(std::string_view input, char splitChar,
                                                   const LeftList& leftScopers,
                                                   const RightList& rightScopers,
                                                   std::int32_t maxCount,
                                                   bool autoReduceScope = false) {
    return SplitScopedCore(input, splitChar, internal::ScoperPairs::From(leftScopers, rightScopers),
                           maxCount, autoReduceScope);
  }

  // ---- GetScopedSplitPoints ------------------------------------------------
  // The split positions, lazily: see ScopedSplitPoints. The unequal-lists
  // error is raised by begin(), not here.
  template <CharList LeftList, CharList RightList>
  static ScopedSplitPoints<LeftList, RightList> GetScopedSplitPoints(std::string_view input,
                                                                     char splitChar,
                                                                     LeftList&& leftScopers,
                                                                     RightList&& rightScopers) {
    return ScopedSplitPoints<LeftList, RightList>(input, splitChar,
                                                  std::forward<LeftList>(leftScopers),
                                                  std::forward<RightList>(rightScopers));
  }

  // ---- CanSplitScoped ------------------------------------------------------
  // Whether the text has a split position; the scan stops at the first.
  static bool CanSplitScoped(std::string_view input, char splitChar);
  static bool CanSplitScoped(std::string_view input, char splitChar, char leftScoper,
                             char rightScoper);
  template <CharList LeftList, CharList RightList>
  static bool CanSplitScoped(std::string_view input, char splitChar, const LeftList& leftScopers,
                             const RightList& rightScopers) {
    return CanSplitScopedCore(input, splitChar,
                              internal::ScoperPairs::From(leftScopers, rightScopers));
  }

  // ---- SplitScopedFirst ----------------------------------------------------
  // The trimmed text before the first split position, or the input unchanged
  // when there is none; the scan stops at the first position.
  //   SplitScopedFirst("f(x, y), z", ',') == "f(x, y)"
  static std::string_view SplitScopedFirst(std::string_view input, char splitChar);
  static std::string_view SplitScopedFirst(std::string_view input, char splitChar, char leftScoper,
                                           char rightScoper);
  template <CharList LeftList, CharList RightList>
  static std::string_view SplitScopedFirst(std::string_view input, char splitChar,
                                           const LeftList& leftScopers,
                                           const RightList& rightScopers) {
    return SplitScopedFirstCore(input, splitChar,
                                internal::ScoperPairs::From(leftScopers, rightScopers));
  }

  // ---- SplitFirst ----------------------------------------------------------
  // SplitScopedFirst without scopers:  SplitFirst("a(b,c)", ',') == "a(b"
  static std::string_view SplitFirst(std::string_view input, char splitChar);

  // ---- UnescapeText --------------------------------------------------------
  // For each character c of the list in order, replaces every backslash-c by c
  // (left to right, without overlap), each pass working on the previous result.
  // A backslash before any other character stays:  UnescapeText("a\\b", '"') == "a\\b"
  static std::string UnescapeText(std::string_view input, char escapeChar);
  template <CharList EscapeList>
  static std::string UnescapeText(std::string_view input, const EscapeList& escapeChars) {
    std::string text(input);
    const std::size_t count = std::ranges::size(escapeChars);
    for (std::size_t k = 0; k < count; ++k) UnescapeInPlace(text, escapeChars[k]);
    return text;
  }

  // ---- ReverseItems --------------------------------------------------------
  // Splits at every `splitChar` (no scopers, no trimming, empty items kept) and
  // joins the items in reverse order:  ReverseItems("a.", '.') == ".a"
  static std::string ReverseItems(std::string_view input, char splitChar);

 private:
  static std::string_view ReduceScopeCore(std::string_view input,
                                          const internal::ScoperPairs& pairs,
                                          std::int32_t maxReduction);
  static std::vector<std::string_view> SplitScopedCore(std::string_view input, char splitChar,
                                                       const internal::ScoperPairs& pairs,
                                                       std::int32_t maxCount, bool autoReduceScope);
  static bool CanSplitScopedCore(std::string_view input, char splitChar,
                                 const internal::ScoperPairs& pairs);
  static std::string_view SplitScopedFirstCore(std::string_view input, char splitChar,
                                               const internal::ScoperPairs& pairs);
  static void UnescapeInPlace(std::string& text, char escapeChar);

  // Lends the builders ReverseItems assembles its result in.
  static Pooling::ConcurrentStringBuilderPool _stringBuilderPool;
};

}  // namespace UnitTest
