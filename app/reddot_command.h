// `clientcore reddot [--script FILE]`: red-dot registry commands, one a line.
//
//   fresh KEY N | fresh KEY true|false   refresh a key
//   count KEY                            print CanShowCount
//   show KEY                             print CanShow (true/false)
//   listen KEY | unlisten KEY            a listener printing "KEY <- true|false"
//   enable on|off                        the registry's Enable switch
//   print KEY [all]                      DebugPrint (to the log on stderr)
//   tree [KEY]                           the stored keys at and below KEY
//
// Blank lines and lines starting with '#' are skipped. A line that cannot run
// prints "line N: reason" to stderr and the script goes on; the exit code is 1
// when any line failed.
#pragma once

#include <filesystem>

#include "app/command.h"

namespace App {

struct ReddotOptions {
  std::filesystem::path script;  // empty: read stdin
};

int RunReddot(const ReddotOptions& options, Streams streams);

}  // namespace App
