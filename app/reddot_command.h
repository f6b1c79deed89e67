// `clientcore reddot [--script FILE]`: red-dot registry commands, one a line.
//
//   fresh KEY N | fresh KEY true|false   refresh a key
//   count KEY                            print CanShowCount
//   show KEY                             print CanShow (true/false)
//   listen KEY | unlisten KEY            a listener printing "KEY <- true|false"
//   enable on|off                        the registry's Enable switch
//   print KEY [all]                      DebugPrint's report, on stdout
//   tree [KEY]                           the stored keys at and below KEY
//
// Blank lines and lines starting with '#' are skipped. A line that cannot run
// (also one whose key the registry refuses, such as a key outside 7-bit ASCII)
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

// What `reddot --help` adds below the options.
inline constexpr const char* kReddotHelpFooter =
    R"(Script commands, one a line (blank lines and lines starting with # are skipped):
  fresh KEY N | fresh KEY true|false   set the key's own count
  count KEY                            the sum of the counts at and below KEY
  show KEY                             whether that sum is above 0 (true/false)
  listen KEY | unlisten KEY            print "KEY <- true|false" on every change heard
  enable on|off                        off: every refresh stores 0
  print KEY [all]                      the registry's report of the keys below KEY
  tree [KEY]                           the stored keys at and below KEY, with sums
Keys are 7-bit ASCII; a key is below every key its text begins with ("m" covers "mail").
A failing line prints "line N: reason" on stderr and the script goes on; exit code 1.
)";

}  // namespace App
