/*
 * Pins down when a component's lifecycle steps run and what a handle answers once its target is
 * gone. A Recorder writes its name and the step to a journal, so a test drives objects through
 * attach, activation, ticks and destruction and then compares the whole journal, which catches
 * missing, extra and misordered steps alike. Objects are created without naming an engine, so they
 * belong to the current one, which the fixture's ScopedEngine provides. Attach, enable and destroy
 * steps run inside the call that causes them; frame steps need a Tick.
 */
#include "clientcore/platform/engine/component.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "clientcore/platform/engine/headless_engine.h"
#include "clientcore/platform/engine/internal/test_recorder.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/log.h"
#include "clientcore/platform/testing/log_recorder.h"

namespace Engine {
namespace {

using test_support::Journal;
using test_support::Recorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// GoogleTest builds a new fixture object for each test, so neither scene objects nor journal
// entries carry over. Members are destroyed in reverse order of declaration, so swapping these two
// would leave the shutdown steps writing to a dead journal.
class ComponentTest : public ::testing::Test {
 protected:
  Journal journal;  // outlives the engine, whose shutdown still records
  ScopedEngine engine;
};

TEST_F(ComponentTest, LifecycleRunsCreatedEnabledFramesDisabledDestroyedInOrder) {
  SceneObject object = SceneObject::Create("Panel");
  ComponentRef<Recorder> recorder = object.AddComponent<Recorder>(journal, "r");
  // Both steps have run by the time AddComponent returns; no Tick is needed.
  EXPECT_THAT(journal, ElementsAre("r:created", "r:enabled"));

  engine->Tick();
  engine->Tick();
  recorder->SetEnabled(false);
  engine->Tick();  // disabled: no frame step
  // The component is already disabled here, so destroying it adds "r:destroyed" without a second
  // "r:disabled".
  recorder->Destroy();

  EXPECT_THAT(journal, ElementsAre("r:created", "r:enabled", "r:frame", "r:frame", "r:disabled",
                                   "r:destroyed"));
  EXPECT_FALSE(recorder);
  EXPECT_THAT(object.GetComponents(), IsEmpty());
}

TEST_F(ComponentTest, AttachToInactiveObjectRunsCreatedOnlyUntilActivated) {
  SceneObject object = SceneObject::Create("Hidden");
  // Deactivated before the attach: this holds back the enabled step and the frame steps, but not
  // the created step.
  object.SetActive(false);
  ComponentRef<Recorder> recorder = object.AddComponent<Recorder>(journal, "r");
  engine->Tick();
  EXPECT_THAT(journal, ElementsAre("r:created"));
  EXPECT_FALSE(recorder->IsActiveAndEnabled());

  // Activation runs the enabled step inside this call and does not repeat the created step.
  object.SetActive(true);
  EXPECT_THAT(journal, ElementsAre("r:created", "r:enabled"));
  EXPECT_TRUE(recorder->IsActiveAndEnabled());
}

TEST_F(ComponentTest, DisabledInCreatedStepNeverEnables) {
  SceneObject object = SceneObject::Create("Quiet");
  // The callback runs inside the created step, which precedes the enabled step. Switching the
  // component off there means the enabled step is skipped, not run and then undone.
  auto recorder =
      object.AddComponent<Recorder>(journal, "r", [](Recorder& r) { r.SetEnabled(false); });
  engine->Tick();
  EXPECT_THAT(journal, ElementsAre("r:created"));
  EXPECT_FALSE(recorder->Enabled());
  recorder->SetEnabled(true);
  EXPECT_THAT(journal, ElementsAre("r:created", "r:enabled"));
}

TEST_F(ComponentTest, EnableAndDisableStepsRunOnlyOnChange) {
  // The SceneObject handle is a temporary that is gone after this line. The object lives on,
  // because the engine keeps it alive, not the handle.
  auto recorder = SceneObject::Create("o").AddComponent<Recorder>(journal, "r");
  recorder->SetEnabled(true);  // already enabled
  recorder->SetEnabled(false);
  recorder->SetEnabled(false);  // already disabled
  recorder->SetEnabled(true);
  EXPECT_THAT(journal, ElementsAre("r:created", "r:enabled", "r:disabled", "r:enabled"));
}

TEST_F(ComponentTest, DeactivatingAnAncestorDisablesComponentsBelowIt) {
  SceneObject root = SceneObject::Create("root");
  SceneObject child = SceneObject::Create("child");
  child.SetParent(root);
  child.AddComponent<Recorder>(journal, "c");
  root.SetActive(false);
  // The child's own flag stays true; only the combined state with its ancestors turns false, and
  // that is what components follow.
  EXPECT_TRUE(child.IsActiveSelf());
  EXPECT_FALSE(child.IsActiveInHierarchy());
  // Adds no "c:frame", since the component is disabled through its inactive root.
  engine->Tick();
  root.SetActive(true);
  EXPECT_THAT(journal, ElementsAre("c:created", "c:enabled", "c:disabled", "c:enabled"));
}

TEST_F(ComponentTest, DestroyingTheObjectDisablesAllThenDestroysAllParentsFirst) {
  SceneObject root = SceneObject::Create("root");
  SceneObject child = SceneObject::Create("child");
  child.SetParent(root);
  root.AddComponent<Recorder>(journal, "a");
  child.AddComponent<Recorder>(journal, "b");
  journal.clear();

  root.Destroy();

  // Destruction makes two passes over the hierarchy, so no destroyed step runs while a component
  // further down is still enabled.
  EXPECT_THAT(journal, ElementsAre("a:disabled", "b:disabled", "a:destroyed", "b:destroyed"));
  EXPECT_FALSE(root.IsAlive());
  EXPECT_FALSE(child.IsAlive());
}

TEST_F(ComponentTest, DisabledComponentGetsNoDisabledStepOnDestroy) {
  auto recorder = SceneObject::Create("o").AddComponent<Recorder>(journal, "r");
  recorder->SetEnabled(false);
  journal.clear();
  recorder->Owner().Destroy();
  EXPECT_THAT(journal, ElementsAre("r:destroyed"));
}

TEST_F(ComponentTest, OwnerIsAvailableDuringCreatedAndDestroyedSteps) {
  SceneObject object = SceneObject::Create("Owner");
  std::string seenInCreated, seenInDestroyed;
  // The created callback has to be passed along with the attach, because that step is over when
  // AddComponent returns. The destroyed callback can still be set afterwards.
  auto recorder = object.AddComponent<Recorder>(
      journal, "r", [&](Recorder& r) { seenInCreated = r.Owner().GetName(); });
  recorder->onDestroyed = [&](Recorder& r) { seenInDestroyed = r.Owner().GetName(); };
  object.Destroy();
  EXPECT_EQ(seenInCreated, "Owner");
  EXPECT_EQ(seenInDestroyed, "Owner");
}

TEST_F(ComponentTest, DestroyedHandleTestsAbsentAndThrowsOnAccess) {
  SceneObject object = SceneObject::Create("o");
  ComponentRef<Recorder> recorder = object.AddComponent<Recorder>(journal, "r");
  // Converting to a handle of the base type keeps the identity of the component, so both handles
  // turn absent together.
  ComponentRef<Component> base = recorder;
  object.Destroy();
  EXPECT_FALSE(recorder);
  EXPECT_FALSE(base);
  EXPECT_EQ(recorder.Get(), nullptr);
  // Get() reports a destroyed component with a null pointer, whereas the arrow operator throws, so
  // callers that may hold a stale handle test it first.
  EXPECT_THROW(recorder->Enabled(), Platform::NullReferenceException);
  EXPECT_FALSE(object.GetComponent<Recorder>());
}

TEST_F(ComponentTest, FrameStepMayDestroyItsOwnObject) {
  SceneObject object = SceneObject::Create("o");
  auto recorder = object.AddComponent<Recorder>(journal, "r");
  recorder->onFrame = [](Recorder& r) {
    r.Owner().Destroy();
    r.SetEnabled(false);  // `r` is still valid memory until the frame ends
  };
  engine->Tick();
  // The second tick shows that the destroyed component gets no further frame step.
  engine->Tick();
  EXPECT_THAT(journal,
              ElementsAre("r:created", "r:enabled", "r:frame", "r:disabled", "r:destroyed"));
  EXPECT_FALSE(object.IsAlive());
}

TEST_F(ComponentTest, ComponentsAttachedDuringAFrameStepStartNextFrame) {
  SceneObject object = SceneObject::Create("o");
  auto spawner = object.AddComponent<Recorder>(journal, "a");
  spawner->onFrame = [&](Recorder& r) {
    r.onFrame = nullptr;
    r.Owner().AddComponent<Recorder>(journal, "b");
  };
  engine->Tick();
  engine->Tick();
  // "b" is created and enabled in the middle of the first tick, inside the step of "a", yet its
  // first frame step comes in the second tick, after that of "a".
  EXPECT_THAT(journal, ElementsAre("a:created", "a:enabled", "a:frame", "b:created", "b:enabled",
                                   "a:frame", "b:frame"));
}

TEST_F(ComponentTest, FrameStepsRunInAttachOrderAcrossObjects) {
  SceneObject first = SceneObject::Create("first");
  SceneObject second = SceneObject::Create("second");
  // The attaches alternate between the objects so that other orders would show: by object creation
  // "f1" would come first, and grouped by object "s2" would come before "f1".
  second.AddComponent<Recorder>(journal, "s1");
  first.AddComponent<Recorder>(journal, "f1");
  second.AddComponent<Recorder>(journal, "s2");
  journal.clear();
  engine->Tick();
  EXPECT_THAT(journal, ElementsAre("s1:frame", "f1:frame", "s2:frame"));
}

TEST_F(ComponentTest, FailingStepIsLoggedAndTheEngineGoesOn) {
  Platform::Testing::LogRecorder log;
  SceneObject object = SceneObject::Create("o");
  auto failing = object.AddComponent<Recorder>(
      journal, "f", [](Recorder&) { throw std::runtime_error("set-up failed"); });
  // A healthy neighbour, whose steps show that a throwing component does not stop the others.
  object.AddComponent<Recorder>(journal, "n");
  failing->onFrame = [](Recorder&) { throw Platform::InvalidOperationException("frame failed"); };
  engine->Tick();

  EXPECT_TRUE(failing);  // a failing created step does not undo the attach
  // "f:enabled" is there although the created step threw: the failure ends that callback, not the
  // attach.
  EXPECT_THAT(journal, ElementsAre("f:created", "f:enabled", "n:created", "n:enabled", "f:frame",
                                   "n:frame"));
  EXPECT_THAT(log.Messages(Platform::LogLevel::Exception),
              ElementsAre("set-up failed", "frame failed"));
}

TEST_F(ComponentTest, AddComponentToDestroyedObjectIsRefused) {
  Platform::Testing::LogRecorder log;
  SceneObject object = SceneObject::Create("o");
  object.Destroy();
  // The refusal is an absent handle and one logged error, not an exception.
  EXPECT_FALSE(object.AddComponent<Recorder>(journal, "r"));
  EXPECT_THAT(journal, IsEmpty());
  EXPECT_EQ(log.Messages(Platform::LogLevel::Error).size(), 1u);
}

TEST_F(ComponentTest, AddComponentDuringDestructionIsRefused) {
  SceneObject object = SceneObject::Create("o");
  auto recorder = object.AddComponent<Recorder>(journal, "r");
  ComponentRef<Recorder> late;
  recorder->onDestroyed = [&](Recorder& r) {
    late = r.Owner().AddComponent<Recorder>(journal, "late");
  };
  Platform::Testing::LogRecorder log;
  object.Destroy();
  EXPECT_FALSE(late);
  // The handle `late` starts out absent, so the journal carries the proof: "r:destroyed" shows
  // that the callback's step ran, and no "late:created" follows it.
  EXPECT_THAT(journal, ElementsAre("r:created", "r:enabled", "r:disabled", "r:destroyed"));
}

// Empty components, so the lookups below depend on nothing but the class hierarchy and the attach
// order.
class Base : public Component {};
class Derived : public Base {};
class Other : public Component {};

TEST_F(ComponentTest, GetComponentFindsTheFirstOfATypeOrDerivedType) {
  SceneObject object = SceneObject::Create("o");
  object.AddComponent<Other>();
  ComponentRef<Derived> derived = object.AddComponent<Derived>();
  // Attached after the Derived one on purpose: a lookup by exact type would find this component,
  // while the first match in attach order is the Derived one.
  object.AddComponent<Base>();

  EXPECT_TRUE(object.GetComponent<Base>() == derived);
  EXPECT_TRUE(object.GetComponent<Derived>() == derived);
  // Every component is a Component, so this lookup answers the first one attached, the Other.
  EXPECT_TRUE(object.GetComponent<Component>() == object.GetComponents()[0]);
  EXPECT_FALSE(SceneObject::Create("empty").GetComponent<Other>());
  EXPECT_EQ(object.GetComponents().size(), 3u);
  EXPECT_TRUE(object.GetComponents()[0].As<Other>());
  EXPECT_FALSE(object.GetComponents()[0].As<Base>());
}

TEST_F(ComponentTest, RefFromPointerIdentifiesTheComponent) {
  ComponentRef<Other> made = SceneObject::Create("o").AddComponent<Other>();
  ComponentRef<Other> fromPointer(made.Get());
  EXPECT_TRUE(fromPointer == made);
  EXPECT_FALSE(ComponentRef<Other>(nullptr));
  // Equal handles must hash alike, or a handle rebuilt from a pointer would not be found in an
  // unordered container.
  EXPECT_EQ(std::hash<ComponentRef<Other>>{}(fromPointer), std::hash<ComponentRef<Other>>{}(made));
}

TEST_F(ComponentTest, HandlesFromAnotherEngineTestAbsent) {
  ComponentRef<Other> outer = SceneObject::Create("outer").AddComponent<Other>();
  SceneObject outerObject = outer->Owner();
  {
    // Becomes the current engine for this block. Handles are looked up in the current engine, so
    // those made in the outer one test absent.
    ScopedEngine inner;
    EXPECT_FALSE(outer);
    EXPECT_FALSE(outerObject.IsAlive());
  }
  // Nothing was destroyed: with the outer engine current again, the same handles find their
  // targets.
  EXPECT_TRUE(outer);
  EXPECT_TRUE(outerObject.IsAlive());
}

TEST_F(ComponentTest, EngineShutdownDestroysComponentsWithStepsRun) {
  // Declared outside the block so that it outlives the inner engine, whose shutdown writes the
  // last two entries.
  Journal shutdownJournal;
  {
    ScopedEngine inner;
    SceneObject::Create("o").AddComponent<Recorder>(shutdownJournal, "r");
  }
  EXPECT_THAT(shutdownJournal, ElementsAre("r:created", "r:enabled", "r:disabled", "r:destroyed"));
}

}  // namespace
}  // namespace Engine
