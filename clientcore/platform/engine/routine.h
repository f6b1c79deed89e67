// Resumable routines: C++20 coroutines that the engine advances once per frame.
//
// A routine is a function returning Engine::Routine whose body may wait:
//   co_await Engine::NextFrame();   // resume in the routine pass of the next Tick()
//   co_await other;                 // resume once the routine `other` has ended
//
//   Engine::Routine Blink(Engine::SceneObject dot) {
//     for (int i = 0; i < 3; ++i) {
//       dot.SetActive(!dot.IsActiveSelf());
//       co_await Engine::NextFrame();
//     }
//   }
//   RoutineHandle blink = component.StartRoutine(Blink(dot));  // first step runs here
//
// Calling the function only creates the routine; Component::StartRoutine takes
// it over and runs its first step at once. Each Tick() then steps every
// running routine once, in start order, after the frame steps of the
// components. A routine that waits for another one resumes in the first
// routine pass after that one ended; when it ends inside a routine pass, the
// waiter still resumes in that same pass. Nothing steps twice in one frame: a
// routine started during a frame takes its next step in the next frame.
// A routine ends when its body returns, when it is stopped, or when its
// component is destroyed; an exception escaping its body is logged as an
// engine exception and ends it. Only NextFrame and RoutineHandle can be
// awaited. Take parameters by value: the body runs long after the call.
// Thread-safety: engine main thread only.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

#include "clientcore/platform/engine/internal/slot_id.h"

namespace Engine {

namespace internal {
class World;
}

// A weak handle to a started routine; absent once the routine has ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  // True until the routine has ended (returned, been stopped, or its
  // component destroyed).
  bool IsRunning() const;
  bool operator==(const RoutineHandle&) const = default;

 private:
  friend class internal::World;
  explicit RoutineHandle(internal::SlotId ref) : ref_(ref) {}
  internal::SlotId ref_;
};

// The awaitable that suspends a routine until the next frame.
struct NextFrame {};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  // What a suspended routine waits for; read by the engine after each step.
  enum class Wait { Nothing, NextFrame, Routine };

  struct promise_type {
    Wait wait = Wait::Nothing;
    RoutineHandle target;
    std::exception_ptr error;

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    auto await_transform(NextFrame) noexcept {
      struct Awaiter {
        promise_type& promise;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {
          promise.wait = Wait::NextFrame;
        }
        void await_resume() const noexcept {}
      };
      return Awaiter{*this};
    }
    auto await_transform(RoutineHandle other) noexcept {
      struct Awaiter {
        promise_type& promise;
        RoutineHandle other;
        bool await_ready() const { return !other.IsRunning(); }
        void await_suspend(std::coroutine_handle<>) const noexcept {
          promise.wait = Wait::Routine;
          promise.target = other;
        }
        void await_resume() const noexcept {}
      };
      return Awaiter{*this, other};
    }
  };

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

 private:
  friend class internal::World;
  explicit Routine(Handle handle) : handle_(handle) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

  Handle handle_;
};

}  // namespace Engine
