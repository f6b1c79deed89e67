#include "app/parse_command.h"

#include <istream>
#include <iterator>
#include <ostream>

#include "app/console_session.h"
#include "app/program_parser.h"
#include "app/value_form.h"
#include "clientcore/parser/utilities/reflection_extensions.h"

namespace App {
namespace {

std::string ReadText(const std::string& text, std::istream& in) {
  if (text != "-") return text;
  std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!all.empty() && all.back() == '\n') all.pop_back();
  return all;
}

int Fail(const std::exception& error, Streams streams) {
  streams.err << "error: " << ErrorText(error) << '\n';
  return kFailure;
}

}  // namespace

int RunParse(const ParseOptions& options, Streams streams) {
  RegisterProgramTypes();
  try {
    const Platform::Types::TypeRef type = ProgramParser::ParseType(options.type);
    const std::string text = ReadText(options.text, streams.in);
    ProgramParser parser;
    streams.out << FormatValue(parser.Parse(text, type)) << '\n';
    return kSuccess;
  } catch (const std::exception& error) {
    return Fail(error, streams);
  }
}

int RunType(const TypeOptions& options, Streams streams) {
  RegisterProgramTypes();
  try {
    streams.out << UnitTest::Utilities::ReflectionExtensions::GetDisplayName(
                       ProgramParser::ParseType(options.name), true)
                << '\n';
    return kSuccess;
  } catch (const std::exception& error) {
    return Fail(error, streams);
  }
}

}  // namespace App
