#include "clientcore/platform/types/internal/text_helpers.h"

namespace Platform::Types::internal {

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::string_view TrimWhiteSpace(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string OverflowMessage(TypeRef numericType) {
  std::string_view name = numericType.FullName();
  std::string what = name == "System.Byte"    ? "an unsigned byte"
                     : name == "System.SByte" ? "a signed byte"
                     : name == "System.Char"  ? "a character"
                     : name == "System.Int16" || name == "System.Int32" || name == "System.Int64"
                         ? "an " + std::string(numericType.Name())
                         : "a " + std::string(numericType.Name());
  return "Value was either too large or too small for " + what + ".";
}

}  // namespace Platform::Types::internal
