// The clientcore command line: parses the arguments with CLI11 and runs one
// command. Bad usage answers kBadUsage after printing CLI11's message and a
// pointer to --help; --help of any command prints its help and answers 0.
#pragma once

#include "app/command.h"

namespace App {

int RunCli(int argc, const char* const* argv, Streams streams);

}  // namespace App
