#include "app/value_form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

#include "clientcore/platform/engine/headless_engine.h"
#include "clientcore/platform/engine/scene.h"
#include "clientcore/platform/engine_types/engine_types.h"
#include "clientcore/platform/engine_types/engine_values.h"
#include "clientcore/platform/types/array_object.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/decimal.h"
#include "clientcore/platform/types/registration.h"
#include "clientcore/platform/types/tuples.h"
#include "clientcore/platform/types/type_of.h"

namespace App {
namespace {

using namespace Platform::Types;

enum class Tint : int { Red = 1, Green = 2 };
enum class Access : unsigned { None = 0, Read = 1, Write = 2, Run = 4 };

class Glow : public Engine::Component {};

// The fixture's own types, registered once through the public API.
void RegisterFixtureTypes() {
  static const bool done = [] {
    Engine::RegisterEngineTypes();
    AssemblyBuilder game("ValueFormTest");
    game.Enum<Tint>("Game.Tint").Value("Red", Tint::Red).Value("Green", Tint::Green);
    game.Enum<Access>("Game.Access")
        .Value("None", Access::None)
        .Value("Read", Access::Read)
        .Value("Write", Access::Write)
        .Value("Run", Access::Run)
        .Flags();
    Engine::RegisterComponentType<Glow>(game, "Game.Fx.Glow");
    return true;
  }();
  (void)done;
}

class ValueFormTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterFixtureTypes(); }
};

struct Case {
  const char* label;
  BoxedValue value;
  std::string expected;
};

void ExpectForms(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(FormatValue(c.value), c.expected);
  }
}

TEST_F(ValueFormTest, Scalars) {
  ExpectForms({
      {"null", BoxedValue(), "null"},
      {"true", Box(true), "true"},
      {"false", Box(false), "false"},
      {"sbyte", Box(std::int8_t(-128)), "-128"},
      {"byte", Box(std::uint8_t(255)), "255"},
      {"short", Box(std::int16_t(-3)), "-3"},
      {"ushort", Box(std::uint16_t(65535)), "65535"},
      {"int", Box(-42), "-42"},
      {"uint", Box(4294967295u), "4294967295"},
      {"long", Box(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {"ulong", Box(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
      {"char", Box(u'x'), "x"},
      {"non-ASCII char", Box(u'\u00e9'), "\xC3\xA9"},
      {"decimal keeps its scale", Box(Decimal::Parse("1.50")), "1.50"},
      {"decimal without exponent", Box(Decimal::Parse("0.0001")), "0.0001"},
      {"negative decimal", Box(Decimal::Parse("-7.5")), "-7.5"},
  });
}

TEST_F(ValueFormTest, FloatingPointIsTheShortestTextThatReadsBack) {
  ExpectForms({
      {"float 0.1", Box(0.1f), "0.1"},
      {"double 0.1", Box(0.1), "0.1"},
      {"float third", Box(1.0f / 3.0f), "0.33333334"},
      {"whole float", Box(3.0f), "3"},
      {"large double", Box(1e21), "1e+21"},
      {"float max", Box(std::numeric_limits<float>::max()), "3.4028235e+38"},
      {"negative zero", Box(-0.0), "-0"},
      {"NaN", Box(std::nan("")), "NaN"},
      {"float NaN", Box(std::numeric_limits<float>::quiet_NaN()), "NaN"},
      {"Infinity", Box(std::numeric_limits<double>::infinity()), "Infinity"},
      {"-Infinity", Box(-std::numeric_limits<float>::infinity()), "-Infinity"},
  });
}

TEST_F(ValueFormTest, StringsAreQuotedWithJsonEscapes) {
  ExpectForms({
      {"plain", Box("hello"), "\"hello\""},
      {"empty", Box(""), "\"\""},
      {"quote and backslash", Box("a\"b\\c"), "\"a\\\"b\\\\c\""},
      {"control characters", Box("\b\f\n\r\t"), "\"\\b\\f\\n\\r\\t\""},
      {"other control", Box(std::string("\x01\x1f", 2)), "\"\\u0001\\u001f\""},
      {"UTF-8 passes", Box("\xC3\xA9t\xC3\xA9"), "\"\xC3\xA9t\xC3\xA9\""},
  });
}

TEST_F(ValueFormTest, EngineValueTypes) {
  ExpectForms({
      {"Vec2", Box(Engine::Vec2{1.5f, -2}), "(1.5, -2)"},
      {"Vec3", Box(Engine::Vec3{3, 5, 7}), "(3, 5, 7)"},
      {"Vec4", Box(Engine::Vec4{0.1f, 0, 0, 1}), "(0.1, 0, 0, 1)"},
      {"Rotation", Box(Engine::Rotation{}), "(0, 0, 0, 1)"},
      {"Rgba", Box(Engine::Rgba{1, 0.5f, 0, 1}), "(1, 0.5, 0, 1)"},
      {"Vec2i", Box(Engine::Vec2i{-1, 2}), "(-1, 2)"},
      {"Vec3i", Box(Engine::Vec3i{1, 2, 3}), "(1, 2, 3)"},
  });
}

TEST_F(ValueFormTest, Enumerations) {
  ExpectForms({
      {"member", Box(Tint::Green), "Green"},
      {"no member", Box(Tint(7)), "7"},
      {"negative no member", Box(Tint(-1)), "-1"},
      {"not flags: no combination", Box(Tint(3)), "3"},
      {"flags member", Box(Access::Write), "Write"},
      {"flags zero", Box(Access::None), "None"},
      {"flags combination in value order", Box(Access(6)), "Write, Run"},
      {"flags beyond the members", Box(Access(9)), "9"},
      {"engine hide flags",
       Box(Engine::HideFlags::HideInHierarchy | Engine::HideFlags::DontSaveInBuild),
       "HideInHierarchy, DontSaveInBuild"},
  });
}

TEST_F(ValueFormTest, TypesShowTheirDisplayNameWithNamespace) {
  ExpectForms({
      {"int", Box(TypeOf<int>()), "int"},
      {"engine type", Box(TypeOf<Engine::Vec3>()), "Engine.Vec3"},
      {"list", Box(TypeOf<std::vector<std::string>>()), "string[]"},
      {"constructed", Box(Builtins().list.MakeGenericType({TypeOf<Tint>()})),
       "System.Collections.Generic.List<Game.Tint>"},
      {"optional", Box(TypeOf<std::optional<int>>()), "int?"},
  });
}

TEST_F(ValueFormTest, SceneObjectsAndComponents) {
  Engine::ScopedEngine engine;
  Engine::SceneObject panel = Engine::SceneObject::Create("Panel");
  auto glow = panel.AddComponent<Glow>();
  ExpectForms({
      {"scene object", Box(panel), "Panel"},
      {"component", Box(glow), "Panel (Game.Fx.Glow)"},
  });
  panel.Destroy();
  ExpectForms({
      {"destroyed object", Box(panel), "null"},
      {"destroyed component", Box(glow), "null"},
  });
}

TEST_F(ValueFormTest, ArraysCollectionsAndSequences) {
  TypeRef intType = TypeOf<int>();
  auto ints = [](std::vector<int> items) { return Box(items); };
  BoxedValue grid = CreateArray(intType, std::vector<std::size_t>{2, 3});
  for (std::size_t i = 0; i < 6; ++i) AsArray(grid)->SetValue(i, Box(int(i)));
  BoxedValue cube = CreateArray(intType, std::vector<std::size_t>{2, 1, 2});
  for (std::size_t i = 0; i < 4; ++i) AsArray(cube)->SetValue(i, Box(int(i)));
  BoxedValue emptyRows = CreateArray(intType, std::vector<std::size_t>{2, 0});
  TypeRef stack = Builtins().stack.MakeGenericType({intType});
  TypeRef queue = Builtins().queue.MakeGenericType({intType});
  TypeRef set = Builtins().hashSet.MakeGenericType({intType});
  TypeRef dictionary = Builtins().dictionary.MakeGenericType({TypeOf<std::string>(), intType});
  BoxedValue map = dictionary.CreateInstance();
  for (const MethodInfo& m : dictionary.GetMethods(BindingFlags::Instance | BindingFlags::Public))
    if (m.Name() == "Add") {
      m.Invoke(map, {Box("a"), Box(1)});
      m.Invoke(map, {Box("b"), Box(2)});
    }
  ExpectForms({
      {"array", ints({1, 2, 3}), "[1, 2, 3]"},
      {"empty array", ints({}), "[]"},
      {"string array", Box(std::vector<std::string>{"a", "b"}), "[\"a\", \"b\"]"},
      {"jagged", Box(std::vector<std::vector<int>>{{1}, {2, 3}}), "[[1], [2, 3]]"},
      {"rank 2 as rows", grid, "[[0, 1, 2], [3, 4, 5]]"},
      {"rank 3 nested", cube, "[[[0, 1]], [[2, 3]]]"},
      {"rank 2 with empty rows", emptyRows, "[[], []]"},
      {"list", Builtins().list.MakeGenericType({intType}).CreateInstance({ints({4, 5})}), "[4, 5]"},
      {"stack from the top", stack.CreateInstance({ints({1, 2, 3})}), "[3, 2, 1]"},
      {"queue from the front", queue.CreateInstance({ints({1, 2, 3})}), "[1, 2, 3]"},
      {"hash set keeps first of equals", set.CreateInstance({ints({2, 1, 2})}), "[2, 1]"},
      {"dictionary of pairs", map, "[[\"a\", 1], [\"b\", 2]]"},
      {"optional holding a value is the value", Box(std::optional<int>(5)), "5"},
      {"empty optional", Box(std::optional<int>()), "null"},
      {"array with null", Box(std::vector<std::optional<int>>{1, std::nullopt}), "[1, null]"},
  });
}

TEST_F(ValueFormTest, TuplesFlattenTheirRest) {
  using Nine = std::tuple<int, int, int, int, int, int, int, int, int>;
  TypeRef pair = MakeReferenceTupleType(std::vector<TypeRef>{TypeOf<int>(), TypeOf<bool>()});
  ExpectForms({
      {"pair", Box(std::tuple<int, std::string>{1, "a"}), "(1, \"a\")"},
      {"single", Box(std::tuple<float>{2.5f}), "(2.5)"},
      {"nested tuple stays nested", Box(std::tuple<int, std::tuple<int, int>>{1, {2, 3}}),
       "(1, (2, 3))"},
      {"nine items flatten the rest", Box(Nine{1, 2, 3, 4, 5, 6, 7, 8, 9}),
       "(1, 2, 3, 4, 5, 6, 7, 8, 9)"},
      {"reference tuple", MakeTuple(pair, {Box(4), Box(false)}), "(4, false)"},
      {"tuple in array", Box(std::vector<std::tuple<int, int>>{{1, 2}}), "[(1, 2)]"},
  });
}

}  // namespace
}  // namespace App
