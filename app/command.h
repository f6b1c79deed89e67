// The shape every clientcore command shares: it reads from `in`, writes its
// results to `out` and its errors to `err`, and answers an exit code.
#pragma once

#include <iosfwd>
#include <stdexcept>

namespace App {

enum ExitCode : int { kSuccess = 0, kFailure = 1, kBadUsage = 2 };

// A command line that asks for something impossible (a server root without
// --resources, an output folder inside the input): exit code 2.
class UsageError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct Streams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

}  // namespace App
