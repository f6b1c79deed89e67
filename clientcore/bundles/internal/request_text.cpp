#include "clientcore/bundles/internal/request_text.h"

namespace Client::internal {
namespace {

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool NeedsEncoding(unsigned char c) {
  if (c <= 0x20 || c >= 0x7f) return true;
  switch (c) {
    case '"':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
      return true;
    default:
      return false;
  }
}

// Where the authority of `text` ends (0 when it has none): behind
// "scheme://" or a leading "//", up to the next '/', '?' or '#'.
std::size_t AuthorityEnd(std::string_view text) {
  std::size_t start = std::string_view::npos;
  if (text.starts_with("//")) {
    start = 2;
  } else {
    const std::size_t colon = text.find(':');
    const std::size_t delimiter = text.find_first_of("/?#");
    if (colon != std::string_view::npos && colon < delimiter &&
        text.substr(colon + 1).starts_with("//"))
      start = colon + 3;
  }
  if (start == std::string_view::npos) return 0;
  const std::size_t end = text.find_first_of("/?#", start);
  return end == std::string_view::npos ? text.size() : end;
}

}  // namespace

std::string ToUriReference(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const std::size_t authorityEnd = AuthorityEnd(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool loneEscape =
        c == '%' && !(i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2]));
    const bool bracketOutsideHost = (c == '[' || c == ']') && i >= authorityEnd;
    if (NeedsEncoding(c) || loneEscape || bracketOutsideHost) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace Client::internal
