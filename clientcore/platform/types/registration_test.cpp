/*
 * Registers a small set of C++ types in one assembly and reads them back through their
 * descriptors: names, shape, attributes, fields, constructors, methods and the ways registration
 * or construction can fail. GameAssembly builds the model on its first call, and the fixture's
 * SetUp makes that call before each test so that lookups such as TypeOf<Card>() resolve. The
 * registry is shared by the whole process, so the tests that provoke failures also depend on a
 * rejected registration leaving the model as it was.
 */
#include "clientcore/platform/types/registration.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/enums.h"

namespace Platform::Types {
namespace {

// A small game model, registered the way game code does it.
enum class Suit : std::uint8_t { Hearts = 1, Spades = 2, Clubs = 4 };

// A marker without data; Card, its Deal method and one of Deal's parameters carry it, so a test
// can tell those three places apart.
struct Tradeable final : Attribute {};

struct IUsable {
  virtual ~IUsable() = default;
  virtual std::string Use() const = 0;
};

struct Item {
  virtual ~Item() = default;
  std::string name = "item";
  virtual int Weight() const { return 1; }
};

// Two polymorphic bases put the Item and IUsable subobjects at different addresses, so reaching
// IUsable from a Card needs a real pointer adjustment.
struct Card final : Item, IUsable {
  Card(int r, Suit s) : rank(r), suit(s) {}
  int rank = 0;
  Suit suit = Suit::Hearts;
  int Weight() const override { return 2; }
  // Appended rather than `"played " + std::to_string(rank)`: inlined through
  // the interface call below, that form makes GCC 12 at -O3 fail with an
  // internal compiler error (in assign_temp).
  std::string Use() const override { return std::string("played ").append(std::to_string(rank)); }
  struct Deck {
    int size = 52;
  };
};

// The throwing constructor gives the tests a failure that starts inside user code rather than in
// argument matching.
struct Crate : Item {
  explicit Crate(int w) {
    if (w < 0) throw ArgumentOutOfRangeException("weight");
  }
};

// Only Holder<int> is bound to a registered type; other instantiations of the registered generic
// have no C++ class behind them.
template <class T>
struct Holder {
  T value{};
};

// Trivially copyable and the size of one int, as inline storage in a boxed value requires.
struct Points {
  int value = 0;
  bool operator==(const Points&) const = default;
};

// The static local runs the registration once, because a C++ class can be bound only once per
// process. The order inside matters: a type has to be registered before a later entry boxes one of
// its values or nests a type in it.
const Assembly& GameAssembly() {
  static const Assembly assembly = [] {
    AssemblyBuilder game("RegistrationTest.Game");
    game.Enum<Suit>("Game.Suit")
        .Value("Hearts", Suit::Hearts)
        .Value("Spades", Suit::Spades)
        .Value("Clubs", Suit::Clubs)
        .Flags();
    // Comes before Card, whose attribute list boxes a Tradeable; boxing an object of an
    // unregistered class throws.
    game.Class<Tradeable>("Game.TradeableAttribute").Base<Attribute>().Constructor<>();
    game.Interface<IUsable>("Game.IUsable").Method("Use", &IUsable::Use);
    game.Class<Item>("Game.Item")
        .Field("name", &Item::name)
        .Method("Weight", &Item::Weight, {.dispatch = Dispatch::Virtual});
    game.Class<Card>("Game.Card")
        .Base<Item>()
        .Implements<IUsable>()
        .Attribute(Box(std::make_shared<Tradeable>()))
        .Constructor<int, Suit>({{"rank", "suit"}})
        .Field("rank", &Card::rank)
        .Field("suit", &Card::suit)
        .Method("Weight", &Card::Weight, {.dispatch = Dispatch::Override})
        .StaticMethod("op_Addition", [](const Card& a, int b) { return a.rank + b; }, {{"a", "b"}})
        .StaticMethod("Deal", [](int count, int seed) { return count + seed; },
                      {.parameterNames = {"count", "seed"},
                       .attributes = {Box(std::make_shared<Tradeable>())},
                       .parameterAttributes = {{}, {Box(std::make_shared<Tradeable>())}}});
    // The part before '+' must name a type already registered, so this follows Game.Card.
    game.Class<Card::Deck>("Game.Card+Deck").Constructor<>().Field("size", &Card::Deck::size);
    game.Class<Crate>("Game.Crate").Base<Item>().Constructor<int>({{"weight"}});
    game.Struct<Points>("Game.Points")
        .Field("value", &Points::value)
        .StaticMethod("op_Addition", [](Points a, Points b) { return Points{a.value + b.value}; },
                      {{"a", "b"}});
    // The callback adds the interface to each instantiation, which is why the one over std::string
    // is enumerable too although nothing else is registered for it.
    TypeRef box = game.Generic(TypeKind::Class, "Game.Box`1", {{.name = "T"}},
                               [](TypeBuilder& b) { b.Implements(Builtins().enumerable); })
                      .Type();
    // Binds Holder<int> to the instantiation over int and gives that one alone a constructor and a
    // field.
    AssemblyBuilder::Closed<Holder<int>>(box.MakeGenericType({TypeOf<int>()}))
        .Constructor<>()
        .Field("value", &Holder<int>::value);
    return game.Get();
  }();
  return assembly;
}

class RegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override { game_ = GameAssembly(); }
  Assembly game_;
};

TEST_F(RegistrationTest, TypesAreListedInDefinitionOrderAndFoundByName) {
  std::vector<std::string> names;
  for (TypeRef t : game_.GetTypes()) names.emplace_back(t.GetFullName());
  // Nine definitions; the closed Game.Box`1 over int is an instantiation and does not appear in
  // the list.
  EXPECT_EQ(names, (std::vector<std::string>{"Game.Suit", "Game.TradeableAttribute", "Game.IUsable",
                                             "Game.Item", "Game.Card", "Game.Card+Deck",
                                             "Game.Crate", "Game.Points", "Game.Box`1"}));
  EXPECT_EQ(game_.GetType("Game.Card"), TypeOf<Card>());
  EXPECT_EQ(game_.GetType("GAME.CARD", true), TypeOf<Card>());
  const std::vector<Assembly> loaded = LoadedAssemblies();
  // The search starts at the second entry, so the game assembly has to be found behind whichever
  // assembly is listed first.
  EXPECT_NE(std::find(loaded.begin() + 1, loaded.end(), game_), loaded.end());
}

TEST_F(RegistrationTest, EnumReadsBack) {
  TypeRef suit = TypeOf<Suit>();
  EXPECT_TRUE(suit.IsEnum());
  EXPECT_TRUE(suit.IsValueType());
  EXPECT_TRUE(suit.IsFlagsEnum());
  EXPECT_TRUE(suit.IsDefined(Builtins().flagsAttribute));
  EXPECT_EQ(suit.GetEnumUnderlyingType(), TypeOf<std::uint8_t>());
  EXPECT_EQ(suit.GetBaseType(), Builtins().enumBase);
  ASSERT_EQ(suit.GetEnumMembers().size(), 3u);
  EXPECT_EQ(suit.GetEnumMembers()[1].name, "Spades");
  // Hearts is 1 and Clubs is 4, so the parsed names combine to 1 | 4 = 5.
  EXPECT_EQ(Unbox<Suit>(EnumParse(suit, "Hearts, Clubs")), Suit(5));
  // 6 splits into 2 | 4 and prints both names. With 9 = 8 | 1 the bit 1 is Hearts, but the
  // leftover 8 makes the whole value print as a number.
  EXPECT_EQ(Box(Suit(6)).ToString(), "Spades, Clubs");
  EXPECT_EQ(Box(Suit(0)).ToString(), "0") << "no member is zero";
  EXPECT_EQ(Box(Suit(9)).ToString(), "9") << "bit 8 names no member";
  EXPECT_EQ(Unbox<std::uint8_t>(Box(Suit::Spades)), 2);  // an enum unboxes as its underlying type
}

TEST_F(RegistrationTest, MethodAndParameterAttributesReadBack) {
  MethodInfo deal, addition;
  // Picks the methods by name so the test does not rely on their order. A name that is not found
  // leaves its MethodInfo empty, and the assertions below then stop the test.
  for (const MethodInfo& m :
       TypeOf<Card>().GetMethods(BindingFlags::Static | BindingFlags::Public)) {
    if (m.Name() == "Deal") deal = m;
    if (m.Name() == "op_Addition") addition = m;
  }
  ASSERT_TRUE(deal);
  ASSERT_TRUE(addition);
  ASSERT_EQ(deal.GetCustomAttributes().size(), 1u);
  EXPECT_TRUE(deal.IsDefined(TypeOf<Tradeable>()));
  // Asking for the base attribute type also matches an attribute derived from it.
  EXPECT_TRUE(deal.IsDefined(Builtins().attribute));
  EXPECT_FALSE(addition.IsDefined(TypeOf<Tradeable>()));
  EXPECT_TRUE(addition.GetCustomAttributes().empty());
  // The registration gives one attribute list per parameter: an empty one for count and one
  // Tradeable for seed.
  EXPECT_TRUE(deal.GetParameterAttributes(0).empty());
  ASSERT_EQ(deal.GetParameterAttributes(1).size(), 1u);
  EXPECT_EQ(deal.GetParameterAttributes(1)[0].Type(), TypeOf<Tradeable>());
  EXPECT_TRUE(deal.GetParameterAttributes(2).empty());  // past the last parameter
  EXPECT_TRUE(deal.GetParameterAttributes(-1).empty());
  // A static method takes an empty value as its target; 3 + 4 = 7.
  EXPECT_EQ(Unbox<int>(deal.Invoke({}, {Box(3), Box(4)})), 7);
}

TEST_F(RegistrationTest, ClassShapeReadsBack) {
  TypeRef card = TypeOf<Card>(), item = TypeOf<Item>(), usable = TypeOf<IUsable>();
  EXPECT_TRUE(card.IsClass());
  EXPECT_EQ(card.GetBaseType(), item);
  EXPECT_TRUE(item.IsAssignableFrom(card));
  EXPECT_TRUE(usable.IsAssignableFrom(card));
  EXPECT_TRUE(usable.IsInterface() && usable.IsAbstract());
  EXPECT_FALSE(card.IsAssignableFrom(item));
  EXPECT_TRUE(card.IsDefined(TypeOf<Tradeable>()));
  EXPECT_TRUE(card.IsDefined(Builtins().attribute));
  EXPECT_FALSE(TypeOf<Crate>().IsDefined(TypeOf<Tradeable>()));  // not inherited from siblings
  EXPECT_EQ(card.GetField("name").DeclaringType(), item);        // inherited field
  EXPECT_EQ(card.GetField("suit").FieldType(), TypeOf<Suit>());
}

TEST_F(RegistrationTest, NestedTypeReadsBack) {
  TypeRef deck = TypeOf<Card::Deck>();
  EXPECT_TRUE(deck.IsNested());
  EXPECT_EQ(deck.GetDeclaringType(), TypeOf<Card>());
  // The full name splits at '+': the simple name is what follows it, while the namespace is still
  // that of the outer type.
  EXPECT_EQ(deck.GetName(), "Deck");
  EXPECT_EQ(deck.GetNamespace(), "Game");
  EXPECT_EQ(deck.GetFullName(), "Game.Card+Deck");
  EXPECT_EQ(Unbox<std::shared_ptr<Card::Deck>>(deck.CreateInstance())->size, 52);
}

TEST_F(RegistrationTest, GenericClassReadsBack) {
  TypeRef def = game_.GetType("Game.Box`1");
  TypeRef boxOfInt = def.MakeGenericType({TypeOf<int>()});
  // Closing the definition over int by hand yields the same type that registration bound to
  // Holder<int>.
  EXPECT_EQ(TypeOf<Holder<int>>(), boxOfInt);
  EXPECT_EQ(boxOfInt.GetFullName(), "Game.Box`1[System.Int32]");
  EXPECT_TRUE(Builtins().enumerable.IsAssignableFrom(boxOfInt));  // from the instantiation
  EXPECT_TRUE(Builtins().enumerable.IsAssignableFrom(def.MakeGenericType({TypeOf<std::string>()})));
  BoxedValue made = boxOfInt.CreateInstance();
  EXPECT_EQ(made.Type(), boxOfInt);
  EXPECT_EQ(Unbox<std::shared_ptr<Holder<int>>>(made)->value, 0);
  // The instantiation over std::string exists as a type, but no constructor was registered for it.
  EXPECT_THROW(def.MakeGenericType({TypeOf<std::string>()}).CreateInstance(),
               MissingMethodException);
}

TEST_F(RegistrationTest, ConstructorsFieldsAndMethodsWork) {
  BoxedValue card = TypeOf<Card>().CreateInstance({Box(7), Box(Suit::Spades)});
  // The pointer shares ownership with the boxed value and refers to the same Card, not to a copy.
  auto object = Unbox<std::shared_ptr<Card>>(card);
  EXPECT_EQ(object->rank, 7);
  EXPECT_EQ(Unbox<std::shared_ptr<IUsable>>(card)->Use(),
            "played 7");  // through the interface upcast
  EXPECT_EQ(Unbox<std::shared_ptr<Item>>(card).get(), static_cast<Item*>(object.get()));
  FieldInfo rank = TypeOf<Card>().GetField("rank");
  // Changes the boxed Card itself; the addition further down depends on this new rank of 9.
  rank.SetValue(card, Box(9));
  EXPECT_EQ(Unbox<int>(rank.GetValue(card)), 9);
  // A value of the wrong type and a target of the wrong type are both reported as
  // ArgumentException.
  EXPECT_THROW(rank.SetValue(card, Box(std::string("x"))), ArgumentException);
  EXPECT_THROW(rank.GetValue(Box(1)), ArgumentException);

  // Weight is the only method Item declares, so index 0 is enough. Adding another method to Item
  // in GameAssembly could change what this picks.
  MethodInfo weight = TypeOf<Item>().GetDeclaredMethods()[0];
  EXPECT_EQ(Unbox<int>(weight.Invoke(card, {})), 2);  // virtual dispatch of C++
  // Index 0 is op_Addition, which is registered ahead of Deal.
  MethodInfo plus = TypeOf<Card>().GetMethods(BindingFlags::Public | BindingFlags::Static)[0];
  EXPECT_EQ(plus.ToString(), "Int32 op_Addition(Game.Card, Int32)");
  EXPECT_EQ(plus.GetParameters()[1].name, "b");
  // The rank was set to 9 above, so 9 + 1 = 10.
  EXPECT_EQ(Unbox<int>(plus.Invoke({}, {card, Box(1)})), 10);
  // One argument too few here, and an int in place of the Card in the next check.
  EXPECT_THROW(plus.Invoke({}, {card}), ArgumentException);
  EXPECT_THROW(plus.Invoke({}, {Box(1), Box(1)}), ArgumentException);
}

TEST_F(RegistrationTest, BoxingAPolymorphicObjectFindsItsDynamicType) {
  std::shared_ptr<Item> item = std::make_shared<Card>(3, Suit::Clubs);
  // The static type is Item, but it is polymorphic, so boxing looks up the class of the actual
  // object and stores it as a Card.
  BoxedValue boxed = Box(item);
  EXPECT_EQ(boxed.Type(), TypeOf<Card>());
  EXPECT_EQ(Unbox<std::shared_ptr<Card>>(boxed)->rank, 3);
  // Card and Crate share the base Item, yet no chain of upcasts leads from one to the other.
  EXPECT_THROW(Unbox<std::shared_ptr<Crate>>(boxed), InvalidCastException);
}

TEST_F(RegistrationTest, OverridesShareTheirBaseDefinition) {
  MethodInfo base = TypeOf<Item>().GetDeclaredMethods()[0];
  std::vector<MethodInfo> cardMethods =
      TypeOf<Card>().GetMethods(BindingFlags::Public | BindingFlags::Instance);
  ASSERT_EQ(cardMethods.size(), 1u);  // the override hides the virtual it overrides
  EXPECT_EQ(cardMethods[0].DeclaringType(), TypeOf<Card>());
  // The override leads back to the method on Item, while a method that overrides nothing is its
  // own base definition.
  EXPECT_EQ(cardMethods[0].GetBaseDefinition(), base);
  EXPECT_EQ(base.GetBaseDefinition(), base);
}

// A C++ class binds to one type per process, so the attempt runs once.
struct Stray : Item {};
// Returns the text of the ArgumentException, or "no failure" when the registration went through.
// The result is kept in a static, so a repeated test run reads the stored text instead of binding
// Stray again.
std::string OverrideWithoutBaseFailure() {
  static const std::string message = [] {
    AssemblyBuilder other("RegistrationTest.Bad");
    auto stray = other.Class<Stray>("Bad.Stray").Base<Item>();
    try {
      // Item has a virtual Weight but no method called Other, so the requested override finds
      // nothing to match.
      stray.Method("Other", [](const Stray&) { return 0; }, {.dispatch = Dispatch::Override});
    } catch (const ArgumentException& e) {
      return std::string(e.what());
    }
    return std::string("no failure");
  }();
  return message;
}

TEST_F(RegistrationTest, AnOverrideNeedsAVirtualToOverride) {
  EXPECT_NE(OverrideWithoutBaseFailure(), "no failure");
  // Stray stays registered after the failure; just the rejected method is absent.
  EXPECT_TRUE(TypeOf<Stray>().GetDeclaredMethods().empty());
}

TEST_F(RegistrationTest, ValueStructsAreInlineAndOperate) {
  BoxedValue sum =
      TypeOf<Points>().GetDeclaredMethods()[0].Invoke({}, {Box(Points{2}), Box(Points{3})});
  // An inline value has no shared object; its bytes lie in the BoxedValue itself.
  EXPECT_EQ(sum.SharedObject(), nullptr);
  EXPECT_EQ(Unbox<Points>(sum).value, 5);
  EXPECT_TRUE(sum.Equals(Box(Points{5})));
  EXPECT_EQ(Unbox<Points>(TypeOf<Points>().DefaultValue()).value, 0);
}

// When no constructor matches the arguments, the caller gets MissingMethodException. When a
// matching constructor throws, the caller gets TargetInvocationException with the original
// exception inside.
TEST_F(RegistrationTest, ConstructionFailuresAreToldApart) {
  EXPECT_THROW(TypeOf<Card>().CreateInstance(),
               MissingMethodException);  // no parameterless constructor
  EXPECT_THROW(TypeOf<Card>().CreateInstance({Box(std::string("x"))}), MissingMethodException);
  EXPECT_FALSE(TypeOf<Card>().GetDefaultConstructor());
  try {
    TypeOf<Crate>().CreateInstance({Box(-1)});
    // Reached only if the constructor accepts -1, which would otherwise let the test pass without
    // checking anything.
    FAIL();
  } catch (const TargetInvocationException& e) {
    EXPECT_THROW(std::rethrow_exception(e.InnerException()), ArgumentOutOfRangeException);
  }
}

// A builder with an existing assembly name adds to that assembly, so these calls meet the types
// already there. In order they fail on a taken name, a C++ class already bound, an outer type that
// does not exist, and a suffix of 2 with only one type parameter.
TEST_F(RegistrationTest, DuplicatesAreRejected) {
  AssemblyBuilder game("RegistrationTest.Game");
  struct Other {};
  EXPECT_THROW(game.Class<Other>("Game.Card"), ArgumentException);
  EXPECT_THROW(game.Class<Card>("Game.CardAgain"), ArgumentException);
  EXPECT_THROW(game.Class<Other>("Game.Missing+Inner"), ArgumentException);
  EXPECT_THROW(game.Generic(TypeKind::Class, "Game.Pair`2", {{.name = "T"}}), ArgumentException);
}

// The inner block ends the builder's lifetime before the lookups, so they see what remains once
// the builder is gone.
TEST_F(RegistrationTest, AFailedRegistrationLeavesNothingBehind) {
  {
    AssemblyBuilder game("RegistrationTest.Game");
    EXPECT_THROW(game.Class<Card>("Game.CardAgain"), ArgumentException);
    EXPECT_THROW(game.Generic(TypeKind::Class, "Game.Pair`2", {{.name = "T"}}), ArgumentException);
  }
  EXPECT_FALSE(game_.GetType("Game.CardAgain"));
  EXPECT_FALSE(game_.GetType("game.pair`2", /*ignoreCase=*/true));
  EXPECT_EQ(TypeOf<Card>(), game_.GetType("Game.Card"));
  // Still the nine types that GameAssembly registered.
  EXPECT_EQ(game_.GetTypes().size(), 9u);
}

}  // namespace
}  // namespace Platform::Types
