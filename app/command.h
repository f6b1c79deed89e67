// The shape every clientcore command shares: it reads from `in`, writes its
// results to `out` and its errors to `err`, and answers an exit code.
#pragma once

#include <iosfwd>

namespace App {

enum ExitCode : int { kSuccess = 0, kFailure = 1, kBadUsage = 2 };

struct Streams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

}  // namespace App
