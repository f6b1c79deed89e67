// Listener: a callable taking one bool (show or hide) that binds an operation
// to its receiver, the red-dot registry's notification callback.
//
// Two listeners are equal when they invoke the same operation on the same
// receiver, so a listener made afresh finds an earlier registration:
//   Listener::Bind<&Badge::OnRedDot>(&badge) == Listener::Bind<&Badge::OnRedDot>(&badge)
//   Listener::Bind<&Badge::OnRedDot>(&badge) != Listener::Bind<&Badge::OnRedDot>(&other)
// A default-constructed listener is absent (false in a boolean test).
// A listener does not own its receiver: it must be deregistered before the
// receiver goes.
// Thread-safety: a plain value; calling it runs the operation on the calling thread.
#pragma once

#include <cassert>
#include <type_traits>

namespace Client {

class Listener {
 public:
  Listener() = default;

  // Binds the member operation `Method` (callable as (receiver->*Method)(bool))
  // to `receiver`.
  // REQUIRES: receiver != nullptr.
  template <auto Method, class T>
  requires std::is_invocable_v<decltype(Method), T&, bool>
  static Listener Bind(T* receiver) {
    assert(receiver != nullptr);
    return Listener(&kMember<Method, T>, const_cast<void*>(static_cast<const void*>(receiver)));
  }

  // Binds the free operation `Function` (callable as Function(bool)).
  template <auto Function>
  requires std::is_invocable_v<decltype(Function), bool>
  static Listener Bind() { return Listener(&kFree<Function>, nullptr); }

  explicit operator bool() const { return operation_ != nullptr; }

  // REQUIRES: the listener is not absent.
  void operator()(bool isShow) const { operation_->invoke(receiver_, isShow); }

  bool operator==(const Listener&) const = default;

 private:
  // One per bound operation; its address is the operation's identity.
  struct Operation {
    void (*invoke)(void* receiver, bool isShow);
  };

  template <auto Method, class T>
  static void InvokeMember(void* receiver, bool isShow) {
    (static_cast<T*>(receiver)->*Method)(isShow);
  }
  template <auto Function>
  static void InvokeFree(void*, bool isShow) {
    Function(isShow);
  }

  template <auto Method, class T>
  static constexpr Operation kMember{&InvokeMember<Method, T>};
  template <auto Function>
  static constexpr Operation kFree{&InvokeFree<Function>};

  Listener(const Operation* operation, void* receiver)
      : operation_(operation), receiver_(receiver) {}

  const Operation* operation_ = nullptr;
  void* receiver_ = nullptr;
};

}  // namespace Client
