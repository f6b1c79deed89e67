#include "app/pretty_command.h"

#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "clientcore/bundles/json_formatter.h"

namespace App {

int RunPretty(const PrettyOptions& options, Streams streams) {
  std::ostringstream text;
  if (options.input == "-") {
    text << streams.in.rdbuf();
  } else {
    std::ifstream file(options.input, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + options.input);
    text << file.rdbuf();
  }
  streams.out << Client::JsonFormatter::PrettyPrint(text.str()) << '\n';
  return kSuccess;
}

}  // namespace App
