// `clientcore parse TYPE TEXT` and `clientcore type NAME`: the parser once,
// for scripts.
//
//   clientcore parse "List<int>" "1, 2, 3"   # prints [1, 2, 3]
//   clientcore parse int - <<< "6*7"         # TEXT "-" reads stdin (one final line feed dropped)
//   clientcore type "Dictionary<string, int[]>"
//                                            # System.Collections.Generic.Dictionary<string, int[]>
//
// parse resolves TYPE, then parses TEXT on one default-constructed parser and
// prints the value in the value form (value_form.h); type prints the display
// name, with namespace, of the type NAME names. A failure prints "error: "
// and the message (with the messages of the errors it wraps, one per line)
// on stderr and answers 1.
#pragma once

#include <string>

#include "app/command.h"

namespace App {

struct ParseOptions {
  std::string type;
  std::string text;  // "-": read stdin
};

struct TypeOptions {
  std::string name;
};

int RunParse(const ParseOptions& options, Streams streams);
int RunType(const TypeOptions& options, Streams streams);

}  // namespace App
