// LineReader: where the console's lines come from.
//
// StreamLineReader reads plain lines from a stream, without prompts (scripts,
// pipes). EditLineReader (edit_line_reader.h) reads from a terminal with
// line editing, history and completion.
//
// Thread-safety: one thread.
#pragma once

#include <istream>
#include <optional>
#include <string>

namespace App {

class LineReader {
 public:
  virtual ~LineReader() = default;
  // The next line without its line end; none at the end of input.
  virtual std::optional<std::string> ReadLine() = 0;
  // Whether lines are typed by a person (prompts, history), not read from a script.
  virtual bool Interactive() const = 0;
};

class StreamLineReader final : public LineReader {
 public:
  explicit StreamLineReader(std::istream& in) : in_(in) {}
  std::optional<std::string> ReadLine() override {
    std::string line;
    if (!std::getline(in_, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  bool Interactive() const override { return false; }

 private:
  std::istream& in_;
};

}  // namespace App
