// Fuzzes URI canonicalisation and resolution, the texts download URLs are
// built and filed under.
//
// Input: a base text and a reference text separated by the first '\n' (a
// character no URI holds); each is also tried alone. Parse failures must raise
// FormatException (ArgumentException for FromLocalPath on a non-local path);
// a canonical form must be absolute and its own canonical form; a local path
// without '\\' must come back from its file URI unchanged.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/uri.h"
#include "fuzz/fuzz_support.h"

namespace {

namespace Uri = Platform::Uri;

std::optional<std::string> Canonical(std::string_view text) {
  try {
    return Uri::ToCanonicalAbsolute(text);
  } catch (const Platform::FormatException&) {
    return std::nullopt;
  }
}

// A canonical text is absolute and canonical already. (A URI with a
// one-letter scheme, "c://x", reads as a drive path once written: local
// paths take precedence, so it has another canonical form.)
void CheckCanonical(const std::string& canonical, std::string_view source) {
  const std::string context = std::string(source) + " -> " + canonical;
  FUZZ_CHECK_MSG(Uri::IsAbsolute(canonical), context);
  if (Uri::IsAbsoluteLocalPath(canonical)) return;
  const std::optional<std::string> again = Canonical(canonical);
  FUZZ_CHECK_MSG(again.has_value(), context);
  FUZZ_CHECK_MSG(*again == canonical, context + " -> " + *again);
}

void CheckText(std::string_view text) {
  const bool absolute = Uri::IsAbsolute(text);
  const std::optional<std::string> canonical = Canonical(text);
  if (canonical) {
    FUZZ_CHECK_MSG(absolute, std::string(text));
    CheckCanonical(*canonical, text);
  } else if (!Uri::IsAbsoluteLocalPath(text)) {
    // Not a local path: absolute means it parsed with a scheme, so it must
    // have a canonical form.
    FUZZ_CHECK_MSG(!absolute, std::string(text));
  }

  if (!Uri::IsAbsoluteLocalPath(text)) {
    try {
      Uri::FromLocalPath(text);
      Fuzz::Fail(__FILE__, __LINE__, "FromLocalPath refuses a non-local path", std::string(text));
    } catch (const Platform::ArgumentException&) {
    }
  } else {
    const std::string fileUri = Uri::FromLocalPath(text);
    FUZZ_CHECK_MSG(fileUri.starts_with("file://"), fileUri);
    const std::optional<std::string> path = Uri::ToLocalPath(fileUri);
    // "/C:/x" comes back as the drive path "C:/x", by design.
    const bool looksLikeDrive = text.size() >= 4 &&
                                std::isalpha(static_cast<unsigned char>(text[1])) &&
                                text[2] == ':' && text[3] == '/';
    const bool plainPosixPath = text.front() == '/' && !looksLikeDrive &&
                                text.find('\\') == std::string_view::npos &&
                                text.find('\0') == std::string_view::npos;
    if (plainPosixPath) {
      FUZZ_CHECK_MSG(path.has_value() && *path == text, fileUri);
    }
  }

  if (const std::optional<std::string> path = Uri::ToLocalPath(text)) {
    FUZZ_CHECK_MSG(path->find('\0') == std::string::npos, std::string(text));
  }
}

void CheckResolve(std::string_view base, std::string_view reference) {
  std::string resolved;
  try {
    resolved = Uri::Resolve(base, reference);
  } catch (const Platform::FormatException&) {
    return;
  }
  FUZZ_CHECK_MSG(Canonical(base).has_value(), std::string(base));
  CheckCanonical(resolved, std::string(base) + " + " + std::string(reference));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = Fuzz::AsText(data, size);
  const std::size_t split = input.find('\n');
  const std::string_view base = input.substr(0, split);
  const std::string_view reference =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  CheckText(base);
  if (split != std::string_view::npos) CheckText(reference);
  CheckResolve(base, reference);
  return 0;
}
