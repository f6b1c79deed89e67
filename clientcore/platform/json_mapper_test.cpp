/*
 * Checks the mapper by exact comparison: ToJson output is matched character for character, and
 * FromJson results are matched by member values or by the full error message. The small records
 * below are registered with Boost.Describe, which lets the mapper list their members, and their
 * unusual defaults show whether reading left a member alone. The JsonWrite tests cover output, and
 * the JsonRead tests cover input, round trips, limits and error positions. ExpectFormatError is
 * the shared check for refused input, and the tables of cases use SCOPED_TRACE to tell which row
 * failed.
 */
#include "clientcore/platform/json_mapper.h"
#include "clientcore/platform/testing/throws.h"

#include <cmath>
#include <cstring>
#include <random>

#include <gtest/gtest.h>
#include <boost/describe.hpp>

namespace Platform::Json {
namespace {

// The gap before Phone makes its number differ from its position, so writing 3 shows that the
// underlying value is used and not an index.
enum class Target : std::int32_t { Web = 0, Desktop = 1, Phone = 3 };
BOOST_DESCRIBE_ENUM(Target, Web, Desktop, Phone)

enum class Plain : std::uint8_t { A = 1, B = 2 };

struct Item {
  std::string name;
  int priority = 0;
  std::vector<std::string> tags;
  bool flag = false;
};
BOOST_DESCRIBE_STRUCT(Item, (), (name, priority, tags, flag))

struct Catalogue {
  int depth = 0;
  std::vector<Item> items;
  std::string secret;
};
BOOST_DESCRIBE_STRUCT(Catalogue, (), (depth, items, secret))

struct Versioned {
  std::string bundleName;
  // The -1 defaults here and in size let a test tell a member that was absent from the text from
  // one that was set to zero.
  std::int32_t version = -1;
  std::uint32_t crc = 0;
  std::int64_t size = -1;
  // An empty optional is written as null, and it stays empty when the member is absent from the
  // text.
  std::optional<std::vector<std::string>> extra;
};
BOOST_DESCRIBE_STRUCT(Versioned, (), (bundleName, version, crc, size, extra))

struct Table {
  // Starts with three entries so that a read can show whether the map is replaced or merged.
  OrderedMap<std::string, std::string> urls{{"Web", ""}, {"Desktop", ""}, {"Phone", ""}};
  Target target = Target::Desktop;
  bool fromOutput = false;
};
BOOST_DESCRIBE_STRUCT(Table, (), (urls, target, fromOutput))

struct Settings {
  std::string suffix = "bundle";
  bool useCache = true;
  int threads = 1;
  int retries = 2;
};
BOOST_DESCRIBE_STRUCT(Settings, (), (suffix, useCache, threads, retries))

struct Outer {
  // Each of the four values differs from the defaults in Settings itself. A reader that built a
  // fresh Settings instead of filling this one would give "bundle", true, 1 and 2 for the absent
  // members.
  Settings settings{"custom", false, 7, 9};
  int other = 5;
};
BOOST_DESCRIBE_STRUCT(Outer, (), (settings, other))

struct NumberFields {
  std::int8_t i8 = 0;
  std::uint8_t u8 = 0;
  std::int16_t i16 = 0;
  std::uint16_t u16 = 0;
  std::int32_t i32 = 0;
  std::uint32_t u32 = 0;
  std::int64_t i64 = 0;
  std::uint64_t u64 = 0;
  float f = 0;
  double d = 0;
  // Plain is not described, so there are no names to look up: it reads as a bare 8-bit unsigned
  // integer, and even "A" is refused.
  Plain plain = Plain::A;
};
BOOST_DESCRIBE_STRUCT(NumberFields, (), (i8, u8, i16, u16, i32, u32, i64, u64, f, d, plain))

struct Containers {
  // The length is part of the type, so the JSON array must have exactly three elements; two are
  // refused.
  std::array<int, 3> triple{1, 2, 3};
  std::map<std::string, int> sorted;
  std::vector<std::optional<int>> holes;
  // std::vector<bool> hands out proxy objects instead of bool references, so code that works on
  // elements by reference cannot treat it like other vectors.
  std::vector<bool> bits;
};
BOOST_DESCRIBE_STRUCT(Containers, (), (triple, sorted, holes, bits))

struct Base {
  int id = 0;
};
BOOST_DESCRIBE_STRUCT(Base, (), (id))
struct Derived : Base {
  std::string label;
};
// Naming Base in the second argument is what makes id reachable from Derived; the last list holds
// just the members that Derived declares.
BOOST_DESCRIBE_STRUCT(Derived, (Base), (label))

// Expects `action` to throw FormatException with exactly `message`.
template <class F>
void ExpectFormatError(F&& action, const std::string& message) {
  // EXPECT_TRUE records a failure without leaving the test, so a loop over cases goes on to the
  // next row.
  EXPECT_TRUE(Testing::ThrowsWithMessage<FormatException>(std::forward<F>(action), message));
}

TEST(JsonWrite, RecordMembersInDeclarationOrderWithoutWhiteSpace) {
  Catalogue catalogue;
  catalogue.depth = 2;
  catalogue.items = {{"ui", 3, {"a", "b"}, true}, {"core", -1, {}, false}};
  EXPECT_EQ(ToJson(catalogue),
            R"({"depth":2,"items":[{"name":"ui","priority":3,"tags":["a","b"],"flag":true},)"
            R"({"name":"core","priority":-1,"tags":[],"flag":false}],"secret":""})");
}

TEST(JsonWrite, MapsKeepInsertionOrderEnumsAreNumbers) {
  Table table;
  // "Phone" is already a key, so assigning keeps its third place, while the new key "Extra" goes
  // to the end.
  table.urls["Phone"] = "http://cdn/phone";
  table.urls.InsertOrAssign("Extra", "x");
  table.target = Target::Phone;
  EXPECT_EQ(ToJson(table),
            R"({"urls":{"Web":"","Desktop":"","Phone":"http://cdn/phone","Extra":"x"},)"
            R"("target":3,"fromOutput":false})");
}

TEST(JsonWrite, EmptyOptionalIsNullAndBaseMembersComeFirst) {
  EXPECT_EQ(ToJson(Versioned{}),
            R"({"bundleName":"","version":-1,"crc":0,"size":-1,"extra":null})");
  Derived derived;
  derived.id = 4;
  derived.label = "x";
  EXPECT_EQ(ToJson(derived), R"({"id":4,"label":"x"})");
}

TEST(JsonWrite, ContainersAndTopLevelLists) {
  Containers containers;
  // std::map sorts by key: "b" is inserted first here yet comes out after "a", unlike in
  // OrderedMap.
  containers.sorted = {{"b", 2}, {"a", 1}};
  containers.holes = {1, std::nullopt};
  containers.bits = {true, false};
  EXPECT_EQ(ToJson(containers),
            R"({"triple":[1,2,3],"sorted":{"a":1,"b":2},"holes":[1,null],"bits":[true,false]})");
  EXPECT_EQ(ToJson(std::vector<Versioned>{{"a", 1, 2, 3, std::vector<std::string>{"x"}}}),
            R"([{"bundleName":"a","version":1,"crc":2,"size":3,"extra":["x"]}])");
}

TEST(JsonWrite, FloatingPointIsShortestRoundTripWithAFraction) {
  struct Case {
    double value;
    const char* expected;
  };
  // Doubles stay in plain notation from 0.0001 up to 1e14 in these rows, and turn to an exponent
  // of at least two digits at 0.00001 and 1e15. Whole numbers keep a ".0", and negative zero keeps
  // its sign. JSON has no literal for NaN or the infinities, so they are written as quoted
  // strings.
  const Case cases[] = {
      {1.0, "1.0"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {1e14, "100000000000000.0"},
      {1e15, "1E+15"},
      {1.5e300, "1.5E+300"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {-0.0, "-0.0"},
      {0.30000000000000004, "0.30000000000000004"},
      {std::nan(""), "\"NaN\""},
      {HUGE_VAL, "\"Infinity\""},
      {-HUGE_VAL, "\"-Infinity\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(ToJson(c.value), c.expected);
  }
  // A float must be formatted as a float: widened to double first, 0.1f would come out as
  // 0.10000000149011612.
  EXPECT_EQ(ToJson(0.1f), "0.1");
  // Floats turn to an exponent earlier than doubles: the eight digits of 16777216 already need
  // one, while the seven of 1234567 do not.
  EXPECT_EQ(ToJson(16777216.0f), "1.6777216E+07");
  EXPECT_EQ(ToJson(1234567.0f), "1234567.0");
  EXPECT_EQ(ToJson(3.4028235e38f), "3.4028235E+38");
}

TEST(JsonWrite, StringEscapes) {
  struct Case {
    std::string value;
    std::string expected;
  };
  // The control-byte row passes its length of 3 because a plain literal would end at the NUL.
  // U+0085, U+2028 and U+2029 are escaped although other non-ASCII text is copied. In the last row
  // the lone FF and the cut-off pair E4 B8 each become one U+FFFD (EF BF BD); its literals are
  // split because a "b" directly after \xFF would be read as another hex digit.
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"q\"b\\s/", R"("q\"b\\s/")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\x01\x1f\0", 3), R"("\u0001\u001f\u0000")"},
      {"caf\xC3\xA9 \xE4\xB8\xAD", "\"caf\xC3\xA9 \xE4\xB8\xAD\""},
      {"\xC2\x85\xE2\x80\xA8\xE2\x80\xA9", R"("\u0085\u2028\u2029")"},
      {"a\xFF"
       "b\xE4\xB8",
       "\"a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(ToJson(c.value), c.expected);
  }
}

TEST(JsonRead, MissingOrNullMembersKeepDefaultsUnknownOnesAreIgnored) {
  // The unknown member holds an array with an object inside, so ignoring it means skipping a whole
  // nested value before "retries" can be reached.
  const auto settings =
      FromJson<Settings>(R"({"suffix":"ab","unknown":[1,{"x":2}],"retries":null})");
  EXPECT_EQ(settings.suffix, "ab");
  EXPECT_TRUE(settings.useCache);
  EXPECT_EQ(settings.threads, 1);
  EXPECT_EQ(settings.retries, 2);

  const auto versioned = FromJson<Versioned>(R"({"bundleName":"ui","crc":4294967295})");
  EXPECT_EQ(versioned.version, -1);
  EXPECT_EQ(versioned.size, -1);
  // 4294967295 is the largest 32-bit unsigned value and would not fit a signed 32-bit integer on
  // the way.
  EXPECT_EQ(versioned.crc, 4294967295u);
  EXPECT_FALSE(versioned.extra.has_value());
}

TEST(JsonRead, NestedRecordsKeepTheirOwnDefaults) {
  // Only threads changes, from 7 to 3; the rest keeps what Outer set, not what Settings declares.
  const auto outer = FromJson<Outer>(R"({"settings":{"threads":3}})");
  EXPECT_EQ(outer.settings.suffix, "custom");
  EXPECT_FALSE(outer.settings.useCache);
  EXPECT_EQ(outer.settings.threads, 3);
  EXPECT_EQ(outer.settings.retries, 9);
  EXPECT_EQ(outer.other, 5);
}

TEST(JsonRead, ListsAndMapsAreReplacedMapsKeepTextOrder) {
  const auto table = FromJson<Table>(R"({"urls":{"Phone":"p","Web":"w"},"target":0})");
  // Copied to a vector so that the comparison depends on order. "Desktop" is gone, which shows
  // that the default entries were dropped before reading.
  std::vector<std::pair<std::string, std::string>> entries(table.urls.begin(), table.urls.end());
  EXPECT_EQ(entries,
            (std::vector<std::pair<std::string, std::string>>{{"Phone", "p"}, {"Web", "w"}}));
  EXPECT_EQ(table.target, Target::Web);

  // When a key is repeated, the last value wins: "a" is first "1" and ends as "3".
  const auto duplicate = FromJson<Table>(R"({"urls":{"a":"1","b":"2","a":"3"}})");
  ASSERT_NE(duplicate.urls.Find("a"), nullptr);
  EXPECT_EQ(*duplicate.urls.Find("a"), "3");
}

TEST(JsonRead, DefaultRecordsRoundTrip) {
  const Table table = FromJson<Table>(ToJson(Table{}));
  EXPECT_EQ(table.urls, Table{}.urls);
  EXPECT_EQ(table.target, Target::Desktop);

  Catalogue catalogue;
  catalogue.items = {{"a", 1, {"x"}, true}, {"b", 2, {}, false}};
  // Catalogue declares no operator==, so the two are compared through their JSON text.
  EXPECT_EQ(ToJson(FromJson<Catalogue>(ToJson(catalogue))), ToJson(catalogue));

  Containers containers;
  containers.sorted = {{"k", 1}};
  containers.holes = {std::nullopt, 4};
  containers.bits = {false, true};
  EXPECT_EQ(ToJson(FromJson<Containers>(ToJson(containers))), ToJson(containers));
}

TEST(JsonRead, TopLevelArrayOfRecords) {
  const auto states = FromJson<std::vector<Versioned>>(
      R"([{"bundleName":"a","version":3,"extra":["d"]},{"bundleName":"b","size":10}])");
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0].version, 3);
  EXPECT_EQ(states[0].extra, std::vector<std::string>{"d"});
  EXPECT_EQ(states[1].size, 10);
  // The second element names no version and has -1, not the 3 of the element before it: nothing
  // carries over between elements.
  EXPECT_EQ(states[1].version, -1);
}

TEST(JsonRead, EnumsFromNumbersOrDescribedNames) {
  // Names match with case: "Phone" gives 3, while "phone" is refused below.
  EXPECT_EQ(FromJson<Table>(R"({"target":"Phone"})").target, Target::Phone);
  // A number need not name an enumerator: it is kept as it is.
  EXPECT_EQ(static_cast<int>(FromJson<Table>(R"({"target":42})").target), 42);
  ExpectFormatError([] { FromJson<Table>(R"({"target":"phone"})"); },
                    "JSON member 'target': expected an enumerator name or number, got a string.");
  // The range comes from the underlying type, std::uint8_t, so 256 is one too many even though no
  // enumerator is near it.
  ExpectFormatError([] { FromJson<NumberFields>(R"({"plain":256})"); },
                    "JSON member 'plain': 256 is out of range for an 8-bit unsigned integer.");
  ExpectFormatError([] { FromJson<NumberFields>(R"({"plain":"A"})"); },
                    "JSON member 'plain': expected an integer, got a string.");
}

TEST(JsonRead, IntegerRangesAndForms) {
  struct Case {
    const char* json;
    const char* error;  // nullptr: reads fine
  };
  // What counts is the value, not its spelling: 3.0 and 1e2 are whole numbers and are accepted,
  // 1.5 is not. The range rows go one step past a limit, such as 128 for i8. 18446744073709551616
  // is 2^64, beyond every 64-bit integer, so its message shows it in the form of a double.
  const Case cases[] = {
      {R"({"i8":-128,"u8":255,"i16":-32768,"u16":65535})", nullptr},
      {R"({"i32":-2147483648,"u32":4294967295})", nullptr},
      {R"({"i64":-9223372036854775808,"u64":18446744073709551615})", nullptr},
      {R"({"i32":3.0,"u8":1e2})", nullptr},
      {R"({"i8":128})", "JSON member 'i8': 128 is out of range for an 8-bit signed integer."},
      {R"({"u8":-1})", "JSON member 'u8': -1 is out of range for an 8-bit unsigned integer."},
      {R"({"u32":4294967296})",
       "JSON member 'u32': 4294967296 is out of range for a 32-bit unsigned integer."},
      {R"({"i32":2147483648})",
       "JSON member 'i32': 2147483648 is out of range for a 32-bit signed integer."},
      {R"({"i64":9223372036854775808})",
       "JSON member 'i64': 9223372036854775808 is out of range for a 64-bit signed integer."},
      {R"({"u64":18446744073709551616})",
       "JSON member 'u64': 1.8446744073709552E+19 is out of range for a 64-bit unsigned integer."},
      {R"({"i32":1.5})", "JSON member 'i32': expected an integer, got a number."},
      {R"({"i32":"1"})", "JSON member 'i32': expected an integer, got a string."},
      {R"({"f":1e39})", "JSON member 'f': 1E+39 is out of range for a float."},
      {R"({"d":true})", "JSON member 'd': expected a number, got a boolean."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    if (c.error == nullptr) {
      EXPECT_NO_THROW(FromJson<NumberFields>(c.json));
    } else {
      ExpectFormatError([&] { FromJson<NumberFields>(c.json); }, c.error);
    }
  }
  // The table above only proves that nothing is thrown; this checks that the extreme values arrive
  // without passing through a double, which would round the unsigned maximum.
  const auto limits =
      FromJson<NumberFields>(R"({"i64":-9223372036854775808,"u64":18446744073709551615,"u8":1e2})");
  EXPECT_EQ(limits.i64, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(limits.u64, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(limits.u8, 100);
}

TEST(JsonRead, FloatingPointValuesRoundTripExactly) {
  // The fixed seed gives the same sequence on each run, so a failure can be repeated.
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 20000; ++i) {
    // Random bit patterns reach very large, very small and negative numbers alike, which random
    // values from a plain range would rarely do.
    const std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    // NaN and the infinities are written as strings and are checked after the loop; a NaN would
    // also not have to keep its bits.
    if (!std::isfinite(value)) continue;
    const double back = FromJson<double>(ToJson(value));
    // Comparing bytes tells -0.0 from 0.0, which == treats as equal.
    ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0)
        << ToJson(value) << " " << std::hexfloat << back << " " << value;
    const auto single = static_cast<float>(i) / 7.0f;
    ASSERT_EQ(FromJson<float>(ToJson(single)), single) << ToJson(single);
  }
  EXPECT_TRUE(std::isnan(FromJson<double>(R"("NaN")")));
  EXPECT_EQ(FromJson<double>(R"("-Infinity")"), -HUGE_VAL);
  // Too small is not an error: 1e-50 lies far below the smallest float and rounds to zero, whereas
  // 1e39 is refused as out of range.
  EXPECT_EQ(FromJson<float>("1e-50"), 0.0f);
}

// The shortest text of the largest float is a double above it, which must
// still read back as that float.
TEST(JsonRead, FloatLimitsRoundTrip) {
  constexpr float kMax = std::numeric_limits<float>::max();
  // Covers both ends of the range: the largest float, its negative and its lower neighbour, then
  // the smallest normal and the smallest subnormal float.
  const float cases[] = {kMax, -kMax, std::nextafter(kMax, 0.0f), std::numeric_limits<float>::min(),
                         std::numeric_limits<float>::denorm_min()};
  for (const float value : cases) {
    SCOPED_TRACE(ToJson(value));
    EXPECT_EQ(FromJson<float>(ToJson(value)), value);
  }
  EXPECT_EQ(ToJson(kMax), "3.4028235E+38");
  EXPECT_EQ(FromJson<float>("3.4028235677973362e38"), kMax);  // just below the midpoint to infinity
  // This is the midpoint itself, where rounding to even would give infinity, so it is refused.
  ExpectFormatError([] { FromJson<float>("3.4028235677973366e38"); },
                    "JSON value: 3.4028235677973366E+38 is out of range for a float.");
}

TEST(JsonRead, WrongTypesNameTheMemberPath) {
  struct Case {
    const char* json;
    const char* error;
  };
  // A path joins member names with dots and puts zero-based indexes in brackets. In the third row
  // the first item reads well and the second has the bad priority, hence items[1].priority. An
  // error at the root has no path, so the message says "JSON value".
  const Case cases[] = {
      {R"([])", "JSON value: expected an object, got an array."},
      {R"({"items":{}})", "JSON member 'items': expected an array, got an object."},
      {R"({"items":[{"name":"a"},{"priority":"high"}]})",
       "JSON member 'items[1].priority': expected an integer, got a string."},
      {R"({"items":[{"tags":["a",7]}]})",
       "JSON member 'items[0].tags[1]': expected a string, got a number."},
      {R"({"items":[{"flag":1}]})",
       "JSON member 'items[0].flag': expected a boolean, got a number."},
      {R"({"items":[5]})", "JSON member 'items[0]': expected an object, got a number."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    ExpectFormatError([&] { FromJson<Catalogue>(c.json); }, c.error);
  }
  // A map key takes part in the path like a member name.
  ExpectFormatError([] { FromJson<Table>(R"({"urls":{"Web":1}})"); },
                    "JSON member 'urls.Web': expected a string, got a number.");
  ExpectFormatError([] { FromJson<Containers>(R"({"triple":[1,2]})"); },
                    "JSON member 'triple': expected an array of 3 elements, got 2.");
  // With a list at the root the path starts with the bracket, without a dot before it.
  ExpectFormatError([] { FromJson<std::vector<Versioned>>(R"([{"extra":[1]}])"); },
                    "JSON member '[0].extra[0]': expected a string, got a number.");
}

TEST(JsonRead, MalformedTextNamesThePosition) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"", "Malformed JSON at line 1, column 1 (offset 0): unexpected end of text."},
      {R"({"depth":1)", "Malformed JSON at line 1, column 11 (offset 10): unexpected end of text."},
      {"[1,2", "Malformed JSON at line 1, column 5 (offset 4): unexpected end of text."},
      {"{\n  \"depth\": 1}}",
       "Malformed JSON at line 2, column 14 (offset 15): unexpected text after the value."},
      {"{\"depth\": 1,}", "Malformed JSON at line 1, column 13 (offset 12): syntax error."},
      {"{\"secret\": \"a\xFF\"}", "Malformed JSON at line 1, column 14 (offset 13): syntax error."},
      {"{depth: 1}", "Malformed JSON at line 1, column 2 (offset 1): syntax error."},
      {std::string(100, '['), "Malformed JSON at line 1, column 65 (offset 64): nesting too deep."},
  };
  for (const auto& c : cases) {
    // Shortened so that the row of 100 brackets does not fill the trace.
    SCOPED_TRACE(c.text.substr(0, 20));
    ExpectFormatError([&] { FromJson<Catalogue>(c.text); }, c.error);
  }
}

TEST(JsonRead, NestingUpToTheLimitIsAccepted) {
  // Exactly kMaxDepth arrays inside each other are accepted; one more pair around them is refused.
  const std::string deepest = std::string(kMaxDepth, '[') + std::string(kMaxDepth, ']');
  EXPECT_NO_THROW(ParseDocument(deepest));
  const std::string tooDeep = "[" + deepest + "]";
  EXPECT_THROW(ParseDocument(tooDeep), FormatException);
}

TEST(JsonRead, LargeInputs) {
  // 1 << 20 is 1,048,576 characters.
  const std::string big(1 << 20, 'x');
  Catalogue catalogue;
  catalogue.secret = big;
  EXPECT_EQ(FromJson<Catalogue>(ToJson(catalogue)).secret, big);
  // A megabyte of unbalanced brackets or of garbage is an error, not a crash.
  EXPECT_THROW(FromJson<Catalogue>(std::string(1 << 20, '{')), FormatException);
  EXPECT_THROW(FromJson<Catalogue>(std::string(1 << 20, '\xFF')), FormatException);
}

TEST(JsonRead, ByteOrderMarkAndCommentsAreAccepted) {
  // The \n inside the literal ends the // comment; without it the rest of the object would belong
  // to the comment.
  const auto settings =
      FromJson<Settings>("\xEF\xBB\xBF{ // threads\n \"threads\": /* four */ 4 }");
  EXPECT_EQ(settings.threads, 4);
}

TEST(JsonRead, FromJsonIntoKeepsCurrentValues) {
  Settings settings;
  settings.suffix = "mine";
  // Reads into an object that already has values, so the absent suffix stays "mine" instead of
  // going back to the default "bundle".
  FromJsonInto(R"({"threads":6})", settings);
  EXPECT_EQ(settings.suffix, "mine");
  EXPECT_EQ(settings.threads, 6);
}

}  // namespace
}  // namespace Platform::Json
