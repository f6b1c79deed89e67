/*
 * Drives the control through an engine and a registry and reads the result off the marker object.
 * A typical test stores counts with Fresh, attaches a control, then changes a count, the enabled
 * flag or the binding and checks whether the marker is active. Two sources of that state are told
 * apart: the sum under the key, computed on enabling, and the single value a notification carries.
 * Some tests show that no listener is left by switching the marker on by hand and refreshing a
 * count to 0.
 */
#include "clientcore/reddot/rd_control.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "clientcore/platform/engine/component.h"
#include "clientcore/platform/engine/headless_engine.h"
#include "clientcore/platform/engine/scene_object.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/log.h"
#include "clientcore/reddot/rd_tips_mgr.h"

namespace Client {
namespace {

using Engine::ComponentRef;
using Engine::SceneObject;

// Every test works on real scene objects of a fresh engine and a registry of
// its own, so tests share no state and may run in any order, more than once.
class RDControlTest : public ::testing::Test {
 protected:
  RDControlTest() : marker_(SceneObject::Create("Dot")), element_(SceneObject::Create("Button")) {
    // Starts hidden, so an active marker later shows that something switched it on.
    marker_.SetActive(false);
  }

  static std::string Key(std::string_view suffix = "") {
    return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())
        .append(suffix);
  }
  RDTipsMgr& Registry() { return registry_; }

  ComponentRef<RDControl> Attach(std::optional<std::string> key, bool awakeOnRegister) {
    return element_.AddComponent<RDControl>(std::move(key), marker_, awakeOnRegister, registry_);
  }

  // Declaration order matters. Members are destroyed in reverse, so the registry outlives the
  // engine and controls can still deregister while it goes; the engine in turn exists before the
  // two scene objects are created.
  RDTipsMgr registry_;
  Engine::ScopedEngine engine_;
  SceneObject marker_;
  SceneObject element_;
};

TEST_F(RDControlTest, CreationBindsAndEnablingShowsTheSumUnderTheKey) {
  // Stored before the control exists, so no notification can reach it; the marker comes on from
  // the sum alone, 2 > 0.
  Registry().Fresh(Key(".a"), 2);
  auto control = Attach(Key(), true);
  EXPECT_TRUE(control->IsRegister());
  EXPECT_TRUE(marker_.IsActiveSelf());
  EXPECT_EQ(control->EventStr(), Key());
}

TEST_F(RDControlTest, NotificationsFollowTheKeyRefreshedLast) {
  auto control = Attach(Key(), true);
  EXPECT_FALSE(marker_.IsActiveSelf());
  Registry().Fresh(Key(".a"), 1);
  EXPECT_TRUE(marker_.IsActiveSelf());
  Registry().Fresh(Key(".b"), 3);
  // The sum is now 0 + 3 = 3, but the listener is called with false because the changed key's own
  // count is 0.
  Registry().Fresh(Key(".a"), 0);
  EXPECT_FALSE(marker_.IsActiveSelf()) << "the changed key's own state, not the sum";
  EXPECT_TRUE(Registry().CanShow(Key()));
  control->SetEnabled(false);
  control->SetEnabled(true);
  EXPECT_TRUE(marker_.IsActiveSelf()) << "every enabling shows the sum again";
}

TEST_F(RDControlTest, WithoutAwakeOnRegisterTheSceneKeyIsShownButNotBound) {
  Registry().Fresh(Key(), 1);
  auto control = Attach(Key(), false);
  EXPECT_FALSE(control->IsRegister());
  EXPECT_TRUE(marker_.IsActiveSelf());
  Registry().Fresh(Key(), 0);
  EXPECT_TRUE(marker_.IsActiveSelf()) << "not bound: no notification";
}

TEST_F(RDControlTest, RegReadDotWithTheHeldKeyDoesNothing) {
  auto control = Attach(Key(), false);
  Registry().Fresh(Key(), 1);
  // RegReadDot returns on an equal key before it binds or updates, so the marker stays off
  // although the count is 1.
  control->RegReadDot(Key());
  EXPECT_FALSE(control->IsRegister()) << "also when that key was never bound";
  EXPECT_FALSE(marker_.IsActiveSelf());
}

TEST_F(RDControlTest, RebindingLeavesTheFirstKeyAndShowsTheSecondKeysSum) {
  auto control = Attach(Key(".first"), true);
  Registry().Fresh(Key(".second.x"), 4);
  control->RegReadDot(Key(".second"));
  EXPECT_TRUE(control->IsRegister());
  EXPECT_EQ(control->EventStr(), Key(".second"));
  EXPECT_TRUE(marker_.IsActiveSelf());
  Registry().Fresh(Key(".first"), 0);  // new key: announced false to the first key's listeners
  EXPECT_TRUE(marker_.IsActiveSelf()) << "the first key no longer reaches the element";
  Registry().Fresh(Key(".second.x"), 0);
  EXPECT_FALSE(marker_.IsActiveSelf());
}

TEST_F(RDControlTest, UnRegReadDotOfAnUnboundSceneKeyKeepsItAndHidesTheMarker) {
  Registry().Fresh(Key(), 1);
  auto control = Attach(Key(), false);
  ASSERT_TRUE(marker_.IsActiveSelf());
  control->UnRegReadDot();
  // RegisterEvent clears the key only when bound, while the hiding step runs either way.
  EXPECT_EQ(control->EventStr(), Key());
  EXPECT_FALSE(marker_.IsActiveSelf());
}

TEST_F(RDControlTest, UnRegReadDotUnbindsAndForgetsTheKey) {
  auto control = Attach(Key(), true);
  Registry().Fresh(Key(), 1);
  control->UnRegReadDot();
  EXPECT_FALSE(control->IsRegister());
  EXPECT_EQ(control->EventStr(), std::nullopt);
  EXPECT_FALSE(marker_.IsActiveSelf());
  // The count goes from 1 to 2, a real change that would notify a listener still registered; an
  // unchanged count would prove nothing.
  Registry().Fresh(Key(), 2);
  EXPECT_FALSE(marker_.IsActiveSelf());
  control->UnRegReadDot();  // no key any more: nothing
  control->UpdateReadPoint();
  EXPECT_FALSE(marker_.IsActiveSelf());
}

TEST_F(RDControlTest, ADisabledComponentBindsButLeavesTheMarkerUntilEnabled) {
  auto control = Attach(std::nullopt, false);
  control->SetEnabled(false);
  Registry().Fresh(Key(), 1);
  // Binding works while disabled. The update that follows computes 1 > 0, but the Enabled() test
  // in RDEvent_UpdateReadPoint drops it.
  control->RegReadDot(Key());
  EXPECT_TRUE(control->IsRegister());
  EXPECT_FALSE(marker_.IsActiveSelf());
  Registry().Fresh(Key(".x"), 1);
  EXPECT_FALSE(marker_.IsActiveSelf()) << "notifications change nothing while disabled";
  control->SetEnabled(true);
  EXPECT_TRUE(marker_.IsActiveSelf());
}

TEST_F(RDControlTest, DisablingHidesTheMarkerAndKeepsTheBinding) {
  Registry().Fresh(Key(), 1);
  auto control = Attach(Key(), true);
  ASSERT_TRUE(marker_.IsActiveSelf());
  element_.SetActive(false);  // the engine disables the component
  EXPECT_FALSE(marker_.IsActiveSelf());
  EXPECT_TRUE(control->IsRegister());
  element_.SetActive(true);
  EXPECT_TRUE(marker_.IsActiveSelf());
}

TEST_F(RDControlTest, DestroyingABoundComponentDeregistersAndKeepsTheEntry) {
  auto control = Attach(Key(), true);
  Registry().Fresh(Key(".x"), 3);
  ASSERT_TRUE(marker_.IsActiveSelf());
  element_.Destroy();
  EXPECT_FALSE(control);
  EXPECT_FALSE(marker_.IsActiveSelf()) << "its disabled step ran first";
  // Switched on by hand so that a leftover listener would give itself away: the refresh to 0 would
  // switch it off.
  marker_.SetActive(true);
  Registry().Fresh(Key(".x"), 0);
  EXPECT_TRUE(marker_.IsActiveSelf()) << "no listener of the destroyed component is left";
  Registry().Fresh(Key(".x"), 5);
  EXPECT_EQ(Registry().CanShowCount(Key()), 5);

  Platform::CapturingLogSink sink;
  Platform::ScopedLogSink install(sink);
  Registry().DebugPrint(Key(), true);
  // Binding stored Key() itself with count 0, yet the expected report covers just the entry below
  // it: one entry, total 5.
  EXPECT_EQ(sink.Messages(Platform::LogLevel::Error),
            std::vector<std::string>{"'" + Key() + "'总红点数：5 eventCount：1\n" + Key(".x") +
                                     " Count：5\n"});
}

TEST_F(RDControlTest, ElementsOnOneKeyAreBoundSeparately) {
  SceneObject otherMarker = SceneObject::Create("OtherDot");
  otherMarker.SetActive(false);
  auto first = Attach(Key(), true);
  auto second =
      SceneObject::Create("Other").AddComponent<RDControl>(Key(), otherMarker, true, registry_);
  Registry().Fresh(Key(), 1);
  EXPECT_TRUE(marker_.IsActiveSelf());
  EXPECT_TRUE(otherMarker.IsActiveSelf());
  first->UnRegReadDot();
  // Unbinding hid this marker. It must be on again, or a stray false from the next refresh would
  // go unnoticed.
  marker_.SetActive(true);
  Registry().Fresh(Key(), 0);
  EXPECT_FALSE(otherMarker.IsActiveSelf());
  EXPECT_TRUE(marker_.IsActiveSelf()) << "only the first element was unbound";
  EXPECT_TRUE(second->IsRegister());
}

TEST_F(RDControlTest, AnEmptyKeyIsRefusedAndChangesNothing) {
  auto control = Attach(Key(), true);
  try {
    control->RegReadDot("");
    FAIL() << "no error raised";
  } catch (const Platform::ArgumentException& error) {
    EXPECT_STREQ(error.what(), "newEventStr arg not is null or empty");
  }
  // The argument check comes before any unbinding, so the earlier key and its registration are
  // both intact.
  EXPECT_EQ(control->EventStr(), Key());
  EXPECT_TRUE(control->IsRegister());
}

TEST_F(RDControlTest, AnEmptySceneKeyIsNeitherBoundNorShown) {
  Platform::CapturingLogSink sink;
  Platform::ScopedLogSink install(sink);
  // HasEventStr() is false for an empty string, so creation, unbinding and destruction skip the
  // registry, and the log stays empty.
  auto control = Attach(std::string(), true);
  EXPECT_FALSE(control->IsRegister());
  control->UnRegReadDot();
  element_.Destroy();
  EXPECT_THAT(sink.Entries(), ::testing::IsEmpty());
}

TEST_F(RDControlTest, AnAbsentOrDestroyedMarkerIsNeverTouched) {
  auto unmarked =
      SceneObject::Create("Bare").AddComponent<RDControl>(Key(), SceneObject(), true, registry_);
  Registry().Fresh(Key(), 1);
  // Rebinding and unbinding run in full without a marker; the IsAlive() test stops each update
  // before SetActive.
  unmarked->RegReadDot(Key(".other"));
  unmarked->UnRegReadDot();
  EXPECT_FALSE(unmarked->IsRegister());

  auto control = Attach(Key(), true);
  marker_.Destroy();
  // The count goes from 1 to 0, so the bound listener really is called while its marker is already
  // destroyed.
  Registry().Fresh(Key(), 0);
  control->UpdateReadPoint();
  control->SetEnabled(false);
  EXPECT_TRUE(control->IsRegister());
  EXPECT_FALSE(control->ReadDot().IsAlive());
}

}  // namespace
}  // namespace Client
