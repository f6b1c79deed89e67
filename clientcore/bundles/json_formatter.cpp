#include "clientcore/bundles/json_formatter.h"

#include <array>
#include <cstring>

#include "clientcore/platform/errors.h"

namespace Client {
namespace {

constexpr std::string_view kIndent = "    ";
constexpr char kNewLine = '\n';

// The characters that change the layout outside strings; every other byte is
// copied as it is, in runs.
constexpr std::array<bool, 256> MakeLayoutTable() {
  std::array<bool, 256> table{};
  for (unsigned char c : std::string_view(" \"',:{[}]")) table[c] = true;
  return table;
}
constexpr std::array<bool, 256> kLayoutChar = MakeLayoutTable();

// The formatter runs the same scan twice: first over a Measure, to learn the
// exact length of the result, then over a Writer into a buffer of that length
// filled with spaces. Indentation, most of the output, is then left in place
// rather than written, and no byte is written twice or moved by a reallocation.
class Measure {
 public:
  void Put(char) { ++size_; }
  void Put(const char*, std::size_t n) { size_ += n; }
  void Put(std::string_view text) { size_ += text.size(); }
  void PutSpaces(std::size_t n) { size_ += n; }
  std::size_t Size() const { return size_; }

 private:
  std::size_t size_ = 0;
};

class Writer {
 public:
  explicit Writer(std::string& buffer) : cursor_(buffer.data()) {}
  void Put(char c) { *cursor_++ = c; }
  void Put(const char* data, std::size_t n) {
    std::memcpy(cursor_, data, n);
    cursor_ += n;
  }
  void Put(std::string_view text) { Put(text.data(), text.size()); }
  // The buffer already holds spaces here.
  void PutSpaces(std::size_t n) { cursor_ += n; }

 private:
  char* cursor_;
};

// The scan of one call: the two string flags, the assignment flag, the byte
// handled last and the number of open brackets. It holds its sink by value
// and runs as a local object, so the compiler keeps the whole state in
// registers although the writer stores bytes through a char pointer.
template <typename Sink>
class Scanner {
 public:
  Scanner(std::string_view input, Sink output) : input_(input), output_(output) {}

  // Scans the whole input and hands back the sink.
  Sink Run() && {
    while (pos_ < input_.size()) {
      if (inDoubleQuote_) {
        CopyStringUntil('"');
      } else if (inSingleQuote_) {
        CopyStringUntil('\'');
      } else {
        CopyPlainRun();
        if (pos_ < input_.size()) HandleLayoutChar(input_[pos_++]);
      }
    }
    return output_;
  }

 private:
  std::size_t IndentWidth(int indents) const {
    return indents > 0 ? static_cast<std::size_t>(indents) * kIndent.size() : 0;
  }

  // Inside a string only its own quote matters, so the bytes before the next
  // such quote are copied at once.
  void CopyStringUntil(char quote) {
    const char* begin = input_.data() + pos_;
    const auto* found = static_cast<const char*>(std::memchr(begin, quote, input_.size() - pos_));
    const std::size_t end = found ? static_cast<std::size_t>(found - input_.data()) : input_.size();
    Copy(end);
    if (found) HandleQuote(input_[pos_++]);
  }

  void CopyPlainRun() {
    std::size_t end = pos_;
    while (end < input_.size() && !kLayoutChar[static_cast<unsigned char>(input_[end])]) ++end;
    Copy(end);
  }

  // Copies the input from the current position up to `end`.
  void Copy(std::size_t end) {
    if (end == pos_) return;
    output_.Put(input_.data() + pos_, end - pos_);
    previous_ = input_[end - 1];
    pos_ = end;
  }

  void HandleQuote(char quote) {
    bool& own = quote == '"' ? inDoubleQuote_ : inSingleQuote_;
    const bool other = quote == '"' ? inSingleQuote_ : inDoubleQuote_;
    if (!other && previous_ != '\\') own = !own;
    output_.Put(quote);
    previous_ = quote;
  }

  // REQUIRES: not in a string.
  void HandleLayoutChar(char c) {
    const std::size_t indent = IndentWidth(depth_);
    switch (c) {
      case ' ':
        break;
      case '"':
      case '\'':
        HandleQuote(c);
        return;
      case ',':
        output_.Put(',');
        output_.PutSpaces(indent);
        output_.Put(kNewLine);
        output_.PutSpaces(indent);
        inAssignment_ = false;
        break;
      case ':':
        inAssignment_ = true;
        output_.Put(" : ");
        break;
      case '{':
      case '[':
        if (inAssignment_ || depth_ > 0) {
          output_.Put(kNewLine);
          output_.PutSpaces(indent);
        }
        output_.Put(c);
        ++depth_;
        output_.Put(kNewLine);
        output_.PutSpaces(IndentWidth(depth_));
        break;
      default:  // '}' or ']'
        if (depth_ == 0) {
          throw Platform::FormatException("Closing bracket '" + std::string(1, c) + "' at offset " +
                                          std::to_string(pos_ - 1) +
                                          " has no open bracket to close.");
        }
        --depth_;
        output_.Put(kNewLine);
        output_.PutSpaces(IndentWidth(depth_));
        output_.Put(c);
        break;
    }
    previous_ = c;
  }

  std::string_view input_;
  Sink output_;
  std::size_t pos_ = 0;
  bool inDoubleQuote_ = false;
  bool inSingleQuote_ = false;
  bool inAssignment_ = false;
  char previous_ = '\0';
  int depth_ = 0;
};

}  // namespace

std::string JsonFormatter::PrettyPrint(std::string_view input) {
  const std::size_t size = Scanner(input, Measure()).Run().Size();
  std::string output(size, ' ');
  Scanner(input, Writer(output)).Run();
  return output;
}

std::string JsonFormatter::PrettyPrint(const char* input) {
  if (input == nullptr) throw Platform::ArgumentNullException("PrettyPrint: input is null.");
  return PrettyPrint(std::string_view(input));
}

}  // namespace Client
