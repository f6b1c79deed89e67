/*
 * Parses JSON text into a Boost.JSON document and supplies the non-template readers and writers
 * that the mapper's templates call for single values. ParseDocument runs a parser whose handler,
 * DocumentBuilder, assembles the tree on a value stack; the Read functions then check the kind and
 * range of a node and convert it. Failures go through the Throw functions, which render the path
 * only at that point. The Append functions work the other way and add text to the end of the
 * caller's string. No state is kept between calls.
 */
#include "clientcore/platform/json_mapper.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include <fmt/format.h>
#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/error.hpp>
#include <boost/json/value_stack.hpp>

#include "clientcore/platform/internal/utf8_decode.h"
#include "clientcore/platform/json_quote.h"
#include "clientcore/platform/round_trip_format.h"

namespace Platform::Json {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Gives plain wording for three common errors. An empty result tells ThrowMalformed to use the
// library's own message instead.
std::string_view Reason(const boost::system::error_code& error) {
  if (error == boost::json::error::too_deep) return "nesting too deep";
  if (error == boost::json::error::incomplete) return "unexpected end of text";
  if (error == boost::json::error::extra_data) return "unexpected text after the value";
  return {};
}

[[noreturn]] void ThrowMalformed(std::string_view text, std::size_t offset,
                                 const boost::system::error_code& error) {
  offset = std::min(offset, text.size());
  const std::string_view before = text.substr(0, offset);
  const std::size_t line =
      1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t lineStart = before.rfind('\n');
  const std::size_t column = offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
  std::string_view reason = Reason(error);
  const std::string message = reason.empty() ? error.message() : std::string(reason);
  throw FormatException(fmt::format("Malformed JSON at line {}, column {} (offset {}): {}.", line,
                                    column, offset, message));
}

std::string_view KindName(const boost::json::value& json) {
  switch (json.kind()) {
    case boost::json::kind::null:
      return "null";
    case boost::json::kind::bool_:
      return "a boolean";
    case boost::json::kind::int64:
    case boost::json::kind::uint64:
    case boost::json::kind::double_:
      return "a number";
    case boost::json::kind::string:
      return "a string";
    case boost::json::kind::array:
      return "an array";
    case boost::json::kind::object:
      return "an object";
  }
  return "a value";
}

// A null path means the document's root value, which has no member name to show.
std::string Subject(const internal::Path* path) {
  if (path == nullptr) return "JSON value";
  return fmt::format("JSON member '{}'", internal::RenderPath(path));
}

// The JSON number as text for error messages.
std::string NumberText(const boost::json::value& json) {
  if (json.is_int64()) return std::to_string(json.get_int64());
  if (json.is_uint64()) return std::to_string(json.get_uint64());
  return Numbers::FormatRoundTrip(json.get_double());
}

// Whether `value` is integral and lies in [min, max] (both exactly
// representable or rounded outward by the conversion to double).
bool IntegralDoubleIn(double value, double min, double max) {
  return std::isfinite(value) && std::trunc(value) == value && value >= min && value <= max;
}

// Matches the three spellings exactly, including case. For anything else it returns false and
// leaves out untouched, so the caller can go on to its ordinary number check.
bool ReadNonFinite(const boost::json::value& json, double& out) {
  if (!json.is_string()) return false;
  const boost::json::string& text = json.get_string();
  if (text == "NaN") {
    out = std::numeric_limits<double>::quiet_NaN();
  } else if (text == "Infinity") {
    out = std::numeric_limits<double>::infinity();
  } else if (text == "-Infinity") {
    out = -std::numeric_limits<double>::infinity();
  } else {
    return false;
  }
  return true;
}

// Builds the document as Boost.JSON's own parser does, except that numbers
// with a fraction or exponent are converted from their text with
// std::from_chars: Boost.JSON 1.81 rounds many of them to a neighbouring
// double, which would break the round trip of written values.
struct DocumentBuilder {
  // The parser requires its handler to state these four limits; the largest size_t means that no
  // practical limit applies.
  static constexpr std::size_t max_array_size = static_cast<std::size_t>(-1);
  static constexpr std::size_t max_object_size = static_cast<std::size_t>(-1);
  static constexpr std::size_t max_string_size = static_cast<std::size_t>(-1);
  static constexpr std::size_t max_key_size = static_cast<std::size_t>(-1);

  using error_code = boost::system::error_code;
  using string_view = boost::json::string_view;

  boost::json::value_stack stack;
  std::string numberText;

  bool on_document_begin(error_code&) {
    stack.reset();
    return true;
  }
  bool on_document_end(error_code&) { return true; }
  bool on_array_begin(error_code&) { return true; }
  // The elements are already on the stack when an array ends: push_array replaces the top n values
  // with one array, and push_object does the same with n key and value pairs.
  bool on_array_end(std::size_t n, error_code&) {
    stack.push_array(n);
    return true;
  }
  bool on_object_begin(error_code&) { return true; }
  bool on_object_end(std::size_t n, error_code&) {
    stack.push_object(n);
    return true;
  }
  // A string or key may arrive in pieces. push_chars collects them, and the closing push_string or
  // push_key joins them with the last piece.
  bool on_string_part(string_view s, std::size_t, error_code&) {
    stack.push_chars(s);
    return true;
  }
  bool on_string(string_view s, std::size_t, error_code&) {
    stack.push_string(s);
    return true;
  }
  bool on_key_part(string_view s, std::size_t, error_code&) {
    stack.push_chars(s);
    return true;
  }
  bool on_key(string_view s, std::size_t, error_code&) {
    stack.push_key(s);
    return true;
  }
  bool on_number_part(string_view s, error_code&) {
    numberText.append(s.data(), s.size());
    return true;
  }
  bool on_int64(std::int64_t i, string_view, error_code&) {
    // Pieces gathered by on_number_part must be dropped for integers too. If "12" stayed behind, a
    // following 0.5 would be converted as "120.5".
    numberText.clear();
    stack.push_int64(i);
    return true;
  }
  bool on_uint64(std::uint64_t u, string_view, error_code&) {
    numberText.clear();
    stack.push_uint64(u);
    return true;
  }
  bool on_double(double d, string_view s, error_code&) {
    // s holds only the last piece of the number, so it is joined to the earlier ones before the
    // conversion.
    numberText.append(s.data(), s.size());
    double exact = 0;
    const auto [end, status] =
        std::from_chars(numberText.data(), numberText.data() + numberText.size(), exact);
    (void)end;
    // Out of range: keep the parser's overflow to infinity or underflow to 0.
    stack.push_double(status == std::errc() ? exact : d);
    numberText.clear();
    return true;
  }
  bool on_bool(bool b, error_code&) {
    stack.push_bool(b);
    return true;
  }
  bool on_null(error_code&) {
    stack.push_null();
    return true;
  }
  // Comments are accepted and dropped; they leave no trace in the document.
  bool on_comment_part(string_view, error_code&) { return true; }
  bool on_comment(string_view, error_code&) { return true; }
};

// ASCII that a JSON string holds as it is: not a control character, '"' or '\\'.
constexpr bool IsPlainJsonByte(unsigned char byte) {
  return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
}

// Writes a single four-digit escape, so it suits code points up to U+FFFF only. U+0085 is padded
// to 0085.
void AppendUnicodeEscape(std::string& out, char32_t unit) {
  fmt::format_to(std::back_inserter(out), "\\u{:04x}", static_cast<unsigned>(unit));
}

}  // namespace

boost::json::value ParseDocument(std::string_view text) {
  // The mark is cut off before parsing, but its length is added back for errors, so reported
  // offsets count from the start of the caller's text.
  const std::size_t skipped = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  const std::string_view body = text.substr(skipped);
  boost::json::parse_options options;
  options.max_depth = kMaxDepth;
  options.allow_comments = true;
  boost::json::basic_parser<DocumentBuilder> parser(options);
  boost::system::error_code error;
  // The false says that no more text will follow, so a document that breaks off is reported as
  // incomplete rather than left waiting.
  const std::size_t consumed = parser.write_some(false, body.data(), body.size(), error);
  // The parser stops without an error after one complete value. In "1 2" the 2 is left over, and
  // this line turns that into an error.
  if (!error && consumed < body.size()) error = boost::json::error::extra_data;
  if (error) ThrowMalformed(text, skipped + consumed, error);
  // The stack holds one finished value only after a complete parse, so the error check has to come
  // first.
  return parser.handler().stack.release();
}

namespace internal {

// The frames link from the innermost step to the root, so they are collected first and printed in
// reverse. Steps bundles, index 2 and priority give "bundles[2].priority"; an index takes no dot
// before it, and a null path gives an empty string.
std::string RenderPath(const Path* path) {
  std::vector<const Path*> chain;
  for (; path != nullptr; path = path->parent) chain.push_back(path);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Path& step = **it;
    if (step.isIndex) {
      fmt::format_to(std::back_inserter(out), "[{}]", step.index);
    } else {
      if (!out.empty()) out += '.';
      out += step.member;
    }
  }
  return out;
}

void ThrowWrongType(const Path* path, std::string_view expected, const boost::json::value& actual) {
  throw FormatException(
      fmt::format("{}: expected {}, got {}.", Subject(path), expected, KindName(actual)));
}

void ThrowOutOfRange(const Path* path, const boost::json::value& actual, std::string_view target) {
  throw FormatException(
      fmt::format("{}: {} is out of range for {}.", Subject(path), NumberText(actual), target));
}

void ThrowWrongLength(const Path* path, std::size_t expected, std::size_t actual) {
  throw FormatException(fmt::format("{}: expected an array of {} elements, got {}.", Subject(path),
                                    expected, actual));
}

bool ReadBool(const boost::json::value& json, const Path* path) {
  if (!json.is_bool()) ThrowWrongType(path, "a boolean", json);
  return json.get_bool();
}

// Accepts all three number kinds, as the kind depends on how the text was written: 3 arrives as an
// integer and 3.0 as a double. A fraction such as 3.5 is a wrong type, while 300 for an 8-bit
// target is out of range.
std::int64_t ReadSigned(const boost::json::value& json, const Path* path, std::int64_t min,
                        std::int64_t max, std::string_view target) {
  if (json.is_int64()) {
    const std::int64_t value = json.get_int64();
    if (value < min || value > max) ThrowOutOfRange(path, json, target);
    return value;
  }
  if (json.is_uint64()) {
    // The cast of max is correct only when max is not negative, which holds for the limits
    // ReadInteger passes.
    if (json.get_uint64() > static_cast<std::uint64_t>(max)) ThrowOutOfRange(path, json, target);
    return static_cast<std::int64_t>(json.get_uint64());
  }
  if (json.is_double()) {
    const double value = json.get_double();
    if (std::trunc(value) != value) ThrowWrongType(path, "an integer", json);
    // 2^63 is the first double above every int64; min is exact as a double.
    if (!IntegralDoubleIn(value, static_cast<double>(min), static_cast<double>(max)) ||
        value >= 0x1p63)
      ThrowOutOfRange(path, json, target);
    return static_cast<std::int64_t>(value);
  }
  ThrowWrongType(path, "an integer", json);
}

std::uint64_t ReadUnsigned(const boost::json::value& json, const Path* path, std::uint64_t max,
                           std::string_view target) {
  if (json.is_uint64()) {
    if (json.get_uint64() > max) ThrowOutOfRange(path, json, target);
    return json.get_uint64();
  }
  if (json.is_int64()) {
    const std::int64_t value = json.get_int64();
    // The sign is tested first, because a negative value cast to unsigned would become a huge
    // number.
    if (value < 0 || static_cast<std::uint64_t>(value) > max) ThrowOutOfRange(path, json, target);
    return static_cast<std::uint64_t>(value);
  }
  if (json.is_double()) {
    const double value = json.get_double();
    if (std::trunc(value) != value) ThrowWrongType(path, "an integer", json);
    // The largest 64-bit value rounds up to 2^64 as a double, so the comparison with max alone
    // would let 2^64 through, and casting that to uint64 is undefined.
    if (!IntegralDoubleIn(value, 0.0, static_cast<double>(max)) || value >= 0x1p64)
      ThrowOutOfRange(path, json, target);
    return static_cast<std::uint64_t>(value);
  }
  ThrowWrongType(path, "an integer", json);
}

double ReadDouble(const boost::json::value& json, const Path* path) {
  double value = 0;
  // Strings are tried first; any string other than the three special ones then fails the number
  // check as a wrong type.
  if (ReadNonFinite(json, value)) return value;
  if (!json.is_number()) ThrowWrongType(path, "a number", json);
  // Integer kinds are converted as well, so 4 reads as 4.0. Integers beyond 2^53 may be rounded.
  return json.to_number<double>();
}

float ReadFloat(const boost::json::value& json, const Path* path) {
  const double value = ReadDouble(json, path);
  // A double just above the largest float still rounds to it, and the
  // shortest text of that float ("3.4028235E+38") is such a double; only a
  // value that rounds to infinity is out of range: from the midpoint between
  // the largest float and 2^128 on (the tie rounds to even, to infinity).
  constexpr double kRoundsToInfinity = 0x1.ffffffp+127;
  // Infinities and NaN skip this test and carry over to the float unchanged.
  if (std::isfinite(value) && std::fabs(value) >= kRoundsToInfinity)
    ThrowOutOfRange(path, json, "a float");
  return static_cast<float>(value);
}

void ReadString(const boost::json::value& json, const Path* path, std::string& out) {
  if (!json.is_string()) ThrowWrongType(path, "a string", json);
  // Copying by size keeps zero bytes inside the string.
  out.assign(json.get_string().data(), json.get_string().size());
}

// The returned reference points into json, so it is valid only while the document lives and stays
// unchanged. The same goes for RequireArray.
const boost::json::object& RequireObject(const boost::json::value& json, const Path* path) {
  if (!json.is_object()) ThrowWrongType(path, "an object", json);
  return json.get_object();
}

const boost::json::array& RequireArray(const boost::json::value& json, const Path* path) {
  if (!json.is_array()) ThrowWrongType(path, "an array", json);
  return json.get_array();
}

// text must not point into out, since growing out can move its storage. Alternates between copying
// a run of plain bytes and handling the one character that ended it.
void AppendString(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Copy the run of characters that need no escaping in one go.
    std::size_t runEnd = pos;
    while (runEnd < text.size() && IsPlainJsonByte(static_cast<unsigned char>(text[runEnd])))
      ++runEnd;
    out.append(text, pos, runEnd - pos);
    pos = runEnd;
    if (pos == text.size()) break;

    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte >= 0x80) {
      const std::size_t start = pos;
      bool valid = true;
      // DecodeUtf8 moves pos behind the sequence, which is why start is kept for the copy and why
      // this branch continues without advancing pos itself.
      const char32_t codePoint = Platform::internal::DecodeUtf8(text, pos, valid);
      if (!valid) {
        out += "\xEF\xBF\xBD";
      } else if (codePoint == 0x85 || codePoint == 0x2028 || codePoint == 0x2029) {
        AppendUnicodeEscape(out, codePoint);
      } else {
        out.append(text, start, pos - start);
      }
      continue;
    }
    // What remains here is a control character, a quote or a backslash, each one byte long.
    ++pos;
    AppendAsciiEscape(out, byte);
  }
  out += '"';
}

namespace {
// Every finite float is written with a fraction or an exponent, so that it
// reads back as a float: 1 -> 1.0.
template <class T>
void AppendFloating(std::string& out, T value) {
  // JSON has no literal for infinity or NaN, so these go out as quoted strings, in the form
  // ReadNonFinite looks for.
  if (!std::isfinite(value)) {
    out += '"';
    Numbers::AppendRoundTrip(out, value);
    out += '"';
    return;
  }
  const std::size_t start = out.size();
  Numbers::AppendRoundTrip(out, value);
  // The search begins at start because out may already hold earlier values: in [1.5,2 the point of
  // 1.5 must not stop 2 from becoming 2.0.
  if (out.find_first_of(".E", start) == std::string::npos) out += ".0";
}
}  // namespace

void AppendDouble(std::string& out, double value) { AppendFloating(out, value); }
// Passes the value on as a float, so that the shortest digits are chosen for float: 0.1f gives
// 0.1, not the longer digits of its double value.
void AppendFloat(std::string& out, float value) { AppendFloating(out, value); }

}  // namespace internal

}  // namespace Platform::Json
