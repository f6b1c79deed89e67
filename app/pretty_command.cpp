#include "app/pretty_command.h"

#include <istream>
#include <iterator>
#include <ostream>
#include <stdexcept>

#include "clientcore/bundles/json_formatter.h"
#include "clientcore/platform/files.h"

namespace App {

int RunPretty(const PrettyOptions& options, Streams streams) {
  std::string text;
  if (options.input == "-") {
    text.assign(std::istreambuf_iterator<char>(streams.in), std::istreambuf_iterator<char>());
  } else if (auto file = Platform::Files::ReadText(options.input)) {
    text = std::move(*file);
  } else {
    throw std::runtime_error("cannot read " + options.input);
  }
  streams.out << Client::JsonFormatter::PrettyPrint(text) << '\n';
  return kSuccess;
}

}  // namespace App
