/*
 * Builds quoted JSON strings by appending to the caller's buffer. AppendQuoted copies runs of
 * ordinary bytes whole and hands each byte that stops a run to AppendAsciiEscape.
 */
#include "clientcore/platform/json_quote.h"

namespace Platform::Json {

void AppendAsciiEscape(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (byte) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\b':
      out += "\\b";
      break;
    case '\f':
      out += "\\f";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    default:
      out += "\\u00";
      out += kHex[(byte >> 4) & 0xF];
      out += kHex[byte & 0xF];
  }
}

void AppendQuoted(std::string& out, std::string_view text) {
  // Room for the text and two quotes; escapes may still make it grow.
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Copy the run of bytes that need no escaping in one go.
    std::size_t runEnd = pos;
    while (runEnd < text.size()) {
      // Unsigned, because UTF-8 bytes could be negative as char and pass for control characters.
      const auto byte = static_cast<unsigned char>(text[runEnd]);
      if (byte < 0x20 || byte == '"' || byte == '\\') break;
      ++runEnd;
    }
    out.append(text, pos, runEnd - pos);
    pos = runEnd;
    if (pos == text.size()) break;
    // Stepping past the escaped byte guarantees that the loop moves on.
    AppendAsciiEscape(out, static_cast<unsigned char>(text[pos++]));
  }
  out += '"';
}

}  // namespace Platform::Json
