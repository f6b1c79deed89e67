/*
 * Registers two small enumerations, one signed and plain, one unsigned with flags, and checks
 * parsing and text forms against them. Each test calls the registration helper first, since the
 * type lookups and boxing depend on it, so the tests can run alone or in any order.
 */
#include "clientcore/platform/types/enums.h"

#include <gtest/gtest.h>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/registration.h"

namespace Platform::Types {
namespace {

// Crimson repeats the value of Red, so 0 has two names to parse but one to print.
enum class Colour : int { Red = 0, Green = 1, Blue = 2, Crimson = 0 };
enum class Access : std::uint16_t { None = 0, Read = 1, Write = 2, ReadWrite = 3, Run = 4 };

void RegisterEnums() {
  // A function-local static is initialised once, so repeated calls do not register the types
  // again.
  static bool done = [] {
    AssemblyBuilder game("EnumsTest.Game");
    game.Enum<Colour>("Game.Colour")
        .Value("Red", Colour::Red)
        .Value("Green", Colour::Green)
        .Value("Blue", Colour::Blue)
        .Value("Crimson", Colour::Crimson);
    game.Enum<Access>("Game.Access")
        .Value("None", Access::None)
        .Value("Read", Access::Read)
        .Value("Write", Access::Write)
        .Value("ReadWrite", Access::ReadWrite)
        .Value("Run", Access::Run)
        .Flags();
    return true;
  }();
  (void)done;
}

// Names combine with bitwise or even without the flags mark: "Green, Blue" gives 3, which is no
// member of Colour.
TEST(EnumParseTest, NamesNumbersAndCombinations) {
  RegisterEnums();
  struct Case {
    std::string_view text;
    int expected;
  } colours[] = {{"Green", 1}, {"  Blue ", 2}, {"Green, Blue", 3}, {"7", 7},
                 {"-1", -1},   {" +2", 2},     {"Crimson", 0}};
  for (const Case& c : colours) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(int(Unbox<Colour>(EnumParse(TypeOf<Colour>(), c.text))), c.expected);
  }
  EXPECT_EQ(Unbox<Access>(EnumParse(TypeOf<Access>(), "Read,Run")), Access(5));
}

TEST(EnumParseTest, FailuresAreArgumentErrors) {
  RegisterEnums();
  // "Red," and "Red,,Blue" contain an empty name, and "-x" starts like a number but ends up in the
  // name lookup.
  for (std::string_view text : {"green", "Purple", "Red,", "", "  ", "Red,,Blue", "-x"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(EnumParse(TypeOf<Colour>(), text), ArgumentException);
  }
  try {
    EnumParse(TypeOf<Colour>(), "green");
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Requested value 'green' was not found.");
  }
  // 70000 exceeds the 16-bit maximum of 65535, and an unsigned type takes no negative number.
  EXPECT_THROW(EnumParse(TypeOf<Access>(), "70000"), OverflowException);
  EXPECT_THROW(EnumParse(TypeOf<Access>(), "-1"), OverflowException);
  EXPECT_THROW(EnumParse(TypeOf<Colour>(), "99999999999"), OverflowException);
}

TEST(EnumTextTest, MemberNamesOrNumbers) {
  RegisterEnums();
  struct Case {
    BoxedValue value;
    std::string_view text;
  } cases[] = {
      {Box(Colour::Blue), "Blue"},
      {Box(Colour(0)), "Red"},
      {Box(Colour(9)), "9"},
      {Box(Colour(-4)), "-4"},
      {Box(Access(5)), "Read, Run"},
      {Box(Access(3)), "ReadWrite"},
      {Box(Access(7)), "ReadWrite, Run"},
      {Box(Access(0)), "None"},
      {Box(Access(8)), "8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Goes through the boxed value's own ToString, so this also covers its use of the enumeration
    // text form.
    EXPECT_EQ(c.value.ToString(), c.text);
  }
}

}  // namespace
}  // namespace Platform::Types
