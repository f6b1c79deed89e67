#include "clientcore/parser/utilities/reflection_extensions.h"

#include <gtest/gtest.h>

#include "clientcore/platform/engine_types/engine_types.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/callable.h"
#include "clientcore/platform/types/decimal.h"
#include "clientcore/platform/types/registration.h"

namespace UnitTest::Utilities {
namespace {

using namespace Platform::Types;
using R = ReflectionExtensions;

enum class Mode : int { Off, On };
struct Outer {
  struct Inner {};
};
struct Shape {
  virtual ~Shape() = default;
};
struct Circle : Shape {};
struct Meters {
  double value = 0;
};
struct Listener {
  BoxedValue onEvent;  // a callable
};

MethodSpec MethodOf(std::string name, std::vector<ParameterSpec> parameters, TypeRef returns = {},
                    bool isStatic = false, bool isPublic = true, Dispatch dispatch = Dispatch::None,
                    std::vector<TypeRef> generics = {}) {
  return MethodSpec{.name = std::move(name),
                    .returnType = returns,
                    .parameters = std::move(parameters),
                    .isStatic = isStatic,
                    .isPublic = isPublic,
                    .dispatch = dispatch,
                    .genericArguments = std::move(generics)};
}

struct Fixture {
  TypeRef box, pair, shape, circle, twins, meters, listener;
};

const Fixture& Types() {
  static const Fixture fixture = [] {
    Fixture f;
    Engine::RegisterEngineTypes();  // start-up registration, before game assemblies
    AssemblyBuilder game("ReflectionExtensionsTest");
    game.Enum<Mode>("Game.Mode").Value("Off", Mode::Off).Value("On", Mode::On);
    f.box = game.Generic(TypeKind::Class, "Game.Box`1", {{.name = "T"}}).Type();
    f.pair = game.Generic(TypeKind::Class, "Game.Pair`2", {{.name = "TFirst"}, {.name = "TSecond"}})
                 .Type();
    game.Class<Outer>("Game.Outer");
    game.Class<Outer::Inner>("Game.Outer+Inner");
    TypeRef t = NewGenericParameter("T", 0), u = NewGenericParameter("U", 0);
    auto shape = game.Class<Shape>("Game.Shape");
    shape.Method(MethodOf("Area", {}, TypeOf<double>(), false, true, Dispatch::Virtual))
        .Method(MethodOf("Scale", {{.name = "factor", .type = TypeOf<double>()}}, TypeOf<void>(),
                         false, true, Dispatch::Virtual))
        .Method(MethodOf("Secret", {}, {}, false, false))
        .Method(
            MethodOf("Make", {{.name = "value", .type = t}}, t, true, true, Dispatch::None, {t}));
    f.shape = shape.Type();
    f.circle =
        game.Class<Circle>("Game.Circle")
            .Base<Shape>()
            .Method(MethodOf("Area", {}, TypeOf<double>(), false, true, Dispatch::Override))
            .Method(MethodOf("Describe",
                             {{.name = "detail", .type = TypeOf<int>(), .hasDefaultValue = true}},
                             TypeOf<std::string>()))
            .Method(MethodOf("Make", {{.name = "value", .type = u}}, u, true, true, Dispatch::None,
                             {u}))
            .Type();
    struct Twins {};
    f.twins = game.Class<Twins>("Game.Twins")
                  .Method(MethodOf("Area", {}, TypeOf<int>()))
                  .Method(MethodOf("Area", {}, TypeOf<double>()))
                  .Type();
    f.meters = game.Struct<Meters>("Game.Meters")
                   .StaticMethod("op_Implicit", [](double v) { return Meters{v}; }, {{"value"}})
                   .StaticMethod("op_Explicit", [](Meters m) { return int(m.value); }, {{"value"}})
                   .Type();
    f.listener = game.Class<Listener>("Game.Listener").Field("onEvent", &Listener::onEvent).Type();
    return f;
  }();
  return fixture;
}

TEST(GetDisplayNameTest, WithoutNamespace) {
  const Fixture& f = Types();
  struct Case {
    TypeRef type;
    std::string_view name;
  } cases[] = {
      {TypeOf<int>(), "int"},
      {TypeOf<long>(), "long"},
      {TypeOf<Decimal>(), "decimal"},
      {Builtins().object, "object"},
      {TypeOf<std::vector<std::string>>(), "string[]"},
      {TypeOf<int>().MakeArrayType(2), "int[,]"},
      {TypeOf<std::vector<std::vector<int>>>(), "int[][]"},
      {f.box.MakeGenericType({TypeOf<int>()}), "Box<int>"},
      {f.pair.MakeGenericType({TypeOf<std::string>(), TypeOf<int>()}), "Pair<string, int>"},
      {f.pair, "Pair<,>"},
      {f.box, "Box<>"},
      {TypeOf<std::optional<int>>(), "int?"},
      {TypeOf<std::optional<Engine::Vec3>>(), "Vec3?"},
      {TypeOf<std::tuple<int, std::string>>(), "(int, string)"},
      {TypeOf<std::tuple<int, int, int, int, int, int, int, std::string>>(),
       "(int, int, int, int, int, int, int, (string))"},
      {TypeOf<std::optional<std::tuple<int, bool>>>(), "(int, bool)?"},
      {f.box.GetGenericArguments()[0], "T"},
      {TypeOf<Outer::Inner>(), "Outer.Inner"},
      {TypeOf<Mode>(), "Mode"},
      {Builtins().list.MakeGenericType({TypeOf<std::vector<int>>()}), "List<int[]>"},
      {Builtins().valueTuples[1], "(T1, T2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type.ToString());
    EXPECT_EQ(R::GetDisplayName(c.type), c.name);
  }
}

TEST(GetDisplayNameTest, WithNamespace) {
  const Fixture& f = Types();
  struct Case {
    TypeRef type;
    std::string_view name;
  } cases[] = {
      {f.box.MakeGenericType({TypeOf<int>()}), "Game.Box<int>"},
      {f.box.MakeGenericType({TypeOf<Engine::Vec3>()}), "Game.Box<Engine.Vec3>"},
      {f.pair, "Game.Pair<,>"},
      {TypeOf<std::optional<Engine::Vec3>>(), "Vec3?"},
      {TypeOf<std::vector<Engine::Vec2>>(), "Engine.Vec2[]"},
      {TypeOf<Outer::Inner>(), "Game.Outer.Inner"},
      {TypeOf<std::tuple<int, Engine::Rgba>>(), "(int, Engine.Rgba)"},
      {TypeOf<int>(), "int"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type.ToString());
    EXPECT_EQ(R::GetDisplayName(c.type, true), c.name);
  }
  EXPECT_THROW(R::GetDisplayName(TypeRef()), Platform::NullReferenceException);
}

TEST(CallableTypeTest, DelegatesAndStrongDelegates) {
  const BuiltinTypes& b = Builtins();
  TypeRef action = b.actions[0].MakeGenericType({TypeOf<int>()});
  EXPECT_TRUE(R::IsDelegate(action));
  EXPECT_TRUE(R::IsStrongDelegate(action));
  EXPECT_TRUE(R::IsDelegate(b.delegate));
  EXPECT_FALSE(R::IsStrongDelegate(b.delegate));
  EXPECT_TRUE(R::IsDelegate(b.multicastDelegate));
  EXPECT_FALSE(R::IsStrongDelegate(b.multicastDelegate));
  EXPECT_FALSE(R::IsDelegate(TypeOf<int>()));
  FieldInfo onEvent = Types().listener.GetField("onEvent");
  EXPECT_FALSE(R::IsDelegate(onEvent));  // declared as object
}

TEST(GenericAndDerivedTest, DefinitionsAndAssignability) {
  const Fixture& f = Types();
  EXPECT_TRUE(R::IsGenericTypeOf(f.box.MakeGenericType({TypeOf<int>()}), f.box));
  EXPECT_TRUE(R::IsGenericTypeOf(f.box, f.box));
  EXPECT_FALSE(R::IsGenericTypeOf(f.box.MakeGenericType({TypeOf<int>()}), f.pair));
  EXPECT_FALSE(R::IsGenericTypeOf(TypeOf<int>(), f.box));
  EXPECT_TRUE(R::IsDerivedTypeOf(f.circle, f.shape));
  EXPECT_TRUE(R::IsDerivedTypeOf(f.shape, f.shape));
  EXPECT_FALSE(R::IsDerivedTypeOf(f.shape, f.circle));
}

TEST(IsCastableToTest, Implicitly) {
  Types();  // registers Mode before the table reads it
  struct Case {
    const char* name;
    TypeRef from, to;
    bool expected;
  } cases[] = {
      {"int to long", TypeOf<int>(), TypeOf<long>(), true},
      {"ulong to float", TypeOf<std::uint64_t>(), TypeOf<float>(), true},
      {"byte to char: same level", TypeOf<std::uint8_t>(), TypeOf<char16_t>(), false},
      {"int to uint: same level", TypeOf<int>(), TypeOf<unsigned>(), false},
      {"long to int: narrower", TypeOf<long>(), TypeOf<int>(), false},
      {"int to enum", TypeOf<int>(), TypeOf<Mode>(), false},
      {"bool to int", TypeOf<bool>(), TypeOf<int>(), false},
      {"int to decimal: its op_Implicit", TypeOf<int>(), TypeOf<Decimal>(), true},
      {"double to decimal: only explicit", TypeOf<double>(), TypeOf<Decimal>(), false},
      {"double to Meters: op_Implicit on the target", TypeOf<double>(), Types().meters, true},
      {"Meters to int: only explicit", Types().meters, TypeOf<int>(), false},
      {"string to object: assignable", TypeOf<std::string>(), Builtins().object, true},
      {"circle to shape", Types().circle, Types().shape, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(R::IsCastableTo(c.from, c.to, true), c.expected);
  }
}

TEST(IsCastableToTest, Explicitly) {
  Types();
  struct Case {
    const char* name;
    TypeRef from, to;
    bool expected;
  } cases[] = {
      {"long to int", TypeOf<long>(), TypeOf<int>(), true},
      {"double to char", TypeOf<double>(), TypeOf<char16_t>(), true},
      {"enum to byte", TypeOf<Mode>(), TypeOf<std::uint8_t>(), true},
      {"int to enum", TypeOf<int>(), TypeOf<Mode>(), true},
      {"bool to int", TypeOf<bool>(), TypeOf<int>(), false},
      {"int to bool", TypeOf<int>(), TypeOf<bool>(), false},
      {"bool to bool", TypeOf<bool>(), TypeOf<bool>(), true},
      {"double to decimal: op_Explicit", TypeOf<double>(), TypeOf<Decimal>(), true},
      {"Meters to int: op_Explicit on the source", Types().meters, TypeOf<int>(), true},
      {"string to int", TypeOf<std::string>(), TypeOf<int>(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(R::IsCastableTo(c.from, c.to, false), c.expected);
  }
}

TEST(CastTest, SameTypeStandardConversionAndOperators) {
  Types();
  BoxedValue text = Box(std::string("x"));
  EXPECT_TRUE(ReferenceEquals(R::Cast(TypeOf<std::string>(), text), text));
  EXPECT_TRUE(ReferenceEquals(R::Cast(Builtins().object, text), text));
  EXPECT_EQ(Unbox<int>(R::Cast(TypeOf<int>(), Box(std::string("12")))), 12);
  EXPECT_EQ(Unbox<long>(R::Cast(TypeOf<long>(), Box(7))), 7);
  EXPECT_EQ(Unbox<Meters>(R::Cast(Types().meters, Box(2.5))).value, 2.5);  // through op_Implicit
  EXPECT_EQ(Unbox<Mode>(R::Cast(TypeOf<Mode>(), Box(1))), Mode::On);  // built-in numeric conversion
  EXPECT_THROW(R::Cast(TypeOf<int>(), Box(std::string("x"))), Platform::FormatException);
  EXPECT_THROW(R::Cast(TypeOf<std::uint8_t>(), Box(300)), Platform::OverflowException);
  EXPECT_THROW(R::Cast(TypeOf<int>(), Box(Engine::Vec3{})), Platform::InvalidOperationException);
}

MethodInfo Method(TypeRef type, std::string_view name, std::size_t nth = 0) {
  for (const MethodInfo& m : type.GetDeclaredMethods())
    if (m.Name() == name && nth-- == 0) return m;
  return MethodInfo();
}

TEST(MethodTest, OverridesAndEquality) {
  const Fixture& f = Types();
  EXPECT_TRUE(R::IsOverride(Method(f.circle, "Area")));
  EXPECT_FALSE(R::IsOverride(Method(f.shape, "Area")));
  EXPECT_FALSE(R::IsOverride(Method(f.circle, "Describe")));
  EXPECT_TRUE(R::AreMethodsEqual(Method(f.twins, "Area", 0),
                                 Method(f.twins, "Area", 1)));  // return types differ
  EXPECT_TRUE(R::AreMethodsEqual(Method(f.shape, "Area"), Method(f.circle, "Area")));
  EXPECT_FALSE(R::AreMethodsEqual(Method(f.shape, "Area"), Method(f.shape, "Scale")));
  // Generic parameters: types that contain them are not compared, names of the arguments are.
  EXPECT_FALSE(R::AreMethodsEqual(Method(f.shape, "Make"), Method(f.circle, "Make")));
  EXPECT_FALSE(R::AreMethodsEqual(Method(f.circle, "Describe"), Method(f.shape, "Area")));
}

TEST(MethodTest, RebaseFindsTheOneMatch) {
  const Fixture& f = Types();
  EXPECT_EQ(R::RebaseMethod(Method(f.shape, "Area"), f.circle), Method(f.circle, "Area"));
  EXPECT_EQ(R::RebaseMethod(Method(f.shape, "Scale"), f.circle),
            Method(f.shape, "Scale"));  // inherited
  EXPECT_EQ(R::RebaseMethod(Method(f.shape, "Secret"), f.circle), Method(f.shape, "Secret"));
  try {
    R::RebaseMethod(Method(f.shape, "Area"), f.twins);
    FAIL();
  } catch (const Platform::ArgumentException& e) {
    EXPECT_STREQ(e.what(),
                 "Could not rebase method Double Area() onto type Game.Twins as too many matching "
                 "candidates were found");
  }
  try {
    R::RebaseMethod(Method(f.circle, "Describe"), f.shape);
    FAIL();
  } catch (const Platform::ArgumentException& e) {
    EXPECT_STREQ(e.what(),
                 "Could not rebase method System.String Describe(Int32) onto type Game.Shape as no "
                 "matching candidates were found");
  }
  EXPECT_THROW(R::RebaseMethod(Method(f.shape, "Make"), f.twins), Platform::ArgumentException);
}

}  // namespace
}  // namespace UnitTest::Utilities
