// URI handling on uriparser (RFC 3986): absolute tests, the canonical text
// under which requests are filed, reference resolution, and file URIs for
// local paths.
//
// Canonical form: the scheme and host in lower case, percent-encodings in
// upper case, percent-encoded unreserved characters (A-Z a-z 0-9 - . _ ~)
// decoded, dot segments removed; for http, https, ws and wss also the
// default port dropped and an empty path written as "/" (RFC 3986 6.2.3).
// Empty segments ("a//b") are kept: they are part of the path.
//   ToCanonicalAbsolute("HTTP://Cdn.Example.com:80/a/./b/../%7euser") ==
//   "http://cdn.example.com/a/~user" ToCanonicalAbsolute("/data/my files/é")  ==
//   "file:///data/my%20files/%C3%A9" Resolve("http://cdn/Android/", "ui/main.assetBundle") ==
//   "http://cdn/Android/ui/main.assetBundle"
//
// An absolute local path counts as absolute and stands for its file URI:
// "/..." (but not "//host/..."), a drive path "C:\..." or "C:/...", and a UNC
// path "\\server\share\...". Other texts must be RFC 3986 URIs: a character
// that a URI cannot hold (a space, a non-ASCII byte, '"', '<', '>', '\\',
// '^', '`', '{', '|', '}') is an error, not silently escaped.
//
// Failures throw FormatException naming the text and the offset.
// Thread-safety: pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Platform::Uri {

// Whether `text` is an absolute local path (see above).
bool IsAbsoluteLocalPath(std::string_view text) noexcept;

// Whether `text` parses as an absolute URI (one with a scheme) or is an
// absolute local path.
bool IsAbsolute(std::string_view text) noexcept;

// The canonical form of an absolute URI or absolute local path.
// Throws FormatException for a text that does not parse or is relative.
std::string ToCanonicalAbsolute(std::string_view text);

// `reference` resolved against the absolute `base` (RFC 3986 section 5.2,
// strict), in canonical form. `base` may be an absolute local path. Throws
// FormatException when `base` is not absolute or either text does not parse.
std::string Resolve(std::string_view base, std::string_view reference);

// The file URI of an absolute local path: "file://" + host (UNC only) + the
// path with '\\' turned into '/' and every byte other than unreserved
// characters, sub-delimiters, ':', '@' and '/' percent-encoded (so spaces,
// '%', '#', '?' and non-ASCII bytes are).
//   FromLocalPath("C:\\Game Data\\x") == "file:///C:/Game%20Data/x"
// Throws ArgumentException when `path` is not an absolute local path.
std::string FromLocalPath(std::string_view path);

// The local path of a "file:" URI with an empty or "localhost" host (drive
// paths lose the leading '/': "file:///C:/x" -> "C:/x"), percent-decoded; or
// nothing for any other text (also one that decodes to a NUL byte).
[[nodiscard]] std::optional<std::string> ToLocalPath(std::string_view fileUri);

}  // namespace Platform::Uri
