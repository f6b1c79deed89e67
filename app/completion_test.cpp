/*
 * Checks which type names the console offers and what Complete returns for a line up to the
 * cursor. One registered class supplies commands that differ in whether, and at which position,
 * they take a type. The fixture registers the types before it collects the names, because
 * TypeNameCandidates walks the assemblies loaded at that moment. The collected list is then passed
 * to each Complete call, which relies on its being sorted.
 */
#include "app/completion.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clientcore/parser/core/command_attribute.h"
#include "clientcore/parser/core/command_attribute_registration.h"
#include "clientcore/platform/engine_types/engine_types.h"
#include "clientcore/platform/types/registration.h"

namespace App {
namespace {

using namespace Platform::Types;
using UnitTest::CommandAttribute;

// The bodies are empty because completion reads only aliases and parameter types. Inspect takes a
// type first and InspectAs takes one second; sharing the alias "inspect", they make type names
// valid at both positions.
struct Tools {
  static void Inspect(TypeRef) {}
  static void InspectAs(std::string, TypeRef) {}
  static void Count(int) {}
  static void Objects() {}
  static void ObjectsIn(std::string) {}
};

// Registered in Velmor.Dranik, one of the searched namespaces, so it is offered both as "Mood" and
// by its full name.
enum class Mood { Calm, Wild };

BoxedValue AliasAttribute(std::string alias) {
  return Box(std::make_shared<CommandAttribute>(alias, ""));
}

TypeRef ToolsType() {
  static const TypeRef type = [] {
    // Registers the engine types, whose names, such as Engine.Vec3, the tests expect among the
    // candidates.
    Engine::RegisterEngineTypes();
    AssemblyBuilder parser("UnitTest");
    UnitTest::RegisterCommandAttributes(parser);
    AssemblyBuilder game("CompletionTest");
    game.Enum<Mood>("Velmor.Dranik.Mood").Value("Calm", Mood::Calm).Value("Wild", Mood::Wild);
    return game.Class<Tools>("CompletionTest.Tools")
        .StaticMethod("Inspect", &Tools::Inspect, {.attributes = {AliasAttribute("inspect")}})
        .StaticMethod("InspectAs", &Tools::InspectAs, {.attributes = {AliasAttribute("inspect")}})
        .StaticMethod("Count", &Tools::Count, {.attributes = {AliasAttribute("count")}})
        .StaticMethod("Objects", &Tools::Objects, {.attributes = {AliasAttribute("object.list")}})
        .StaticMethod("ObjectsIn", &Tools::ObjectsIn,
                      {.attributes = {AliasAttribute("object.find")}})
        .Type();
  }();
  return type;
}

// Deliberately usable in any order: TypeNameCandidates puts the names through a set, which sorts
// them and drops duplicates.
const std::vector<std::string> kShortNames = {"int", "float", "string", "object"};
// The namespace CompletionTest is absent, so Tools may be offered only as "CompletionTest.Tools".
const std::vector<std::string> kNamespaces = {"System", "System.Collections.Generic", "Engine",
                                              "Velmor.Dranik"};

class CompletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registry_.AddType(ToolsType());
    typeNames_ = TypeNameCandidates(kShortNames, kNamespaces);
  }
  CommandRegistry registry_;
  std::vector<std::string> typeNames_;
};

TEST_F(CompletionTest, TypeNamesAreShortFullAndSearchedNames) {
  // A binary search is only reliable on a sorted list, which the next check confirms.
  auto has = [&](const std::string& name) {
    return std::binary_search(typeNames_.begin(), typeNames_.end(), name);
  };
  EXPECT_TRUE(std::is_sorted(typeNames_.begin(), typeNames_.end()));
  // In a sorted list equal names are neighbours, so finding no equal pair means that there are no
  // duplicates.
  EXPECT_TRUE(std::adjacent_find(typeNames_.begin(), typeNames_.end()) == typeNames_.end());
  for (const char* name : {"int", "object", "System.Int32", "Int32", "Engine.Vec3", "Vec3", "List<",
                           "System.Collections.Generic.List<", "Mood", "Velmor.Dranik.Mood",
                           "CompletionTest.Tools", "HideFlags"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(has(name));
  }
  // Outside the searched namespaces only the full name works; no arity suffixes.
  EXPECT_FALSE(has("Tools"));
  // The name is cut at the backtick and gets a "<", so List`1 is offered as "List<".
  EXPECT_FALSE(has("List`1"));
  EXPECT_FALSE(has("T"));
}

TEST_F(CompletionTest, AliasesInTheFirstWordTypeNamesWhereATypeIsTaken) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* line;
    std::size_t start;
    Names candidates;
  };
  // The start is the index after the last break character. In "inspect Dictionary<string, in" that
  // is the blank at 26, giving 27, yet the open "<" keeps it all in one argument, so the type
  // parameter at position 0 still applies. In "inspect a b " the cursor begins a third argument,
  // position 2, which neither overload has.
  const Case cases[] = {
      {"", 0, {"count", "inspect", "object.find", "object.list"}},
      {"obj", 0, {"object.find", "object.list"}},
      {"object.l", 0, {"object.list"}},
      {"x", 0, {}},
      {"inspect Vec", 8, {"Vec2", "Vec2i", "Vec3", "Vec3i", "Vec4"}},
      {"inspect Engine.Vec3", 8, {"Engine.Vec3", "Engine.Vec3i"}},
      {"inspect List<Vec2", 13, {"Vec2", "Vec2i"}},
      {"inspect Dictionary<string, in", 27, {"int"}},
      {"inspect (int, Mo", 14, {"Mood"}},
      {"inspect (int, ", 14, {}},  // every name: checked by size below
      {"  inspect  Mo", 11, {"Mood"}},
      {"inspect a b ", 12, {}},           // no overload takes a third argument
      {"inspect name Mo", 13, {"Mood"}},  // the two-argument overload takes a type second
      {"count in", 6, {}},                // an int parameter: nothing to offer
      {"nothing Vec", 8, {}},             // unknown command
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Completion completion = Complete(registry_, typeNames_, c.line);
    EXPECT_EQ(completion.start, c.start);
    // The string_view makes this a comparison of text, not of pointers. The fragment is empty here
    // and matches every name, so only the number of candidates is checked.
    if (std::string_view(c.line) == "inspect (int, ")
      EXPECT_EQ(completion.candidates.size(), typeNames_.size());
    else
      EXPECT_EQ(completion.candidates, c.candidates);
  }
}

}  // namespace
}  // namespace App
