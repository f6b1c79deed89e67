// FreshAssembly: an assembly of its own for one test run.
//
// Registration is process-wide and a type name is taken once per assembly, so
// a test that registers types without a C++ class (generic definitions,
// callable types, dynamic types) opens a fresh assembly each time it runs:
//
//   AssemblyBuilder game = Platform::Types::Testing::FreshAssembly("CallableTest");
//   RegisterCallableType(game, "Game.Handler", ...);  // again on a repeated run
//
// A C++ class binds to one type per process; register those once (a
// function-local static) instead.
// Thread-safety: any thread.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "clientcore/platform/types/registration.h"

namespace Platform::Types::Testing {

// An assembly named "<prefix>#<n>", with n new on every call.
inline AssemblyBuilder FreshAssembly(std::string_view prefix) {
  static std::atomic<int> made{0};
  return AssemblyBuilder(std::string(prefix) + "#" + std::to_string(++made));
}

}  // namespace Platform::Types::Testing
