/*
 * Runs console lines against a command registry and turns the outcome into text. RunLine makes its
 * session current, executes the line and prints a result or an error, while commands reach the
 * session through Current().
 */
#include "app/console_session.h"

#include <ostream>

#include "app/value_form.h"
#include "clientcore/platform/errors.h"

namespace App {
namespace {

ConsoleSession* current = nullptr;

// Makes a session current for one line.
class CurrentScope {
 public:
  // Keeps the session that was current before, so a line run from inside a command hands back to
  // the outer one.
  explicit CurrentScope(ConsoleSession& session) : previous_(current) { current = &session; }
  ~CurrentScope() { current = previous_; }
  CurrentScope(const CurrentScope&) = delete;
  CurrentScope& operator=(const CurrentScope&) = delete;

 private:
  ConsoleSession* previous_;
};

}  // namespace

ConsoleSession::ConsoleSession(const CommandRegistry& registry, ArgumentParser parse,
                               std::ostream& out)
    : registry_(registry), parse_(std::move(parse)), out_(out) {}

ConsoleSession& ConsoleSession::Current() {
  if (current == nullptr)
    throw Platform::InvalidOperationException("No console command is running.");
  return *current;
}

bool ConsoleSession::RunLine(std::string_view line, std::ostream& err) {
  CurrentScope scope(*this);
  try {
    CommandResult result = registry_.Execute(line, parse_);
    if (result.hasValue) out_ << FormatValue(result.value) << '\n';
    out_.flush();
    return true;
  } catch (const std::exception& error) {
    // Flushes what the command wrote before it failed, so that output appears ahead of the error
    // message.
    out_.flush();
    err << "error: " << ErrorText(error) << '\n';
    err.flush();
    return false;
  }
}

std::string ErrorText(const std::exception& error) { return error.what(); }

}  // namespace App
