/*
 * Registers a small set of game types the way a game would, then looks them up by name, boxes
 * handles to live and destroyed objects, and reads the values back. The registered types last for
 * the whole process and are shared by the tests, while each test has its own engine and creates
 * its own scene objects. SetUp() registers the types before a test body runs, so the bodies can
 * use TypeOf<RedDot>() and similar calls directly.
 */
#include "clientcore/platform/engine_types/engine_types.h"

#include <gtest/gtest.h>

#include "clientcore/platform/engine/application.h"
#include "clientcore/platform/engine/headless_engine.h"
#include "clientcore/platform/engine/scene.h"
#include "clientcore/platform/engine_types/named_colors.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/assembly.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/enums.h"

namespace Engine {
namespace {

using namespace Platform::Types;

// A game's own types, registered through the public API in a few lines each.
enum class Team : int { Red = 1, Blue = 2 };

class RedDot : public Component {
 public:
  int blinks = 0;
};
class BlinkingDot : public RedDot {};
// Left unregistered with no registered class between it and Component, so it resolves to
// Engine.Component.
class Untracked : public Component {};
// A registered sibling of RedDot, used where a lookup or an unboxing must not match.
class Marker : public Component {};
class Sparkle : public BlinkingDot {};  // never registered: resolves to BlinkingDot

struct Score {
  int points = 0;
  // Needed by the EXPECT_EQ that compares the sum of two scores.
  bool operator==(const Score&) const = default;
};

template <class T>
struct Slot {
  T value{};
};

struct Hud {
  struct Panel {
    std::string title = "hud";
  };
};

// SetUp() calls this for every test, but the static local makes the registration run once per
// process.
Assembly GameTypes() {
  static const Assembly game = [] {
    AssemblyBuilder game("EngineTypesTest.Game");
    game.Enum<Team>("Game.Team").Value("Red", Team::Red).Value("Blue", Team::Blue);
    RegisterComponentType<RedDot>(game, "Game.RedDot");
    // RedDot has to be registered by now, because a base that is not a registered component class
    // makes the registration throw.
    RegisterComponentType<BlinkingDot, RedDot>(game, "Game.BlinkingDot");
    RegisterComponentType<Marker>(game, "Game.Marker");
    game.Struct<Score>("Game.Score")
        .Field("points", &Score::points)
        .StaticMethod("op_Addition", [](Score a, Score b) { return Score{a.points + b.points}; },
                      {{"a", "b"}});
    // The definition has one type parameter, which the `1 in its name stands for. The next line
    // ties the C++ type Slot<int> to the closed form, so MakeGenericType() and TypeOf<Slot<int>>()
    // lead to the same type.
    TypeRef slot = game.Generic(TypeKind::Class, "Game.Slot`1", {{.name = "T"}}).Type();
    AssemblyBuilder::Closed<Slot<int>>(slot.MakeGenericType({TypeOf<int>()})).Constructor<>();
    game.Class<Hud>("Game.Hud");
    // The '+' in the name makes Panel a type nested in Game.Hud, which is registered just before
    // it.
    game.Class<Hud::Panel>("Game.Hud+Panel").Constructor<>().Field("title", &Hud::Panel::title);
    return game.Get();
  }();
  return game;
}

class EngineTypesTest : public ::testing::Test {
 protected:
  void SetUp() override { game_ = GameTypes(); }
  ScopedEngine engine_;
  Assembly game_;
};

TEST_F(EngineTypesTest, HandleTypesAreRegisteredInTheEngineAssembly) {
  Assembly engine = FindAssembly("Engine");
  EXPECT_EQ(engine.GetType("Engine.SceneObject"), TypeOf<SceneObject>());
  EXPECT_EQ(engine.GetType("Engine.Component"), TypeOf<Component>());
  EXPECT_TRUE(TypeOf<SceneObject>().IsClass() && TypeOf<SceneObject>().IsSealed());
  EXPECT_TRUE(TypeOf<Component>().IsAbstract());
  // A component class and a reference to it share one registered type, as both look in the slot of
  // the class.
  EXPECT_EQ(TypeOf<ComponentRef<Component>>(), TypeOf<Component>());
}

TEST_F(EngineTypesTest, GameFixtureReadsBackThroughTheFacility) {
  TypeRef dot = game_.GetType("Game.RedDot"), blinking = game_.GetType("Game.BlinkingDot");
  EXPECT_EQ(dot, TypeOf<RedDot>());
  EXPECT_EQ(dot.GetBaseType(), TypeOf<Component>());
  EXPECT_EQ(blinking.GetBaseType(), dot);
  EXPECT_EQ(Unbox<Team>(EnumParse(game_.GetType("Game.Team"), "Blue")), Team::Blue);
  TypeRef slotOfInt = game_.GetType("Game.Slot`1").MakeGenericType({TypeOf<int>()});
  EXPECT_EQ(slotOfInt, TypeOf<Slot<int>>());
  EXPECT_EQ(slotOfInt.CreateInstance().Type(), slotOfInt);
  TypeRef panel = game_.GetType("Game.Hud+Panel");
  EXPECT_EQ(panel.GetDeclaringType(), game_.GetType("Game.Hud"));
  EXPECT_EQ(Unbox<std::string>(panel.GetField("title").GetValue(panel.CreateInstance())), "hud");
  // op_Addition is the one method registered for Score, so it is at index 0.
  MethodInfo add = TypeOf<Score>().GetDeclaredMethods()[0];
  EXPECT_EQ(add.Name(), "op_Addition");
  // The empty first argument is the missing instance of a static method; the points add up as 2 +
  // 5 = 7.
  EXPECT_EQ(Unbox<Score>(add.Invoke({}, {Box(Score{2}), Box(Score{5})})), Score{7});
}

TEST_F(EngineTypesTest, SceneObjectsBoxInlineAndDieAsNull) {
  SceneObject panel = SceneObject::Create("Panel");
  BoxedValue boxed = Box(panel);
  EXPECT_EQ(boxed.Type(), TypeOf<SceneObject>());
  // No shared object behind the box means that the handle itself is stored inline.
  EXPECT_EQ(boxed.SharedObject(), nullptr);
  EXPECT_EQ(Unbox<SceneObject>(boxed), panel);
  EXPECT_EQ(boxed.ToString(), "Panel (Engine.SceneObject)");
  EXPECT_FALSE(boxed.IsNull());
  panel.Destroy();
  // The box made before Destroy() changes its answer without being touched: the handle inside is
  // still there, but it no longer refers to a living object.
  EXPECT_TRUE(boxed.IsNull());
  EXPECT_TRUE(boxed.HasValue());
  // A handle that never referred to an object has id 0 and gives an empty box, unlike the dead
  // handle above, which still has a value.
  EXPECT_TRUE(Box(SceneObject()).IsNull());
  EXPECT_FALSE(Unbox<SceneObject>(BoxedValue()));
}

TEST_F(EngineTypesTest, ComponentsBoxWithTheirRegisteredType) {
  SceneObject panel = SceneObject::Create("Panel");
  ComponentRef<BlinkingDot> blinking = panel.AddComponent<BlinkingDot>();
  ComponentRef<Sparkle> sparkle = panel.AddComponent<Sparkle>();
  // The reference is widened to Component first, to show that the box takes its type from the
  // object and not from the static type of the reference.
  BoxedValue boxed = Box(ComponentRef<Component>(blinking));
  EXPECT_EQ(boxed.Type(), TypeOf<BlinkingDot>());
  EXPECT_EQ(Box(sparkle).Type(), TypeOf<BlinkingDot>());  // nearest registered class
  EXPECT_EQ(Unbox<ComponentRef<RedDot>>(boxed), blinking);
  EXPECT_EQ(boxed.ToString(), "Panel (Game.BlinkingDot)");
  // Marker and BlinkingDot have only Component in common, so the cast is refused instead of giving
  // an absent handle.
  EXPECT_THROW(Unbox<ComponentRef<Marker>>(boxed), Platform::InvalidCastException);
  EXPECT_EQ(Box(panel.AddComponent<Untracked>()).Type(), TypeOf<Component>());
  EXPECT_FALSE(Unbox<ComponentRef<RedDot>>(BoxedValue()));
}

TEST_F(EngineTypesTest, TheFirstComponentOfATypeNamedAtRunTime) {
  SceneObject panel = SceneObject::Create("Panel");
  // Added first on purpose: a search for RedDot has to pass over it, while a search for Component
  // must return it.
  panel.AddComponent<Marker>();
  ComponentRef<RedDot> dot = panel.AddComponent<RedDot>();
  ComponentRef<BlinkingDot> blinking = panel.AddComponent<BlinkingDot>();
  // The BlinkingDot on the panel would match as well, being derived from RedDot; the component
  // added earlier wins.
  EXPECT_EQ(Unbox<ComponentRef<RedDot>>(GetComponent(panel, game_.GetType("Game.RedDot"))), dot);
  EXPECT_EQ(
      Unbox<ComponentRef<BlinkingDot>>(GetComponent(panel, game_.GetType("Game.BlinkingDot"))),
      blinking);
  EXPECT_EQ(GetComponent(panel, TypeOf<Component>()).Type(), TypeOf<Marker>());
  EXPECT_TRUE(GetComponent(SceneObject::Create("Empty"), TypeOf<RedDot>()).IsNull());
  EXPECT_TRUE(GetComponent(SceneObject(), TypeOf<RedDot>()).IsNull());
  BoxedValue boxed = GetComponent(panel, TypeOf<RedDot>());
  dot->Destroy();
  EXPECT_TRUE(boxed.IsNull());  // a destroyed component counts as absent
  // With the RedDot destroyed, the same query moves on to the next match, the BlinkingDot. The box
  // fetched earlier does not follow; it just reads as null.
  EXPECT_EQ(Unbox<ComponentRef<BlinkingDot>>(GetComponent(panel, TypeOf<RedDot>())), blinking);
}

TEST_F(EngineTypesTest, EngineEnumerationsAreRegistered) {
  // SetUp() has already led to this registration, so the call also shows that repeating it does no
  // harm.
  RegisterEngineTypes();
  Assembly engine = FindAssembly("Engine");
  TypeRef hide = engine.GetType("Engine.HideFlags");
  ASSERT_EQ(hide, TypeOf<HideFlags>());
  EXPECT_TRUE(hide.IsFlagsEnum());
  // Two separate bits are set, and the text names both because the type is marked as a flags
  // enumeration.
  EXPECT_EQ(EnumToString(Box(HideFlags::HideInHierarchy | HideFlags::NotEditable)),
            "HideInHierarchy, NotEditable");
  TypeRef platform = engine.GetType("Engine.RuntimePlatform");
  ASSERT_EQ(platform, TypeOf<RuntimePlatform>());
  EXPECT_FALSE(platform.IsFlagsEnum());
  EXPECT_EQ(Unbox<RuntimePlatform>(EnumParse(platform, "Android")), RuntimePlatform::Android);
  TypeRef mode = engine.GetType("Engine.LoadSceneMode");
  ASSERT_EQ(mode, TypeOf<LoadSceneMode>());
  EXPECT_EQ(EnumToString(Box(LoadSceneMode::Additive)), "Additive");
}

TEST_F(EngineTypesTest, NamedColoursAreStaticFieldsOfRgba) {
  std::vector<FieldInfo> colours =
      TypeOf<Rgba>().GetFields(BindingFlags::Public | BindingFlags::Static);
  // Equal counts show that the named colours are the only public static fields of Rgba.
  ASSERT_EQ(colours.size(), Colors::kAll.size());
  EXPECT_EQ(colours[0].Name(), "red");
  EXPECT_EQ(colours.back().Name(), "clear");
  EXPECT_TRUE(colours[5].IsInitOnly());
  // A static field needs no instance, so an empty value is passed. The sixth field is yellow
  // because the fields keep the order of Colors::kAll.
  EXPECT_EQ(Unbox<Rgba>(colours[5].GetValue({})), Colors::yellow);
}

}  // namespace
}  // namespace Engine
