#include "clientcore/parser/utilities/scene_object_extensions.h"

#include <gtest/gtest.h>

#include "clientcore/platform/engine/headless_engine.h"
#include "clientcore/platform/engine/scene.h"

namespace UnitTest::Utilities {
namespace {

using Engine::SceneObject;

// Each test runs in a fresh engine. The lookup cache outlives engines, but
// handles of an ended engine test absent, so its entries are never answered.
class SceneObjectExtensionsTest : public testing::Test {
 protected:
  static Engine::EngineOptions TwoScenes() {
    Engine::EngineOptions options;
    options.buildScenes = {"Main", "Second"};
    return options;
  }
  Engine::ScopedEngine engine_{TwoScenes()};
};

SceneObject Child(SceneObject parent, std::string name) {
  SceneObject child = SceneObject::Create(std::move(name));
  child.SetParent(parent);
  return child;
}

TEST_F(SceneObjectExtensionsTest, FindsAnActiveObjectByItsExactName) {
  SceneObject panel = SceneObject::Create("Panel");
  EXPECT_EQ(SceneObjectExtensions::Find("Panel", false), panel);
  EXPECT_EQ(SceneObjectExtensions::Find("Panel", true), panel);
  EXPECT_FALSE(SceneObjectExtensions::Find("panel", true)) << "names are case-sensitive";
  EXPECT_FALSE(SceneObjectExtensions::Find("Pan", true));
  EXPECT_FALSE(SceneObjectExtensions::Find("Missing", true));
}

TEST_F(SceneObjectExtensionsTest, InactiveObjectsOnlyWhenWantedEvenFromTheCache) {
  SceneObject panel = SceneObject::Create("Panel");
  ASSERT_EQ(SceneObjectExtensions::Find("Panel", false), panel);  // now cached
  panel.SetActive(false);
  EXPECT_FALSE(SceneObjectExtensions::Find("Panel", false));
  EXPECT_EQ(SceneObjectExtensions::Find("Panel", true), panel);
}

TEST_F(SceneObjectExtensionsTest, FindsAnInactiveObjectBelowARootOfALoadedScene) {
  SceneObject canvas = SceneObject::Create("Canvas");
  SceneObject hidden = Child(Child(canvas, "Window"), "Dialog");
  hidden.SetActive(false);
  EXPECT_FALSE(SceneObjectExtensions::Find("Dialog", false));
  EXPECT_EQ(SceneObjectExtensions::Find("Dialog", true), hidden);
}

TEST_F(SceneObjectExtensionsTest, SearchesEveryLoadedBuildScene) {
  ASSERT_TRUE(Engine::SceneManager::LoadScene("Second", Engine::LoadSceneMode::Additive));
  ASSERT_TRUE(Engine::SceneManager::SetActiveScene(Engine::SceneManager::GetSceneByName("Second")));
  SceneObject shop = SceneObject::Create("Shop");
  shop.SetActive(false);
  EXPECT_EQ(shop.GetScene().GetBuildIndex(), 1);
  EXPECT_EQ(SceneObjectExtensions::Find("Shop", true), shop);
}

TEST_F(SceneObjectExtensionsTest, LastResortFindsObjectsOutsideLoadedScenesUnlessHidden) {
  SceneObject prototype = SceneObject::CreateSceneless("Prototype");
  EXPECT_FALSE(SceneObjectExtensions::Find("Prototype", false));
  EXPECT_EQ(SceneObjectExtensions::Find("Prototype", true), prototype);

  SceneObject secret = SceneObject::CreateSceneless("Secret");
  secret.SetHideFlags(Engine::HideFlags::HideInHierarchy | Engine::HideFlags::NotEditable);
  EXPECT_FALSE(SceneObjectExtensions::Find("Secret", true));

  SceneObject kept = SceneObject::Create("Kept");
  kept.KeepAcrossSceneLoads();
  kept.SetActive(false);
  EXPECT_EQ(SceneObjectExtensions::Find("Kept", true), kept) << "the kept scene has no build index";
}

TEST_F(SceneObjectExtensionsTest, RenamedObjectIsNotAnsweredUnderItsOldName) {
  SceneObject first = SceneObject::Create("Target");
  ASSERT_EQ(SceneObjectExtensions::Find("Target", false), first);
  first.SetName("Renamed");
  EXPECT_FALSE(SceneObjectExtensions::Find("Target", true));

  SceneObject second = SceneObject::Create("Target");
  EXPECT_EQ(SceneObjectExtensions::Find("Target", false), second) << "searched again";
  EXPECT_EQ(SceneObjectExtensions::Find("Renamed", false), first);
}

TEST_F(SceneObjectExtensionsTest, DestroyedObjectIsNotAnsweredFromTheCache) {
  SceneObject doomed = SceneObject::Create("Doomed");
  ASSERT_EQ(SceneObjectExtensions::Find("Doomed", true), doomed);
  doomed.Destroy();
  EXPECT_FALSE(SceneObjectExtensions::Find("Doomed", true));
}

TEST_F(SceneObjectExtensionsTest, AValidCacheEntryIsAnsweredBeforeAskingTheEngine) {
  SceneObject earlier = SceneObject::Create("Twin");
  earlier.SetActive(false);
  SceneObject later = SceneObject::Create("Twin");
  ASSERT_EQ(SceneObjectExtensions::Find("Twin", false), later);
  earlier.SetActive(true);
  ASSERT_EQ(SceneObject::Find("Twin"), earlier) << "the engine alone would now answer the other";
  EXPECT_EQ(SceneObjectExtensions::Find("Twin", false), later);
}

TEST_F(SceneObjectExtensionsTest, FindBelowARootIsDepthFirstParentBeforeChildren) {
  SceneObject root = SceneObject::Create("Root");
  SceneObject a = Child(root, "A");
  SceneObject deep = Child(a, "X");
  SceneObject b = Child(root, "X");
  EXPECT_EQ(SceneObjectExtensions::Find("X", root), deep);
  EXPECT_EQ(SceneObjectExtensions::Find("Root", root), root);
  EXPECT_EQ(SceneObjectExtensions::Find("X", b), b);
  EXPECT_FALSE(SceneObjectExtensions::Find("A", b));
  EXPECT_FALSE(SceneObjectExtensions::Find("A", SceneObject()));
}

}  // namespace
}  // namespace UnitTest::Utilities
