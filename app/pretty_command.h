// `clientcore pretty [FILE|-]`: JsonFormatter.PrettyPrint of the input, to stdout.
#pragma once

#include <string>

#include "app/command.h"

namespace App {

struct PrettyOptions {
  std::string input = "-";
};

int RunPretty(const PrettyOptions& options, Streams streams);

}  // namespace App
