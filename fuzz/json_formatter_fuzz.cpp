// Fuzzes JsonFormatter::PrettyPrint against a plain, one-pass reference of the
// layout rules its header documents.
//
// The formatter measures its result in a first pass and writes it into a
// buffer of that size in a second; any disagreement between the passes, or
// with the rules, shows up as a sanitizer report or a mismatch here. The only
// documented error is FormatException for a closing bracket with nothing open;
// the reference raises it at the same offset.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "clientcore/bundles/json_formatter.h"
#include "clientcore/platform/errors.h"
#include "fuzz/fuzz_support.h"

namespace {

struct Reference {
  std::string text;
  std::optional<std::size_t> unmatchedClose;  // offset of the failing bracket
};

void AppendIndent(std::string& out, int depth) {
  for (int i = 0; i < depth; ++i) out += "    ";
}

Reference ReferencePrettyPrint(std::string_view input) {
  Reference result;
  std::string& out = result.text;
  bool inDouble = false;
  bool inSingle = false;
  bool inAssignment = false;
  char previous = '\0';
  int depth = 0;
  for (std::size_t i = 0; i < input.size(); ++i) {
    const char c = input[i];
    const bool inString = inDouble || inSingle;
    if (c == '"' || c == '\'') {
      bool& own = c == '"' ? inDouble : inSingle;
      const bool other = c == '"' ? inSingle : inDouble;
      if (!other && previous != '\\') own = !own;
      out += c;
    } else if (inString) {
      out += c;
    } else if (c == ' ') {
      // dropped
    } else if (c == ',') {
      out += ',';
      AppendIndent(out, depth);
      out += '\n';
      AppendIndent(out, depth);
      inAssignment = false;
    } else if (c == ':') {
      out += " : ";
      inAssignment = true;
    } else if (c == '{' || c == '[') {
      if (inAssignment || depth > 0) {
        out += '\n';
        AppendIndent(out, depth);
      }
      out += c;
      ++depth;
      out += '\n';
      AppendIndent(out, depth);
    } else if (c == '}' || c == ']') {
      if (depth == 0) {
        result.unmatchedClose = i;
        return result;
      }
      --depth;
      out += '\n';
      AppendIndent(out, depth);
      out += c;
    } else {
      out += c;
    }
    previous = c;
  }
  return result;
}

void CheckAgainstReference(std::string_view input) {
  const Reference expected = ReferencePrettyPrint(input);
  std::string actual;
  try {
    actual = Client::JsonFormatter::PrettyPrint(input);
  } catch (const Platform::FormatException& error) {
    FUZZ_CHECK_MSG(expected.unmatchedClose.has_value(), error.what());
    const std::string offset = "at offset " + std::to_string(*expected.unmatchedClose) + " ";
    FUZZ_CHECK_MSG(std::string_view(error.what()).find(offset) != std::string_view::npos,
                   error.what());
    return;
  }
  FUZZ_CHECK_MSG(!expected.unmatchedClose.has_value(), "no error for an unmatched closing bracket");
  FUZZ_CHECK_MSG(actual == expected.text, "got:\n" + actual + "\nexpected:\n" + expected.text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = Fuzz::AsText(data, size);
  CheckAgainstReference(input);

  // The C-string form reads up to the first NUL and must answer the same.
  const std::string terminated(input);
  const std::string_view upToNul(terminated.c_str());
  std::optional<std::string> fromCString;
  std::optional<std::string> fromView;
  try {
    fromCString = Client::JsonFormatter::PrettyPrint(terminated.c_str());
  } catch (const Platform::FormatException&) {
  }
  try {
    fromView = Client::JsonFormatter::PrettyPrint(upToNul);
  } catch (const Platform::FormatException&) {
  }
  FUZZ_CHECK(fromCString == fromView);
  return 0;
}
