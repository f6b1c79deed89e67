#include "app/edit_line_reader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

// libedit's readline-compatible interface (BSD licence).
#include <editline/readline.h>

#include "clientcore/platform/log.h"

namespace App {
namespace {

// libedit calls plain functions; the reader in use leaves its completer here.
Completer* activeCompleter = nullptr;
std::vector<std::string> pendingCandidates;
std::size_t nextCandidate = 0;

char* NextCandidate(const char*, int state) {
  if (state == 0) nextCandidate = 0;
  if (nextCandidate >= pendingCandidates.size()) return nullptr;
  // libedit frees what it is given.
  return strdup(pendingCandidates[nextCandidate++].c_str());
}

char** CompleteLine(const char* text, int start, int end) {
  rl_attempted_completion_over = 1;  // never fall back on file names
  if (activeCompleter == nullptr || rl_line_buffer == nullptr) return nullptr;
  const std::string_view before(rl_line_buffer, std::size_t(end));
  Completion completion = (*activeCompleter)(before);
  // libedit replaces the word it split off; offer only candidates for that.
  if (completion.start != std::size_t(start)) return nullptr;
  pendingCandidates = std::move(completion.candidates);
  if (pendingCandidates.empty()) return nullptr;
  // A generic name ("List<") goes on with its arguments, not with a blank.
  const bool opensArguments = pendingCandidates.size() == 1 && pendingCandidates[0].ends_with('<');
  rl_completion_append_character = opensArguments ? '\0' : ' ';
  return rl_completion_matches(text, &NextCandidate);
}

}  // namespace

std::filesystem::path HistoryPath(const std::function<const char*(const char*)>& getenv) {
  const char* state = getenv("XDG_STATE_HOME");
  if (state != nullptr && std::filesystem::path(state).is_absolute())
    return std::filesystem::path(state) / "clientcore" / "history";
  const char* home = getenv("HOME");
  if (home != nullptr && *home != '\0')
    return std::filesystem::path(home) / ".local" / "state" / "clientcore" / "history";
  return {};
}

EditLineReader::EditLineReader(std::string prompt, std::filesystem::path historyFile,
                               Completer completer)
    : prompt_(std::move(prompt)),
      historyFile_(std::move(historyFile)),
      completer_(std::move(completer)) {
  activeCompleter = &completer_;
  rl_readline_name = "clientcore";
  rl_attempted_completion_function = &CompleteLine;
  static const std::string breaks(kCompletionBreakCharacters);
  rl_basic_word_break_characters = breaks.c_str();
  rl_completer_word_break_characters = const_cast<char*>(breaks.c_str());
  using_history();
  stifle_history(kHistoryLines);
  if (!historyFile_.empty() && std::filesystem::exists(historyFile_) &&
      read_history(historyFile_.c_str()) != 0)
    Platform::Log::Warning("cannot read the console history " + historyFile_.string());
}

EditLineReader::~EditLineReader() {
  activeCompleter = nullptr;
  if (historyFile_.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(historyFile_.parent_path(), error);
  if (error || write_history(historyFile_.c_str()) != 0) {
    Platform::Log::Warning("cannot write the console history " + historyFile_.string());
    return;
  }
  // What was typed is the user's own business, as a shell's history is.
  std::filesystem::permissions(
      historyFile_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
      std::filesystem::perm_options::replace, error);
}

std::optional<std::string> EditLineReader::ReadLine() {
  char* raw = readline(prompt_.c_str());
  if (raw == nullptr) return std::nullopt;
  std::string line(raw);
  std::free(raw);
  if (line.find_first_not_of(" \t") != std::string::npos) add_history(line.c_str());
  return line;
}

}  // namespace App
