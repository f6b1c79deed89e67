/*
 * Checks how scenes from a fixed build list are loaded, activated and unloaded, and what happens
 * to the objects in them. Recorder components write their steps to a shared journal, so a test can
 * assert which components were torn down and in what order. Scene 0 is loaded and active at the
 * start of each test, and the other two begin unloaded.
 */
#include "clientcore/platform/engine/scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "clientcore/platform/engine/headless_engine.h"
#include "clientcore/platform/engine/internal/test_recorder.h"
#include "clientcore/platform/log.h"
#include "clientcore/platform/testing/log_recorder.h"

namespace Engine {
namespace {

using test_support::Journal;
using test_support::Recorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Build indices follow list positions: Boot is 0, Lobby is 1 and Battle is 2. The tests use these
// numbers and names interchangeably.
EngineOptions ThreeScenes() {
  EngineOptions options;
  options.buildScenes = {"Boot", "Lobby", "Battle"};
  return options;
}

class SceneTest : public ::testing::Test {
 protected:
  // Keep this above the engine: members are destroyed in reverse order, so the journal still
  // exists for any recorder step that runs while the engine shuts down.
  Journal journal;
  ScopedEngine engine{ThreeScenes()};
};

TEST_F(SceneTest, BuildListStartsWithTheFirstSceneLoadedAndActive) {
  ASSERT_EQ(SceneManager::SceneCountInBuildSettings(), 3);
  struct Case {
    int index;
    const char* name;
    bool loaded;
  };
  for (const Case& c : {Case{0, "Boot", true}, Case{1, "Lobby", false}, Case{2, "Battle", false}}) {
    SCOPED_TRACE(c.name);
    Scene scene = SceneManager::GetSceneByBuildIndex(c.index);
    EXPECT_EQ(scene.GetName(), c.name);
    EXPECT_EQ(scene.GetBuildIndex(), c.index);
    EXPECT_EQ(scene.IsLoaded(), c.loaded);
  }
  EXPECT_TRUE(SceneManager::GetActiveScene() == SceneManager::GetSceneByBuildIndex(0));
  EXPECT_FALSE(SceneManager::GetSceneByBuildIndex(3).IsValid());
  // The scene of kept objects reports build index -1 as well, yet asking for -1 must not return
  // it.
  EXPECT_FALSE(SceneManager::GetSceneByBuildIndex(-1).IsValid());
  // Battle is not loaded at this point, so lookup by name covers the whole build list and not just
  // the loaded scenes.
  EXPECT_TRUE(SceneManager::GetSceneByName("Battle") == SceneManager::GetSceneByBuildIndex(2));
}

TEST_F(SceneTest, LoadingASceneDestroysTheReplacedObjectsButKeepsTheMarkedOnes) {
  SceneObject plain = SceneObject::Create("plain");
  plain.AddComponent<Recorder>(journal, "plain");
  SceneObject kept = SceneObject::Create("Download Manager");
  kept.AddComponent<Recorder>(journal, "kept");
  kept.KeepAcrossSceneLoads();
  SceneObject sceneless = SceneObject::CreateSceneless("template");
  // Drops the entries written while the recorders were attached, so the journal below holds just
  // what the load caused.
  journal.clear();

  ASSERT_TRUE(SceneManager::LoadScene("Lobby"));

  EXPECT_FALSE(plain);
  EXPECT_TRUE(kept);
  EXPECT_TRUE(sceneless);
  // The exact match also proves that the kept object's recorder ran no step during the load: an
  // entry starting with "kept" would fail it.
  EXPECT_THAT(journal, ElementsAre("plain:disabled", "plain:destroyed"));
  EXPECT_FALSE(SceneManager::GetSceneByBuildIndex(0).IsLoaded());
  EXPECT_TRUE(SceneManager::GetSceneByBuildIndex(1).IsLoaded());
  EXPECT_TRUE(SceneManager::GetActiveScene() == SceneManager::GetSceneByBuildIndex(1));
  EXPECT_TRUE(SceneObject::Find("Download Manager") == kept);
  // New objects join the loaded scene.
  EXPECT_TRUE(SceneObject::Create("x").GetScene() == SceneManager::GetSceneByBuildIndex(1));
}

TEST_F(SceneTest, KeepingAChildKeepsItsWholeHierarchy) {
  SceneObject root = SceneObject::Create("root");
  SceneObject child = SceneObject::Create("child");
  child.SetParent(root);
  // Called on the child, but the move applies from its root downwards; otherwise the parent would
  // be destroyed by the load and take the child with it.
  child.KeepAcrossSceneLoads();
  EXPECT_TRUE(root.IsKeptAcrossSceneLoads());
  EXPECT_TRUE(SceneManager::LoadScene(2));
  EXPECT_TRUE(root);
  EXPECT_TRUE(child);
  EXPECT_TRUE(child.GetScene() == SceneManager::GetKeptObjectsScene());
  EXPECT_EQ(SceneManager::GetKeptObjectsScene().GetBuildIndex(), -1);
  EXPECT_TRUE(SceneManager::GetKeptObjectsScene().IsLoaded());
}

TEST_F(SceneTest, RootObjectsFillTheGivenListForLoadedScenesOnly) {
  SceneObject a = SceneObject::Create("a");
  SceneObject b = SceneObject::Create("b");
  SceneObject child = SceneObject::Create("child");
  child.SetParent(a);
  // The list starts with a handle to a dead object, so the next check fails if filling appends to
  // old contents instead of replacing them.
  std::vector<SceneObject> roots{SceneObject::Create("stale")};
  roots.back().Destroy();

  SceneManager::GetSceneByBuildIndex(0).FillRootSceneObjects(roots);
  EXPECT_THAT(roots, ElementsAre(a, b));
  // Scene 1 is not loaded. The list must still be emptied, or the caller would mistake the roots
  // of scene 0 for its answer.
  SceneManager::GetSceneByBuildIndex(1).FillRootSceneObjects(roots);
  EXPECT_THAT(roots, IsEmpty());
}

TEST_F(SceneTest, AdditiveLoadKeepsTheLoadedScenes) {
  SceneObject boot = SceneObject::Create("boot");
  ASSERT_TRUE(SceneManager::LoadScene(2, LoadSceneMode::Additive));
  EXPECT_TRUE(boot);
  EXPECT_TRUE(SceneManager::GetSceneByBuildIndex(0).IsLoaded());
  EXPECT_TRUE(SceneManager::GetSceneByBuildIndex(2).IsLoaded());
  // An additive load does not by itself make the new scene the target for new objects in this
  // test; it is activated here so that battle is created in scene 2.
  ASSERT_TRUE(SceneManager::SetActiveScene(SceneManager::GetSceneByBuildIndex(2)));
  SceneObject battle = SceneObject::Create("battle");

  ASSERT_TRUE(SceneManager::UnloadScene(2));
  EXPECT_FALSE(battle);
  EXPECT_TRUE(boot);
  // The active scene was the one just unloaded, so the engine has to fall back to the scene that
  // is still loaded.
  EXPECT_TRUE(SceneManager::GetActiveScene() == SceneManager::GetSceneByBuildIndex(0));
}

TEST_F(SceneTest, FindSearchesLoadedScenesInBuildOrderThenKeptObjects) {
  SceneObject kept = SceneObject::Create("same");
  kept.KeepAcrossSceneLoads();
  EXPECT_TRUE(SceneManager::LoadScene(1, LoadSceneMode::Additive));
  EXPECT_TRUE(SceneManager::SetActiveScene(SceneManager::GetSceneByBuildIndex(1)));
  // Created after the kept object but found before it, since the search goes through the build
  // scenes first. Once it is inactive, the search carries on to the kept objects.
  SceneObject lobby = SceneObject::Create("same");
  EXPECT_TRUE(SceneObject::Find("same") == lobby);
  lobby.SetActive(false);
  EXPECT_TRUE(SceneObject::Find("same") == kept);
}

TEST_F(SceneTest, BadScenesAreRefusedWithAnError) {
  Platform::Testing::LogRecorder log;
  EXPECT_FALSE(SceneManager::LoadScene(7));
  EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
  EXPECT_FALSE(SceneManager::UnloadScene(1));  // not loaded
  EXPECT_FALSE(SceneManager::UnloadScene(0));  // the last loaded scene
  EXPECT_FALSE(SceneManager::SetActiveScene(SceneManager::GetSceneByBuildIndex(1)));
  EXPECT_EQ(log.Messages(Platform::LogLevel::Error).size(), 4u);
  // The refused unload must leave scene 0 as it was, still loaded.
  EXPECT_TRUE(SceneManager::GetSceneByBuildIndex(0).IsLoaded());
}

TEST_F(SceneTest, ReloadingTheActiveSceneReplacesItsObjects) {
  SceneObject old = SceneObject::Create("old");
  auto recorder = old.AddComponent<Recorder>(journal, "r");
  SceneObject spawned;
  // The lambda captures the local handle by reference, which works because the destroyed step runs
  // inside LoadScene, while this test's locals are still alive.
  recorder->onDestroyed = [&](Recorder&) { spawned = SceneObject::Create("spawned in unload"); };
  // Scene 0 is both the scene being replaced and the one being loaded, so objects must be told
  // apart by when they were created and not by their scene index.
  ASSERT_TRUE(SceneManager::LoadScene(0));
  EXPECT_FALSE(old);
  EXPECT_TRUE(spawned);  // created during the load: belongs to the loaded scene
  EXPECT_TRUE(SceneManager::GetSceneByBuildIndex(0).IsLoaded());
}

}  // namespace
}  // namespace Engine
