/*
 * Feeds lines from a script file, a terminal or a plain stream to one session until it asks to
 * quit or the input ends. The program's types are registered before the registry is filled, since
 * only assemblies already loaded are added. The session's parser callback and the completion
 * callback refer to locals of RunConsole, so the reading loop has to finish inside it.
 */
#include "app/console_command.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "app/command_registry.h"
#include "app/completion.h"
#include "app/console_session.h"
#include "app/edit_line_reader.h"
#include "app/line_reader.h"
#include "app/program_parser.h"

namespace App {
namespace {

// Counting '\r' as blank lets the empty lines of a file with CRLF endings be skipped too.
bool IsCommentOrBlank(const std::string& line) {
  const auto first = line.find_first_not_of(" \t\r");
  return first == std::string::npos || line[first] == '#';
}

// Quitting is tested before each read, so nothing after the quitting line is consumed. A failed
// line only sets a flag, which counts for non-interactive input alone.
int RunLines(LineReader& reader, ConsoleSession& session, Streams streams) {
  bool anyFailed = false;
  while (!session.QuitRequested()) {
    std::optional<std::string> line = reader.ReadLine();
    if (!line) {
      // Ctrl-D: end the prompt's line, so the shell's prompt starts afresh.
      if (reader.Interactive()) streams.err << '\n';
      break;
    }
    if (IsCommentOrBlank(*line)) continue;
    if (!session.RunLine(*line, streams.err)) anyFailed = true;
  }
  if (reader.Interactive()) return kSuccess;
  return anyFailed ? kFailure : kSuccess;
}

std::unique_ptr<LineReader> TerminalReader(const CommandRegistry& registry) {
  // Collected once and shared, so copying the callback does not copy the list.
  auto typeNames = std::make_shared<const std::vector<std::string>>(
      TypeNameCandidates(ProgramParser::ShortTypeNames(), ProgramParser::SearchedNamespaces()));
  return std::make_unique<EditLineReader>(
      "clientcore> ", HistoryPath([](const char* name) { return std::getenv(name); }),
      [&registry, typeNames](std::string_view line) {
        return Complete(registry, *typeNames, line);
      });
}

}  // namespace

int RunConsole(const ConsoleOptions& options, Streams streams) {
  RegisterProgramTypes();
  CommandRegistry registry;
  registry.AddLoadedAssemblies();
  ProgramParser parser;
  ConsoleSession session(
      registry,
      [&parser](std::string_view text, Platform::Types::TypeRef type) {
        return parser.ParseArgument(text, type);
      },
      streams.out);

  if (!options.script.empty()) {
    std::ifstream file(options.script);
    if (!file) throw std::runtime_error("cannot read " + options.script.string());
    StreamLineReader reader(file);
    return RunLines(reader, session, streams);
  }
  // isatty looks at the process's own stdin, so the address check makes sure that streams.in is
  // that stdin and not another stream.
  if (isatty(STDIN_FILENO) == 1 && &streams.in == &std::cin) {
    streams.err << "clientcore console: type help for the commands, quit or Ctrl-D to leave\n";
    std::unique_ptr<LineReader> reader = TerminalReader(registry);
    return RunLines(*reader, session, streams);
  }
  StreamLineReader reader(streams.in);
  return RunLines(reader, session, streams);
}

}  // namespace App
