/*
 * Pins down when routines run relative to frames, to each other and to the life of their
 * component. Routines and a Recorder component append to one shared journal, and the tests compare
 * its exact order after calls to StartRoutine and Tick. Count and WaitFor are the common bodies:
 * one suspends a set number of times, the other suspends on another routine's handle. Later tests
 * cover stopping, destruction, exceptions and refused calls, partly through the log.
 */
#include "clientcore/platform/engine/routine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "clientcore/platform/engine/component.h"
#include "clientcore/platform/engine/headless_engine.h"
#include "clientcore/platform/engine/internal/test_recorder.h"
#include "clientcore/platform/log.h"
#include "clientcore/platform/testing/log_recorder.h"

namespace Engine {
namespace {

using test_support::Journal;
using test_support::Recorder;
using ::testing::ElementsAre;

// Suspends `steps` times, so it needs one more resumption to end: with 2 it writes a0 at the
// start, a1 in the first Tick and a:end in the second. With 0 it never suspends.
Routine Count(Journal& journal, std::string name, int steps) {
  for (int i = 0; i < steps; ++i) {
    journal.push_back(name + std::to_string(i));
    co_await NextFrame();
  }
  journal.push_back(name + ":end");
}

Routine WaitFor(Journal& journal, RoutineHandle other) {
  journal.push_back("wait:begin");
  co_await other;
  journal.push_back("wait:end");
}

class RoutineTest : public ::testing::Test {
 protected:
  // Declared before the engine and the component so that it is destroyed after them; routines and
  // recorders hold references to it.
  Journal journal;
  ScopedEngine engine;
  ComponentRef<Recorder> owner = SceneObject::Create("owner").AddComponent<Recorder>(journal, "c");

  // Drops anything the recorder wrote while it was being added, so each test starts from an empty
  // journal.
  void SetUp() override { journal.clear(); }
};

TEST_F(RoutineTest, FirstStepRunsAtOnceThenOneStepPerFrame) {
  RoutineHandle routine = owner->StartRoutine(Count(journal, "a", 2));
  EXPECT_THAT(journal, ElementsAre("a0"));
  EXPECT_TRUE(routine.IsRunning());
  engine->Tick();
  EXPECT_THAT(journal, ElementsAre("a0", "c:frame", "a1"));
  engine->Tick();
  EXPECT_THAT(journal, ElementsAre("a0", "c:frame", "a1", "c:frame", "a:end"));
  EXPECT_FALSE(routine.IsRunning());
}

TEST_F(RoutineTest, RoutineThatNeverWaitsEndsInsideStart) {
  RoutineHandle routine = owner->StartRoutine(Count(journal, "a", 0));
  EXPECT_THAT(journal, ElementsAre("a:end"));
  EXPECT_FALSE(routine.IsRunning());
}

TEST_F(RoutineTest, RoutinesStepInStartOrderAfterFrameSteps) {
  owner->StartRoutine(Count(journal, "a", 3));
  owner->StartRoutine(Count(journal, "b", 3));
  journal.clear();
  engine->Tick();
  EXPECT_THAT(journal, ElementsAre("c:frame", "a1", "b1"));
}

TEST_F(RoutineTest, WaiterResumesInTheSamePassTheOtherEnds) {
  RoutineHandle counted = owner->StartRoutine(Count(journal, "a", 2));
  owner->StartRoutine(WaitFor(journal, counted));
  engine->Tick();
  engine->Tick();
  // In the second Tick the counter steps first and ends; the waiter follows in start order and
  // finds its target gone, so no extra frame passes.
  EXPECT_THAT(journal,
              ElementsAre("a0", "wait:begin", "c:frame", "a1", "c:frame", "a:end", "wait:end"));
}

TEST_F(RoutineTest, WaiterStartedFirstStillResumesWhenTheOtherEndsLaterInThePass) {
  // The waiter comes before the routine it waits for in start order.
  RoutineHandle late;
  // State comes in as parameters, which are kept in the coroutine frame; captures would live in
  // the lambda object instead.
  auto waiter = [](Journal& journal, RoutineHandle* other) -> Routine {
    co_await NextFrame();
    journal.push_back("wait:begin");
    // The handle is read through a pointer because `late` is assigned only after the waiter has
    // started. The NextFrame above delays this read until the first Tick, when the handle is set.
    co_await *other;
    journal.push_back("wait:end");
  };
  owner->StartRoutine(waiter(journal, &late));
  late = owner->StartRoutine(Count(journal, "a", 2));
  engine->Tick();  // the waiter begins waiting
  engine->Tick();  // the waiter is passed over, then `a` ends and the waiter resumes
  EXPECT_THAT(journal,
              ElementsAre("a0", "c:frame", "wait:begin", "a1", "c:frame", "a:end", "wait:end"));
}

TEST_F(RoutineTest, WaitingForAnEndedRoutineDoesNotSuspend) {
  RoutineHandle ended = owner->StartRoutine(Count(journal, "a", 0));
  owner->StartRoutine(WaitFor(journal, ended));
  // The handle is no longer running, so await_ready returns true and the body carries on within
  // StartRoutine, with no Tick needed.
  EXPECT_THAT(journal, ElementsAre("a:end", "wait:begin", "wait:end"));
}

TEST_F(RoutineTest, RoutineStartedInsideARoutineRunsItsFirstStepAndWaitsToBeAwaited) {
  auto outer = [](Component& owner, Journal& journal) -> Routine {
    journal.push_back("outer:begin");
    // StartRoutine runs the inner first step while this expression is evaluated, so inner0 is
    // written before the outer routine suspends on the returned handle.
    co_await owner.StartRoutine(Count(journal, "inner", 1));
    journal.push_back("outer:end");
  };
  RoutineHandle routine = owner->StartRoutine(outer(*owner, journal));
  EXPECT_THAT(journal, ElementsAre("outer:begin", "inner0"));
  engine->Tick();
  EXPECT_THAT(journal, ElementsAre("outer:begin", "inner0", "c:frame", "inner:end", "outer:end"));
  EXPECT_FALSE(routine.IsRunning());
}

TEST_F(RoutineTest, StoppedRoutineNeverStepsAgainAndReleasesWaiters) {
  RoutineHandle counted = owner->StartRoutine(Count(journal, "a", 5));
  owner->StartRoutine(WaitFor(journal, counted));
  owner->StopRoutine(counted);
  EXPECT_FALSE(counted.IsRunning());
  engine->Tick();
  // Stopping does not resume the waiter on the spot: wait:end comes after c:frame, in the routine
  // pass of the next Tick.
  EXPECT_THAT(journal, ElementsAre("a0", "wait:begin", "c:frame", "wait:end"));
}

TEST_F(RoutineTest, DestroyingTheComponentStopsItsRoutines) {
  RoutineHandle routine = owner->StartRoutine(Count(journal, "a", 5));
  SceneObject other = SceneObject::Create("other");
  auto survivor = other.AddComponent<Recorder>(journal, "s");
  RoutineHandle kept = survivor->StartRoutine(Count(journal, "k", 5));
  owner->Owner().Destroy();
  EXPECT_FALSE(routine.IsRunning());
  EXPECT_TRUE(kept.IsRunning());
  // Removes the first steps and the entries caused by destruction, leaving only what the next
  // frame writes.
  journal.clear();
  engine->Tick();
  EXPECT_THAT(journal, ElementsAre("s:frame", "k1"));
}

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutinesRunning) {
  RoutineHandle routine = owner->StartRoutine(Count(journal, "a", 5));
  owner->SetEnabled(false);
  journal.clear();
  engine->Tick();
  // The missing c:frame shows that the component's own frame step is off, while its routine still
  // advanced from a0 to a1.
  EXPECT_THAT(journal, ElementsAre("a1"));
  EXPECT_TRUE(routine.IsRunning());
}

TEST_F(RoutineTest, RoutineMayDestroyItsOwnComponent) {
  auto selfDestroying = [](Component& owner, Journal& journal) -> Routine {
    co_await NextFrame();
    // Runs the component's callbacks at once, while this coroutine is still executing. Its frame
    // therefore has to stay alive until the next suspension, after which it is not resumed.
    owner.Destroy();
    journal.push_back("after destroy");  // still runs up to the next suspension
    co_await NextFrame();
    journal.push_back("never");
  };
  RoutineHandle routine = owner->StartRoutine(selfDestroying(*owner, journal));
  engine->Tick();
  engine->Tick();
  EXPECT_THAT(journal, ElementsAre("c:frame", "c:disabled", "c:destroyed", "after destroy"));
  EXPECT_FALSE(routine.IsRunning());
}

TEST_F(RoutineTest, ExceptionInARoutineIsLoggedAndEndsIt) {
  Platform::Testing::LogRecorder log;
  auto failing = []() -> Routine {
    co_await NextFrame();
    throw std::runtime_error("routine failed");
  };
  RoutineHandle routine = owner->StartRoutine(failing());
  engine->Tick();
  EXPECT_FALSE(routine.IsRunning());
  // The exception is stored in the promise by unhandled_exception, so Tick returns normally and
  // the text reaches the log.
  EXPECT_THAT(log.Messages(Platform::LogLevel::Exception), ElementsAre("routine failed"));
}

TEST_F(RoutineTest, StartOnADyingComponentIsRefused) {
  Platform::Testing::LogRecorder log;
  auto second = SceneObject::Create("second").AddComponent<Recorder>(journal, "d");
  RoutineHandle started;
  // Tries to start a routine from within the destruction callback. Calling Count only creates a
  // suspended coroutine, so a refusal leaves its body unrun and x0 unwritten.
  second->onDestroyed = [&](Recorder& r) { started = r.StartRoutine(Count(journal, "x", 1)); };
  second->Owner().Destroy();
  EXPECT_FALSE(started.IsRunning());
  EXPECT_EQ(log.Messages(Platform::LogLevel::Error).size(), 1u);
  EXPECT_THAT(journal, ::testing::Not(::testing::Contains("x0")));
}

TEST_F(RoutineTest, TickInsideARoutineIsRefused) {
  Platform::Testing::LogRecorder log;
  auto reentrant = [](HeadlessEngine& engine) -> Routine {
    engine.Tick();
    co_return;
  };
  std::uint64_t frames = engine->FrameCount();
  // The first step runs inside StartRoutine, so the nested Tick is attempted even though no frame
  // is in progress; it must leave the frame count alone and log one error.
  owner->StartRoutine(reentrant(*engine));
  EXPECT_EQ(engine->FrameCount(), frames);
  EXPECT_EQ(log.Messages(Platform::LogLevel::Error).size(), 1u);
}

}  // namespace
}  // namespace Engine
