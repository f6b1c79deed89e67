// ConsoleSession: one run of the developer console — the command registry it
// dispatches to, the argument parser that lives as long as it, where results
// go, and whether `quit` was asked for.
//
//   ConsoleSession session(registry, parse, std::cout);
//   session.RunLine("parse Vec3 (1, 2, 3)", std::cerr);  // prints "(1, 2, 3)"
//
// A line runs its command; a non-void result is printed in the value form
// (value_form.h) on its own line. A failure prints "error: " and the message
// to `err` and answers false; the session goes on.
//
// Commands are static functions, so while a line runs the session is
// reachable through Current() — the one piece of shared state, set for the
// length of RunLine and restored afterwards.
// Thread-safety: one thread; the engine's main thread.
#pragma once

#include <exception>
#include <iosfwd>
#include <string>
#include <string_view>

#include "app/command_registry.h"

namespace App {

class ConsoleSession {
 public:
  ConsoleSession(const CommandRegistry& registry, ArgumentParser parse, std::ostream& out);
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

  // Runs one command line; false when it failed (reported on `err`).
  [[nodiscard]] bool RunLine(std::string_view line, std::ostream& err);

  const CommandRegistry& Registry() const { return registry_; }
  Platform::Types::BoxedValue Parse(std::string_view text, Platform::Types::TypeRef type) const {
    return parse_(text, type);
  }
  std::ostream& Out() { return out_; }
  void RequestQuit() { quit_ = true; }
  bool QuitRequested() const { return quit_; }

  // The session running a line. REQUIRES: called from inside RunLine (a
  // command); throws InvalidOperationException otherwise.
  static ConsoleSession& Current();

 private:
  const CommandRegistry& registry_;
  ArgumentParser parse_;
  std::ostream& out_;
  bool quit_ = false;
};

// The message of a failure as the console prints it: the error's own text.
// The parser's wrapping errors already hold the texts they wrap, each on its
// own line, so the chain is not walked again.
std::string ErrorText(const std::exception& error);

}  // namespace App
