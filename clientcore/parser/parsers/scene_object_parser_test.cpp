/*
 * Runs the scene-object and component parsers against a small scene that is rebuilt for each test.
 * The fixture keeps handles to the objects it creates, and the tests compare what a text yields
 * with those handles. Several tests read a name successfully, then destroy or rename the target
 * and read again, which would expose a remembered result. The component tests also pin which of
 * the two lookups, object or component, is blamed for a failure.
 */
#include "clientcore/parser/parsers/scene_object_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "clientcore/parser/parsers/component_parser.h"
#include "clientcore/parser/parsers/internal/parser_test_support.h"
#include "clientcore/platform/engine/headless_engine.h"
#include "clientcore/platform/engine/scene_object.h"

namespace UnitTest::Parsers {
namespace {

using Engine::ComponentRef;
using Engine::SceneObject;
using Platform::Types::TypeOf;
using Platform::Types::TypeRef;
using testing::Armor;
using testing::Health;
using testing::PoisonedHealth;

// A fresh headless engine per test with a small scene:
//   Player (active, Health)   Hidden (inactive)   Vault (inactive) > Key   Template (scene-less)
class SceneObjectParserTest : public testing::ParserTest {
 protected:
  SceneObjectParserTest() {
    player_ = SceneObject::Create("Player");
    health_ = player_.AddComponent<Health>();
    hidden_ = SceneObject::Create("Hidden");
    hidden_.SetActive(false);
    SceneObject vault = SceneObject::Create("Vault");
    key_ = SceneObject::Create("Key");
    key_.SetParent(vault);
    // Key itself is never deactivated, only its parent, so finding it covers an object that is
    // inactive through its ancestor.
    vault.SetActive(false);
    template_ = SceneObject::CreateSceneless("Template");
  }

  // Takes the text as it was passed to the parser, quotes included, since the message repeats the
  // raw text and not the name that was looked up.
  static std::string NotFound(const std::string& text) {
    return "No Engine.SceneObject with the name '" + text + "' could be found.";
  }

  // Declared before the handles, so the engine exists before the constructor body creates objects
  // in it and is destroyed after the handles are.
  Engine::ScopedEngine engine_;
  SceneObject player_, hidden_, key_, template_;
  ComponentRef<Health> health_;
};

TEST_F(SceneObjectParserTest, FindsObjectsByNameInactiveOnesIncluded) {
  struct Case {
    std::string text;
    SceneObject expected;
  };
  const Case cases[] = {
      {"Player", player_}, {"\"Player\"", player_}, {"(Player)", player_},
      {"Hidden", hidden_}, {"Key", key_},           {"Template", template_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Read<SceneObject>(c.text), c.expected);
  }
}

TEST_F(SceneObjectParserTest, MissingOrDestroyedObjectsAreInputFailures) {
  SceneObject gone = SceneObject::Create("Gone");
  EXPECT_EQ(Read<SceneObject>("Gone"), gone);  // found once, so a stale lookup would answer it
  gone.Destroy();
  // The text player fails because names are matched by case and only Player exists. The quoted
  // Nobody shows that the message keeps the quotes.
  for (const std::string text : {"Gone", "Nobody", "player", "\"Nobody\""}) {
    SCOPED_TRACE(text);
    ExpectInputFailure<SceneObject>(text, NotFound(text));
  }
}

TEST_F(SceneObjectParserTest, EveryParseLooksAgain) {
  EXPECT_EQ(Read<SceneObject>("Player"), player_);
  player_.SetName("Champion");
  // The same text was read successfully two lines earlier, so a cache keyed by text would wrongly
  // answer the renamed object.
  EXPECT_EQ(FailureOf<SceneObject>("Player").message, NotFound("Player"));
  EXPECT_EQ(Read<SceneObject>("Champion"), player_);
}

TEST_F(SceneObjectParserTest, NullTextIsNullBeforeAnyLookup) {
  // An empty result rather than an exception shows that null is not treated as the name of an
  // object.
  EXPECT_FALSE(parser_.Parse("null", TypeOf<SceneObject>()).HasValue());
}

TEST_F(SceneObjectParserTest, ComponentParserFindsTheFirstComponentOfTheWantedType) {
  EXPECT_EQ(Read<ComponentRef<Health>>("Player"), health_);
  EXPECT_EQ(Read<ComponentRef<Health>>("\"Player\""), health_);
  // Asking for the base class matches a component of any class; the Health is the only one the
  // fixture adds to Player.
  EXPECT_EQ(Read<ComponentRef<Engine::Component>>("Player"), health_);

  auto poisoned = hidden_.AddComponent<PoisonedHealth>();
  EXPECT_EQ(Read<ComponentRef<Health>>("Hidden"), poisoned);  // a derived class serves
  // The boxed type is the class of the component found, not the Health that was asked for.
  EXPECT_EQ(parser_.Parse("Hidden", TypeOf<Health>()).Type(), TypeOf<PoisonedHealth>());
}

TEST_F(SceneObjectParserTest, ComponentParserNamesTheRawTextWhenTheComponentIsMissing) {
  struct Case {
    std::string text;
    TypeRef type;
    std::string message;
  };
  // Hidden has no Health here: the PoisonedHealth added in the previous test belonged to that
  // test's own scene. The quoted Player row shows the message repeating the text with its quotes
  // although the object was found without them.
  const Case cases[] = {
      {"Player", TypeOf<Armor>(), "No component on the object 'Player' of type Armor existed."},
      {"\"Player\"", TypeOf<Armor>(),
       "No component on the object '\"Player\"' of type Armor existed."},
      {"Hidden", TypeOf<Health>(), "No component on the object 'Hidden' of type Health existed."},
      {"Nobody", TypeOf<Health>(), NotFound("Nobody")},  // the scene-object failure passes through
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectInputFailure(c.text, c.type, c.message);
  }
}

TEST_F(SceneObjectParserTest, DestroyedComponentCountsAsMissing) {
  EXPECT_EQ(Read<ComponentRef<Health>>("Player"), health_);
  // Only the component is destroyed. Player can still be found, so the failure must name the
  // missing component and not a missing object.
  health_->Destroy();
  EXPECT_EQ(FailureOf<Health>("Player").message,
            "No component on the object 'Player' of type Health existed.");
}

TEST_F(SceneObjectParserTest, ObjectsAndComponentsNestInComposites) {
  // Quotes are removed per element, and the blanks after the commas do not become part of the
  // names.
  EXPECT_EQ(Read<std::vector<SceneObject>>("Player, \"Hidden\", Key"),
            (std::vector<SceneObject>{player_, hidden_, key_}));
  using Pair = std::tuple<SceneObject, ComponentRef<Health>>;
  EXPECT_EQ(Read<Pair>("(Template, Player)"), Pair(template_, health_));
  // The element's failure arrives with its own message, naming Nobody and not the whole list text.
  EXPECT_EQ(FailureOf<std::vector<SceneObject>>("Player,Nobody").message, NotFound("Nobody"));
}

TEST_F(SceneObjectParserTest, ComponentParserAcceptsEveryComponentClass) {
  ComponentParser parser;
  EXPECT_TRUE(parser.CanParse(TypeOf<Engine::Component>()));
  EXPECT_TRUE(parser.CanParse(TypeOf<PoisonedHealth>()));
  // A scene object is not a component, so it must be left to SceneObjectParser.
  EXPECT_FALSE(parser.CanParse(TypeOf<SceneObject>()));
  EXPECT_EQ(parser.Priority(), -1000);
}

}  // namespace
}  // namespace UnitTest::Parsers
