/*
 * Pins down the handle contract against a real headless engine: what absent handles answer, how
 * parenting, activation and destruction spread through a tree, and what lookup by name or by
 * instance can see. Each fixture test gets its own engine, so expected lists name just the objects
 * that the test made. Handles are compared by identity throughout, which is why several tests
 * reuse one name for different objects.
 */
#include "clientcore/platform/engine/scene_object.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unordered_set>

#include "clientcore/platform/engine/engine.h"  // the umbrella header stands on its own
#include "clientcore/platform/engine/headless_engine.h"
#include "clientcore/platform/engine/scene.h"
#include "clientcore/platform/log.h"
#include "clientcore/platform/testing/log_recorder.h"

namespace Engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SceneObjectTest : public ::testing::Test {
 protected:
  // GoogleTest constructs a new fixture for each test, so this engine starts without objects from
  // earlier tests. The exact AllInstances and root list checks depend on that.
  ScopedEngine engine;
};

TEST_F(SceneObjectTest, NewObjectIsAnActiveRootOfTheActiveScene) {
  SceneObject object = SceneObject::Create("Download Manager");
  EXPECT_TRUE(object.IsAlive());
  EXPECT_EQ(object.GetName(), "Download Manager");
  EXPECT_TRUE(object.IsActiveSelf());
  EXPECT_TRUE(object.IsActiveInHierarchy());
  // The handle's bool conversion is explicit, which the EXPECT macros accept; false here means
  // that the parent is absent, so the object is a root.
  EXPECT_FALSE(object.GetParent());
  EXPECT_EQ(object.GetHideFlags(), HideFlags::None);
  EXPECT_TRUE(object.GetScene() == SceneManager::GetActiveScene());
  EXPECT_FALSE(object.IsKeptAcrossSceneLoads());
}

TEST_F(SceneObjectTest, DefaultHandleIsAbsentAndAnswersNothing) {
  SceneObject none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none.GetName(), "");
  EXPECT_FALSE(none.IsActiveSelf());
  EXPECT_EQ(none.GetChildCount(), 0u);
  EXPECT_FALSE(none.GetScene().IsValid());
  // These two calls have no result to check; the test passes if they return and the handle still
  // answers as empty afterwards.
  none.SetActive(true);
  none.Destroy();
  EXPECT_THAT(none.GetComponents(), IsEmpty());
}

TEST_F(SceneObjectTest, DestroyedHandleTestsAbsentEverywhere) {
  SceneObject object = SceneObject::Create("gone");
  // The copy is taken before Destroy and is never told about it, so the checks below show that
  // liveness is looked up through the id and not stored in the handle.
  SceneObject copy = object;
  object.Destroy();
  EXPECT_FALSE(copy);
  EXPECT_EQ(copy.GetName(), "");
  EXPECT_FALSE(SceneObject::Find("gone"));
  EXPECT_THAT(SceneObject::AllInstances(), IsEmpty());
  EXPECT_THAT(SceneManager::GetActiveScene().GetRootSceneObjects(), IsEmpty());
  // A new object never reuses the identity of a destroyed one.
  SceneObject next = SceneObject::Create("gone");
  // Both objects are named "gone", so only the id can tell them apart. If ids were reused, the old
  // copy would come back to life as the new object.
  EXPECT_FALSE(next == copy);
  EXPECT_FALSE(copy);
}

TEST_F(SceneObjectTest, ChildrenKeepTheirOrderAndFollowTheirParent) {
  SceneObject root = SceneObject::Create("root");
  SceneObject a = SceneObject::Create("a");
  SceneObject b = SceneObject::Create("b");
  // b is attached first although a was created first, so the expected order b, a proves that
  // children follow attach order and not creation order.
  b.SetParent(root);
  a.SetParent(root);
  ASSERT_EQ(root.GetChildCount(), 2u);
  EXPECT_TRUE(root.GetChild(0) == b);
  EXPECT_TRUE(root.GetChild(1) == a);
  // With two children the valid indices are 0 and 1; index 2 is the first one out of range.
  EXPECT_FALSE(root.GetChild(2));
  EXPECT_TRUE(a.GetParent() == root);

  a.SetParent(SceneObject());  // back to a root of its scene
  EXPECT_EQ(root.GetChildCount(), 1u);
  // b is missing from the roots because it is still a child of root, while a has returned to the
  // list behind root.
  EXPECT_THAT(SceneManager::GetActiveScene().GetRootSceneObjects(), ElementsAre(root, a));
}

TEST_F(SceneObjectTest, CyclicParentIsRefused) {
  Platform::Testing::LogRecorder log;
  SceneObject root = SceneObject::Create("root");
  SceneObject child = SceneObject::Create("child");
  child.SetParent(root);
  // The first refusal is for a descendant as parent, the next for the object itself. Each must log
  // one error and leave root without a parent, hence the count of two.
  root.SetParent(child);
  root.SetParent(root);
  EXPECT_FALSE(root.GetParent());
  EXPECT_EQ(log.Messages(Platform::LogLevel::Error).size(), 2u);
}

TEST_F(SceneObjectTest, ActiveInHierarchyNeedsEveryAncestorActive) {
  SceneObject a = SceneObject::Create("a");
  SceneObject b = SceneObject::Create("b");
  SceneObject c = SceneObject::Create("c");
  b.SetParent(a);
  c.SetParent(b);
  // Only a's own flag changes. c keeps its own flag set and is inactive purely through its
  // grandparent.
  a.SetActive(false);
  EXPECT_FALSE(c.IsActiveInHierarchy());
  EXPECT_TRUE(c.IsActiveSelf());
  b.SetActive(false);
  // a is active again but b, switched off meanwhile, still blocks c. Reactivating an ancestor must
  // not override an inactive object in between.
  a.SetActive(true);
  EXPECT_FALSE(c.IsActiveInHierarchy());
  b.SetActive(true);
  EXPECT_TRUE(c.IsActiveInHierarchy());
  // Moving under an inactive parent deactivates the subtree.
  SceneObject off = SceneObject::Create("off");
  off.SetActive(false);
  b.SetParent(off);
  EXPECT_FALSE(c.IsActiveInHierarchy());
}

TEST_F(SceneObjectTest, DestroyTakesTheSubtreeAndDetachesFromTheParent) {
  SceneObject root = SceneObject::Create("root");
  SceneObject mid = SceneObject::Create("mid");
  SceneObject leaf = SceneObject::Create("leaf");
  mid.SetParent(root);
  leaf.SetParent(mid);
  // Destroying the middle object covers both directions: root's child count falls from 1 to 0, and
  // leaf dies with its parent.
  mid.Destroy();
  EXPECT_TRUE(root);
  EXPECT_EQ(root.GetChildCount(), 0u);
  EXPECT_FALSE(leaf);
}

TEST_F(SceneObjectTest, FindSeesOnlyObjectsActiveInTheHierarchy) {
  SceneObject parent = SceneObject::Create("parent");
  SceneObject child = SceneObject::Create("target");
  child.SetParent(parent);
  SceneObject inactive = SceneObject::Create("hidden");
  inactive.SetActive(false);
  // This object is active, so a failed lookup of "template" can only come from its having no
  // scene.
  SceneObject::CreateSceneless("template");

  EXPECT_TRUE(SceneObject::Find("target") == child);
  EXPECT_FALSE(SceneObject::Find("hidden"));
  EXPECT_FALSE(SceneObject::Find("template"));
  EXPECT_FALSE(SceneObject::Find("Target"));  // case-sensitive
  // The child's own flag is untouched; it drops out of the search because its parent is inactive.
  parent.SetActive(false);
  EXPECT_FALSE(SceneObject::Find("target"));
}

TEST_F(SceneObjectTest, FindReturnsTheFirstDepthFirstMatch) {
  SceneObject first = SceneObject::Create("root1");
  SceneObject deep = SceneObject::Create("dup");
  deep.SetParent(first);
  // Depth-first order visits root1, then its child "dup", then this root. A breadth-first search
  // would reach this one before the child and fail the test.
  SceneObject::Create("dup");  // a later root
  EXPECT_TRUE(SceneObject::Find("dup") == deep);
}

TEST_F(SceneObjectTest, AllInstancesListsInactiveAndScenelessInCreationOrder) {
  SceneObject a = SceneObject::Create("a");
  SceneObject b = SceneObject::CreateSceneless("b");
  SceneObject c = SceneObject::Create("c");
  c.SetActive(false);
  // Walking the hierarchy would now give a, c, b. The expected a, b, c shows that the list ignores
  // parenting.
  c.SetParent(a);
  EXPECT_THAT(SceneObject::AllInstances(), ElementsAre(a, b, c));
  EXPECT_FALSE(b.GetScene().IsValid());
}

TEST_F(SceneObjectTest, HideFlagsAreKept) {
  SceneObject object = SceneObject::Create("o");
  object.SetHideFlags(HideFlags::HideInHierarchy | HideFlags::NotEditable);
  EXPECT_TRUE(HasFlag(object.GetHideFlags(), HideFlags::HideInHierarchy));
  EXPECT_FALSE(HasFlag(object.GetHideFlags(), HideFlags::HideInInspector));
  // HideInHierarchy is 1 and NotEditable is 8, so the stored bits are 1 | 8 = 9.
  EXPECT_EQ(static_cast<std::uint32_t>(object.GetHideFlags()), 9u);
}

TEST_F(SceneObjectTest, RenamedObjectIsFoundUnderItsNewName) {
  SceneObject object = SceneObject::Create("old");
  object.SetName("new");
  EXPECT_FALSE(SceneObject::Find("old"));
  EXPECT_TRUE(SceneObject::Find("new") == object);
}

TEST_F(SceneObjectTest, HandlesHashByIdentity) {
  SceneObject a = SceneObject::Create("x");
  SceneObject b = SceneObject::Create("x");
  // a is inserted twice and b shares its name, so a size of 2 shows that equal ids collapse and
  // equal names do not.
  std::unordered_set<SceneObject> set{a, b, a};
  EXPECT_EQ(set.size(), 2u);
  EXPECT_NE(a.GetId(), b.GetId());
}

}  // namespace
}  // namespace Engine

namespace Engine {
namespace {

// PrintToString picks up PrintTo through argument-dependent lookup. The id lives in the handle
// itself, so the same number is printed after the object is destroyed.
TEST(SceneObjectPrintTest, PrintsNameAndIdOrAbsent) {
  ScopedEngine engine;
  SceneObject object = SceneObject::Create("Panel");
  EXPECT_EQ(::testing::PrintToString(object),
            "SceneObject(\"Panel\" #" + std::to_string(object.GetId()) + ")");
  object.Destroy();
  EXPECT_EQ(::testing::PrintToString(object),
            "SceneObject(absent #" + std::to_string(object.GetId()) + ")");
}

}  // namespace
}  // namespace Engine
