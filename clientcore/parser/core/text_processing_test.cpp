#include "clientcore/parser/core/text_processing.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "clientcore/parser/containers/array_single.h"
#include "clientcore/parser/containers/string_container.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/testing/allocation_probe.h"

namespace UnitTest {
namespace {

using Containers::AsArraySingle;
using Containers::AsIReadOnlyList;
using Result = std::vector<std::string>;
using TP = TextProcessing;

Result Text(std::string_view text) { return {std::string(text)}; }
Result Parts(const std::vector<std::string_view>& parts) {
  return Result(parts.begin(), parts.end());
}

template <typename Sequence>
std::vector<std::int32_t> Positions(const Sequence& points) {
  std::vector<std::int32_t> positions;
  for (std::int32_t position : points) positions.push_back(position);
  return positions;
}

struct Example {
  const char* what;
  std::function<Result()> run;
  Result expected;
};

// One row per behaviour of the text operations; default pairs unless the row
// says otherwise. Texts holding double quotes are raw strings.
TEST(TextProcessingTest, ReducesSplitsAndReversesScopedText) {
  const std::vector<Example> examples = {
      {"nested parentheses", [] { return Text(TP::ReduceScope("((a))")); }, {"a"}},
      {"reduction limit 1", [] { return Text(TP::ReduceScope("((a))", 1)); }, {"(a)"}},
      {"reduction limit 0", [] { return Text(TP::ReduceScope("((a))", 0)); }, {"((a))"}},
      {"two groups", [] { return Text(TP::ReduceScope("(a)(b)")); }, {"(a)(b)"}},
      {"mismatched ends", [] { return Text(TP::ReduceScope("[a)")); }, {"[a)"}},
      {"only the pair's own characters count",
       [] { return Text(TP::ReduceScope("(a][b)")); },
       {"a][b"}},
      {"inner blanks kept", [] { return Text(TP::ReduceScope("( a )")); }, {" a "}},
      {"no pair: untrimmed", [] { return Text(TP::ReduceScope("  a  ")); }, {"  a  "}},
      {"limit 0 trims", [] { return Text(TP::ReduceScope("  a  ", 0)); }, {"a"}},
      {"different pairs nested", [] { return Text(TP::ReduceScope("<(a)>")); }, {"a"}},
      {"empty parentheses", [] { return Text(TP::ReduceScope("()")); }, {""}},
      {"doubled quotes: one reduction", [] { return Text(TP::ReduceScope(R"(""a"")", 1)); }, {"a"}},
      {"parentheses in quotes: two reductions",
       [] {
         return Result{std::string(TP::ReduceScope(R"x("(a)")x", 1)),
                       std::string(TP::ReduceScope(R"x("(a)")x", 2))};
       },
       {"(a)", "a"}},
      {"escaped inner quotes", [] { return Text(TP::ReduceScope(R"("a\"b\"")")); }, {R"(a\"b\")"}},
      {"two quoted words", [] { return Text(TP::ReduceScope(R"("a" + "b")")); }, {R"("a" + "b")"}},
      {"blank reduces to empty", [] { return Text(TP::ReduceScope(" \t ")); }, {""}},
      {"blank has no parts", [] { return Parts(TP::SplitScoped(" \t ", ',')); }, {}},
      {"scoped split",
       [] { return Parts(TP::SplitScoped("a, (b, c), {d, e}, f<g, h>", ',')); },
       {"a", "(b, c)", "{d, e}", "f<g, h>"}},
      {"comma inside quotes",
       [] { return Parts(TP::SplitScoped(R"("a,b",c)", ',')); },
       {R"("a,b")", "c"}},
      {"maxCount 2", [] { return Parts(TP::SplitScoped("a,b,c", ',', 2)); }, {"a", "b,c"}},
      {"maxCount 1", [] { return Parts(TP::SplitScoped("a,b,c", ',', 1)); }, {"a,b,c"}},
      {"single part untrimmed", [] { return Parts(TP::SplitScoped("  a  ", ',')); }, {"  a  "}},
      {"parts trimmed", [] { return Parts(TP::SplitScoped(" a , b ", ',')); }, {"a", "b"}},
      {"empty part kept", [] { return Parts(TP::SplitScoped("a,,b", ',')); }, {"a", "", "b"}},
      {"enclosed list", [] { return Parts(TP::SplitScoped("(1, 2)", ',')); }, {"(1, 2)"}},
      {"enclosed list reduced",
       [] { return Parts(TP::SplitScoped("(1, 2)", ',', true)); },
       {"1", "2"}},
      {"escaped opener",
       [] { return Parts(TP::SplitScoped(R"(a\(b, c)", ',')); },
       {R"(a\(b)", "c"}},
      {"separator never escaped",
       [] { return Parts(TP::SplitScoped(R"(a\,b)", ',')); },
       {R"(a\)", "b"}},
      {"closer without opener", [] { return Parts(TP::SplitScoped("a), b", ',')); }, {"a), b"}},
      {"split at a closer", [] { return Parts(TP::SplitScoped("a(b)c,d", ')')); }, {"a(b", "c,d"}},
      {"first scoped part",
       [] { return Text(TP::SplitScopedFirst("f(x, y), z", ',')); },
       {"f(x, y)"}},
      {"first part without separator",
       [] { return Text(TP::SplitScopedFirst(" abc ", ',')); },
       {" abc "}},
      {"first part ignoring scopes", [] { return Text(TP::SplitFirst("a(b,c)", ',')); }, {"a(b"}},
      {"unescape quotes",
       [] { return Text(TP::UnescapeText(R"(say \"hi\")", '"')); },
       {R"(say "hi")"}},
      {"other escapes stay", [] { return Text(TP::UnescapeText(R"(a\b)", '"')); }, {R"(a\b)"}},
      {"reverse items", [] { return Text(TP::ReverseItems("a.b.c", '.')); }, {"c.b.a"}},
      {"reverse with empty item", [] { return Text(TP::ReverseItems("a.", '.')); }, {".a"}},
      {"reverse empty", [] { return Text(TP::ReverseItems("", '.')); }, {""}},
  };
  for (const Example& example : examples) {
    SCOPED_TRACE(example.what);
    EXPECT_EQ(example.run(), example.expected);
  }
}

// ---- Scope tracking ------------------------------------------------------------

TEST(ScopedSplitTest, EscapesTogglesAndUnbalancedScopersAtTheEdges) {
  struct Case {
    const char* input;
    char splitChar;
    Result expected;
  };
  const std::vector<Case> cases = {
      {R"(a\\(b, c)", ',', {R"(a\\(b)", "c"}},     // a doubled backslash still escapes
      {"a), (b, c", ',', {"a), (b", "c"}},         // back at 0 after going below it
      {R"("a"b"c",d)", ',', {R"("a"b"c")", "d"}},  // the toggle flips at every quote
      {R"(a\"b,c)", ',', {R"(a\"b)", "c"}},        // an escaped quote opens nothing
      {"<a,b>,[c,d],{e,f}", ',', {"<a,b>", "[c,d]", "{e,f}"}},
      {"a,", ',', {"a", ""}},
      {",", ',', {"", ""}},
      {"((a,b)", ',', {"((a,b)"}},  // never closed: no split
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Parts(TP::SplitScoped(c.input, c.splitChar)), c.expected);
  }
}

TEST(ScopedSplitTest, CharacterOfSeveralPairsUpdatesEachOfThem) {
  // '(' opens both pairs; each pair closes with its own character.
  const std::string_view left = "((";
  const std::string_view right = ")]";
  struct Case {
    const char* input;
    Result expected;
  };
  for (const Case& c : std::vector<Case>{{"(a,b],c", {"(a,b],c"}},
                                         {"(a,b)],c", {"(a,b)]", "c"}},
                                         {"x,(a)],c", {"x", "(a)]", "c"}}}) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Parts(TP::SplitScoped(c.input, ',', left, right)), c.expected);
  }
  // The double quote closes the pair '<' ... '"' and toggles its own pair:
  // each quote moves both, so the first pair goes below 0 and nothing splits.
  const std::string_view angleOrQuote = R"(<")";
  EXPECT_EQ(Parts(TP::SplitScoped(R"("a",b)", ',', angleOrQuote, std::string_view(R"("")"))),
            (Result{R"("a",b)"}));
  EXPECT_EQ(Parts(TP::SplitScoped(R"("a",b)", ',', angleOrQuote, std::string_view(R"(>")"))),
            (Result{R"("a")", "b"}));
}

TEST(ScopedSplitTest, SplitPointsAreLazyAndRescannedPerEnumeration) {
  std::string text = "a,(b,c),d,e";
  const auto points =
      TP::GetScopedSplitPoints(text, ',', TP::DefaultLeftScopers, TP::DefaultRightScopers);
  EXPECT_EQ(Positions(points), (std::vector<std::int32_t>{1, 7, 9}));

  auto it = points.begin();
  ASSERT_EQ(*it, 1);
  text[9] = 'x';  // the scan has not reached position 9 yet, so it sees the change
  ++it;
  EXPECT_EQ(*it, 7);
  ++it;
  EXPECT_TRUE(it == points.end());

  EXPECT_EQ(Positions(points), (std::vector<std::int32_t>{1, 7})) << "a new enumeration scans anew";
}

TEST(ScopedSplitTest, SplitPointsKeepTemporaryScoperLists) {
  const auto points =
      TP::GetScopedSplitPoints("a,(b,c),d", ',', AsArraySingle('('), AsArraySingle(')'));
  EXPECT_EQ(Positions(points), (std::vector<std::int32_t>{1, 7}));
}

TEST(ScopedSplitTest, CanSplitScoped) {
  struct Case {
    const char* input;
    bool expected;
  };
  for (const Case& c : std::vector<Case>{
           {"a,b", true}, {"(a,b)", false}, {"", false}, {"a), b", false}, {R"(a\,b)", true}}) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(TP::CanSplitScoped(c.input, ','), c.expected);
  }
  EXPECT_TRUE(TP::CanSplitScoped("<a,b>", ',', '(', ')')) << "only the given pair scopes";
  EXPECT_FALSE(TP::CanSplitScoped("(a,b)", ',', '(', ')'));
}

// ---- One template, every kind of list ----------------------------------------------

template <typename Lists>
class ScoperListKindsTest : public testing::Test {};

struct ArraySingleLists {
  static auto Left() { return AsArraySingle('['); }
  static auto Right() { return AsArraySingle(']'); }
};
struct StdArrayLists {
  static std::array<char, 1> Left() { return {'['}; }
  static std::array<char, 1> Right() { return {']'}; }
};
struct StringContainerLists {
  static Containers::StringContainer Left() { return AsIReadOnlyList("["); }
  static Containers::StringContainer Right() { return AsIReadOnlyList("]"); }
};
using ListKinds = testing::Types<ArraySingleLists, StdArrayLists, StringContainerLists>;
TYPED_TEST_SUITE(ScoperListKindsTest, ListKinds);

TYPED_TEST(ScoperListKindsTest, EveryOperationTakesTheList) {
  const auto left = TypeParam::Left();
  const auto right = TypeParam::Right();
  EXPECT_EQ(TP::ReduceScope("[[a]]", left, right), "a");
  EXPECT_EQ(TP::ReduceScope("((a))", left, right), "((a))");
  EXPECT_EQ(Parts(TP::SplitScoped("a,[b,c],(d,e)", ',', left, right)),
            (Result{"a", "[b,c]", "(d", "e)"}));
  EXPECT_EQ(Parts(TP::SplitScoped("a,[b,c],d", ',', left, right, 2)), (Result{"a", "[b,c],d"}));
  EXPECT_EQ(TP::SplitScopedFirst("[a,b],c", ',', left, right), "[a,b]");
  EXPECT_TRUE(TP::CanSplitScoped("[a],b", ',', left, right));
  EXPECT_EQ(Positions(TP::GetScopedSplitPoints("[a,b],c", ',', left, right)),
            (std::vector<std::int32_t>{5}));
}

TEST(TextProcessingTest, ListsOfManyPairsIncludingBeyondTheInlineCapacity) {
  // Ten pairs: the scanner keeps them beyond its inline storage.
  const std::string_view left = "abcdefghi(";
  const std::string_view right = "ABCDEFGHI)";
  EXPECT_EQ(Parts(TP::SplitScoped("x,(y,z),iw,qI,v", ',', left, right)),
            (Result{"x", "(y,z)", "iw,qI", "v"}));
  EXPECT_EQ(TP::ReduceScope("i(a)I", left, right), "a");
}

TEST(UnescapeTextTest, EachCharacterPassWorksOnThePreviousResult) {
  struct Case {
    const char* input;
    std::string_view escapeChars;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {R"(\"a\')", R"("')", R"("a')"}, {R"(\\")", R"(\")", R"(")"},  // \\ -> \, then \" -> "
      {R"(\\")", R"("\)", R"(\")"},  // \" -> " first leaves a lone \ before it
      {R"(\\\)", R"(\)", R"(\\)"},   // left to right, without overlap
      {R"(end\)", R"(")", R"(end\)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(TP::UnescapeText(c.input, c.escapeChars), c.expected);
  }
}

// ---- Failures ------------------------------------------------------------------

TEST(TextProcessingTest, UnequalScoperListsFailWhereTheScanStarts) {
  const std::string_view two = "([";
  const std::string_view three = ")]}";
  const char* message = "There must be an equal number of corresponding left and right scopers";
  try {
    TP::ReduceScope("abc", two, three);
    FAIL() << "ReduceScope accepted unequal lists";
  } catch (const Platform::ArgumentException& error) {
    EXPECT_STREQ(error.what(), message);
  }
  EXPECT_THROW(TP::ReduceScope("   ", two, three), Platform::ArgumentException)
      << "ReduceScope checks before anything else";
  EXPECT_THROW(TP::SplitScoped("a,b", ',', two, three), Platform::ArgumentException);
  EXPECT_THROW(TP::SplitScopedFirst("a,b", ',', two, three), Platform::ArgumentException);
  EXPECT_THROW(TP::CanSplitScoped("a,b", ',', two, three), Platform::ArgumentException);
  EXPECT_THROW(TP::SplitScoped("a", ',', two, three, true), Platform::ArgumentException)
      << "the automatic reduction raises it at once";

  EXPECT_TRUE(TP::SplitScoped("   ", ',', two, three).empty()) << "a blank text is never scanned";
  const auto points = TP::GetScopedSplitPoints("a,b", ',', two, three);  // nothing happens yet
  EXPECT_THROW(points.begin(), Platform::ArgumentException);
}

TEST(TextProcessingTest, LoneToggleCharacterIsOutOfRange) {
  for (const char* input : {R"(")", R"(  "  )", R"(""")", R"(" " ")"}) {
    SCOPED_TRACE(input);
    EXPECT_THROW(TP::ReduceScope(input), Platform::ArgumentOutOfRangeException);
  }
  EXPECT_EQ(TP::ReduceScope(R"("")"), "");
  EXPECT_EQ(TP::ReduceScope(R"("""")"), "");
}

// ---- Deep nesting and allocation ------------------------------------------------------

std::string Nested(std::string_view open, std::string_view core, std::string_view close,
                   int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += core;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

TEST(ReduceScopeTest, DeepNestingNeitherOverflowsNorGoesQuadratic) {
  struct Case {
    std::string input;
    std::int32_t maxReduction;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {Nested("(", "a", ")", 100000), -1, "a"},
      {Nested("(", "(a)(b)", ")", 100000), -1, "(a)(b)"},
      {Nested("<(", "a", ")>", 50000), -1, "a"},
      {Nested("( ", "x", " )", 40000), -1, " x "},
      {Nested("(", "a", ")", 100000), 99998, "((a))"},
      {Nested("(", "a)(b", ")", 20), -1, "(a)(b)"},
      {Nested("(", "a", ")", 20) + ")", -1, Nested("(", "a", ")", 20) + ")"},
      {std::string(100000, '"'), -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.substr(0, 24) + "... of " + std::to_string(c.input.size()));
    EXPECT_EQ(TP::ReduceScope(c.input, c.maxReduction), c.expected);
  }
  EXPECT_THROW(TP::ReduceScope(std::string(100001, '"')), Platform::ArgumentOutOfRangeException);
}

TEST(TextProcessingTest, SingleScanOperationsAllocateNothing) {
  const std::string text = "<a, b>, (c, d), \"e, f\", {g}";
  Platform::Testing::AllocationProbe probe;
  EXPECT_EQ(TP::ReduceScope("((a))", '(', ')'), "a");
  EXPECT_EQ(TP::ReduceScope("((a))"), "a");
  EXPECT_TRUE(TP::CanSplitScoped(text, ',', '(', ')'));
  EXPECT_TRUE(TP::CanSplitScoped(text, ','));
  EXPECT_EQ(TP::SplitScopedFirst(text, ',', '<', '>'), "<a, b>");
  EXPECT_EQ(TP::SplitScopedFirst(text, ','), "<a, b>");
  EXPECT_EQ(TP::SplitFirst(text, ','), "<a");
  for (std::int32_t position :
       TP::GetScopedSplitPoints(text, ',', AsArraySingle('('), AsArraySingle(')'))) {
    EXPECT_GT(position, 0);
  }
  EXPECT_EQ(probe.Allocations(), 0u);
}

TEST(TextProcessingTest, SplitScopedAllocatesOnlyItsResult) {
  const std::string text = "a, (b, c), d";
  Platform::Testing::AllocationProbe probe;
  const auto parts = TP::SplitScoped(text, ',', '(', ')');
  EXPECT_EQ(parts.size(), 3u);
  EXPECT_LE(probe.Allocations(), 3u) << "the growing vector of parts, nothing per part";
}

}  // namespace
}  // namespace UnitTest
