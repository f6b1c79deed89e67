// EditLineReader: terminal input through libedit — line editing, a history
// kept in a file across runs, and Tab completion from a Completer.
//
// The history file is read when the reader is made and written when it is
// destroyed (at most kHistoryLines lines), readable by its owner only; its
// folder is created when missing. A history that cannot be read or written is logged as a warning,
// never an error. The glue to libedit is kept thin: what to offer on Tab is
// the Completer's business (completion.h).
//
// libedit's line editor is process-wide, so at most one EditLineReader may
// exist at a time. Thread-safety: one thread.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/completion.h"
#include "app/line_reader.h"

namespace App {

// The history file: $XDG_STATE_HOME/clientcore/history, or
// $HOME/.local/state/clientcore/history when XDG_STATE_HOME is unset or not
// absolute; empty when neither gives a folder. `getenv` reads a variable
// (null when unset).
std::filesystem::path HistoryPath(const std::function<const char*(const char*)>& getenv);

// The candidates for the line before the cursor (see completion.h).
using Completer = std::function<Completion(std::string_view lineBeforeCursor)>;

class EditLineReader final : public LineReader {
 public:
  static constexpr int kHistoryLines = 1000;

  // REQUIRES: no other EditLineReader exists.
  EditLineReader(std::string prompt, std::filesystem::path historyFile, Completer completer);
  ~EditLineReader() override;
  EditLineReader(const EditLineReader&) = delete;
  EditLineReader& operator=(const EditLineReader&) = delete;

  std::optional<std::string> ReadLine() override;
  bool Interactive() const override { return true; }

 private:
  std::string prompt_;
  std::filesystem::path historyFile_;
  Completer completer_;
};

}  // namespace App
