// `clientcore console [--script FILE]`: the developer console.
//
// A line is `ALIAS ARG...`: the alias of a registered command (see
// console_commands.h for the built-in ones, command_registry.h for how game
// code adds its own), then its arguments, split at blanks outside quotes and
// brackets, each parsed into its parameter's type by the one parser that
// lives as long as the console. A non-void result is printed in the value
// form (value_form.h); a failure prints "error: " and the message on stderr,
// and the console goes on.
//
// On a terminal (and without --script) lines are read through libedit, with
// a prompt, history in $XDG_STATE_HOME/clientcore/history (default
// ~/.local/state/clientcore/history) and Tab completion of aliases and of
// type names; the exit code is 0. Otherwise lines are read plainly from FILE
// or stdin, without prompts; blank lines and lines starting with '#' are
// skipped, and the exit code is 1 when any line failed. `quit` or the end of
// input ends the console.
#pragma once

#include <filesystem>

#include "app/command.h"

namespace App {

struct ConsoleOptions {
  std::filesystem::path script;  // empty: stdin (a terminal, or plain lines)
};

int RunConsole(const ConsoleOptions& options, Streams streams);

}  // namespace App
