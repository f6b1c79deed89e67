/*
 * Brings absolute URIs and local paths into one canonical text, resolves references against a
 * base, and converts between local paths and file URIs. Input that looks like a local path first
 * becomes a file URI; the text is then parsed and normalised by uriparser, written back to a
 * string and adjusted by two textual steps. ToLocalPath goes the other way and answers nullopt
 * where the other conversions throw. Parsed ranges point into the text they were parsed from, so
 * that text has to outlive the ParsedUri.
 */
#include "clientcore/platform/uri.h"

#include <array>
#include <vector>

#include <fmt/format.h>
#include <uriparser/Uri.h>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/text.h"

namespace Platform::Uri {

namespace {

// Counted in bytes and without the dots: a text of 250 bytes is quoted as its first 200 followed
// by "...".
constexpr std::size_t kQuotedLimit = 200;

std::string Quoted(std::string_view text) {
  if (text.size() <= kQuotedLimit) return std::string(text);
  return std::string(text.substr(0, kQuotedLimit)) + "...";
}

// A parsed URI that frees itself.
class ParsedUri {
 public:
  ParsedUri() = default;
  ~ParsedUri() { uriFreeUriMembersA(&uri_); }
  // A copy would share the path segments that uriparser allocated, and both destructors would free
  // them.
  ParsedUri(const ParsedUri&) = delete;
  ParsedUri& operator=(const ParsedUri&) = delete;

  // Parses `text` as a URI reference; throws FormatException on failure.
  void Parse(std::string_view text) {
    const char* errorPos = nullptr;
    const int rc = uriParseSingleUriExA(&uri_, text.data(), text.data() + text.size(), &errorPos);
    if (rc != URI_SUCCESS) {
      // Counted in bytes from the start of `text`; 0 when the parser reports no position.
      const std::size_t offset =
          errorPos != nullptr ? static_cast<std::size_t>(errorPos - text.data()) : 0;
      throw FormatException(fmt::format("Invalid URI '{}': unexpected character at offset {}.",
                                        Quoted(text), offset));
    }
  }

  UriUriA* Get() { return &uri_; }
  bool HasScheme() const { return uri_.scheme.first != nullptr; }

 private:
  // Zeroed so that the destructor and HasScheme() work even if nothing has been parsed into it.
  UriUriA uri_{};
};

// Gives an empty view both for a missing component and for one that is present but empty; callers
// that must tell them apart test `first`. The view owns nothing.
std::string_view Range(const UriTextRangeA& range) {
  if (range.first == nullptr) return {};
  return std::string_view(range.first, static_cast<std::size_t>(range.afterLast - range.first));
}

std::string ToText(UriUriA* uri) {
  int required = 0;
  if (uriToStringCharsRequiredA(uri, &required) != URI_SUCCESS)
    throw FormatException("URI cannot be written.");
  // `required` leaves out the terminating NUL, which uriToStringA needs room for. For "a:b" that
  // is 3 characters, a buffer of 4, and a final resize back to 3.
  std::string text(static_cast<std::size_t>(required) + 1, '\0');
  int written = 0;
  if (uriToStringA(text.data(), uri, required + 1, &written) != URI_SUCCESS)
    throw FormatException("URI cannot be written.");
  text.resize(static_cast<std::size_t>(written > 0 ? written - 1 : 0));  // `written` counts the NUL
  return text;
}

// Compares exactly, so the scheme must already be in lower case. An empty answer means that no
// scheme-specific rule applies.
std::string_view DefaultPort(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return "80";
  if (scheme == "https" || scheme == "wss") return "443";
  return {};
}

// RFC 3986 6.2.3 for the web schemes: no default port, "/" for an empty path.
void NormalizeForScheme(std::string& text, UriUriA* uri) {
  const std::string scheme = Text::ToLowerAscii(Range(uri->scheme));
  const std::string_view defaultPort = DefaultPort(scheme);
  if (defaultPort.empty() || uri->hostText.first == nullptr) return;
  const std::size_t authorityStart = scheme.size() + 3;  // behind "scheme://"
  std::size_t authorityEnd = text.find_first_of("/?#", authorityStart);
  if (authorityEnd == std::string::npos) authorityEnd = text.size();
  if (Range(uri->portText) == defaultPort) {
    const std::size_t portLength = defaultPort.size() + 1;  // ":80"
    text.erase(authorityEnd - portLength, portLength);
    authorityEnd -= portLength;
  } else if (uri->portText.first != nullptr && Range(uri->portText).empty()) {
    text.erase(authorityEnd - 1, 1);  // "host:" with an empty port
    authorityEnd -= 1;
  }
  if (authorityEnd == text.size() || text[authorityEnd] != '/') text.insert(authorityEnd, 1, '/');
}

// Without an authority a path must not begin with "//": written after
// "scheme:" it would read as one ("x:/.//h" normalises to the path "//h",
// which must not become the host of "x://h"). A "/." in front keeps it a
// path and is removed again by the next normalisation (RFC 3986 3.3).
void KeepPathOutOfAuthority(std::string& text, const UriUriA* uri) {
  if (uri->hostText.first != nullptr || uri->scheme.first == nullptr) return;
  // Never beyond the end of `text`, which holds at least "scheme:", so compare() cannot throw for
  // its position.
  const std::size_t pathStart = Range(uri->scheme).size() + 1;  // behind "scheme:"
  if (text.compare(pathStart, 2, "//") == 0) text.insert(pathStart, "/.");
}

std::string Canonical(UriUriA* uri) {
  // Works in place and has to come before ToText, so that the text and the ranges read below
  // describe the same normalised URI. Of the two steps that follow, one acts only without a host
  // and the other only with one, so at most one of them changes the text.
  if (uriNormalizeSyntaxA(uri) != URI_SUCCESS) throw FormatException("URI cannot be normalised.");
  std::string text = ToText(uri);
  KeepPathOutOfAuthority(text, uri);
  NormalizeForScheme(text, uri);
  return text;
}

// A '%' is not in the list, so a file name that contains "%20" literally is written as "%2520" and
// decodes to the same name again.
bool IsUnreservedOrAllowedInPath(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':  // unreserved
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':  // sub-delimiters
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case ':':
    case '@':
    case '/':
      return true;
    default:
      return false;
  }
}

void AppendEncodedPath(std::string& out, std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char ch : path) {
    // Unsigned, because a byte above 0x7F could otherwise be negative and index outside kHex.
    const auto c = static_cast<unsigned char>(ch == '\\' ? '/' : ch);
    if (IsUnreservedOrAllowedInPath(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
}

// The separator is required: "C:" and "C:x" depend on the drive's current directory and are not
// absolute.
bool IsDrivePath(std::string_view text) {
  return text.size() >= 3 &&
         ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')) &&
         text[1] == ':' && (text[2] == '/' || text[2] == '\\');
}

bool IsUncPath(std::string_view text) {
  return text.size() > 2 && text.starts_with("\\\\") && text[2] != '\\';
}

// The canonical form of a text already known to be absolute.
std::string CanonicalOf(std::string_view text) {
  // Paths are tried first, since "C:/x" would otherwise parse as a URI with the scheme "C". The
  // string is declared before `parsed` because the parsed ranges point into it.
  const std::string fromPath = IsAbsoluteLocalPath(text) ? FromLocalPath(text) : std::string();
  const std::string_view source = fromPath.empty() ? text : std::string_view(fromPath);
  ParsedUri parsed;
  parsed.Parse(source);
  if (!parsed.HasScheme())
    throw FormatException(fmt::format("Invalid URI '{}': not an absolute URI.", Quoted(text)));
  return Canonical(parsed.Get());
}

}  // namespace

bool IsAbsoluteLocalPath(std::string_view text) noexcept {
  // Two leading slashes introduce an authority in a URI reference, so such a text is not taken for
  // a path.
  if (text.starts_with('/')) return !text.starts_with("//");
  return IsDrivePath(text) || IsUncPath(text);
}

// Must not throw, so it calls the parser directly instead of using ParsedUri::Parse, and frees the
// result itself on success and failure alike.
bool IsAbsolute(std::string_view text) noexcept {
  if (IsAbsoluteLocalPath(text)) return true;
  UriUriA uri{};
  const char* errorPos = nullptr;
  const bool absolute = uriParseSingleUriExA(&uri, text.data(), text.data() + text.size(),
                                             &errorPos) == URI_SUCCESS &&
                        uri.scheme.first != nullptr;
  uriFreeUriMembersA(&uri);
  return absolute;
}

std::string ToCanonicalAbsolute(std::string_view text) { return CanonicalOf(text); }

std::string Resolve(std::string_view base, std::string_view reference) {
  // Kept in a named string because baseUri, and through it the resolved URI, refer to its
  // characters until the return.
  const std::string canonicalBase = CanonicalOf(base);
  ParsedUri baseUri;
  baseUri.Parse(canonicalBase);
  ParsedUri relative;
  relative.Parse(reference);
  ParsedUri resolved;
  // Strict resolution keeps a reference that has its own scheme as it is, even if the base has the
  // same one: "http:g" does not become relative to an http base.
  if (uriAddBaseUriExA(resolved.Get(), relative.Get(), baseUri.Get(), URI_RESOLVE_STRICTLY) !=
      URI_SUCCESS) {
    throw FormatException(
        fmt::format("URI '{}' cannot be resolved against '{}'.", Quoted(reference), Quoted(base)));
  }
  return Canonical(resolved.Get());
}

std::string FromLocalPath(std::string_view path) {
  if (!IsAbsoluteLocalPath(path))
    throw ArgumentException(fmt::format("'{}' is not an absolute local path.", Quoted(path)));
  std::string uri = "file://";
  uri.reserve(uri.size() + path.size() + 1);
  if (IsUncPath(path)) {
    path.remove_prefix(2);  // "\\server\share" -> "server\share"
  } else if (IsDrivePath(path)) {
    uri += '/';
  }
  AppendEncodedPath(uri, path);
  return uri;
}

std::optional<std::string> ToLocalPath(std::string_view fileUri) {
  ParsedUri parsed;
  try {
    parsed.Parse(fileUri);
  } catch (const FormatException&) {
    return std::nullopt;
  }
  UriUriA* uri = parsed.Get();
  if (!Text::EqualsIgnoreCase(Range(uri->scheme), "file")) return std::nullopt;
  const std::string_view host = Range(uri->hostText);
  // A URI that names another host has no local path here, which includes the form that
  // FromLocalPath makes of a UNC path.
  if (!host.empty() && !Text::EqualsIgnoreCase(host, "localhost")) return std::nullopt;
  if (uri->query.first != nullptr || uri->fragment.first != nullptr) return std::nullopt;
  std::string path;
  for (const UriPathSegmentA* segment = uri->pathHead; segment != nullptr;
       segment = segment->next) {
    path += '/';
    path += Range(segment->text);
  }
  // Unescaping overwrites its input and expects a terminating NUL, hence the writable copy.
  // Decoding only ever shortens the text.
  std::vector<char> buffer(path.begin(), path.end());
  buffer.push_back('\0');
  // URI_FALSE leaves '+' as a plus sign instead of a space, and line breaks are not converted.
  const char* end = uriUnescapeInPlaceExA(buffer.data(), URI_FALSE, URI_BR_DONT_TOUCH);
  std::string decoded(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  // An escaped "%00" would end the path early in any C interface.
  if (decoded.find('\0') != std::string::npos) return std::nullopt;
  // Turns "/C:/x" into "C:/x". Done after decoding, so an escaped colon is recognised too.
  if (decoded.size() >= 3 && decoded[0] == '/' && IsDrivePath(decoded.substr(1)))
    decoded.erase(0, 1);
  if (decoded.empty()) decoded.assign(1, '/');
  return decoded;
}

}  // namespace Platform::Uri
