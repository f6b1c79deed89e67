// JsonFormatter: lays out a compact JSON text on several lines, for people.
//
// It does not parse. It walks the text once, tracking only whether it is inside
// a single- or double-quoted string (a quote right after a backslash does not
// count) and how many braces and square brackets are open:
//   - spaces outside strings are dropped; everything inside strings is kept;
//   - an opening bracket goes on a line of its own when it follows a colon
//     (since the last comma) or is nested, and opens a new indented line;
//   - a comma ends the line, with indentation on both sides of the line break;
//   - a colon becomes " : ";
//   - a closing bracket goes on a fresh line at the outer indentation.
// The indentation unit is four spaces; the line break is "\n".
//
//   PrettyPrint(R"({"a":1,"b":[2,3]})") ==
//     "{\n    \"a\" : 1,    \n    \"b\" : \n    [\n        2,        \n"
//     "        3\n    ]\n}"
//
// Thread-safety: stateless between calls; safe from any number of threads.
#pragma once

#include <string>
#include <string_view>

namespace Client {

class JsonFormatter {
 public:
  JsonFormatter() = delete;

  // The laid-out text. Brackets left open at the end stay open.
  // Throws Platform::FormatException on a closing bracket outside strings
  // with nothing open.
  static std::string PrettyPrint(std::string_view input);
  // The same; throws Platform::ArgumentNullException when `input` is null.
  static std::string PrettyPrint(const char* input);
};

}  // namespace Client
