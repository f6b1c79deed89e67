// Request texts as URI references: game code writes requests such as
// "my bundle.assetBundle" or "ui/épée.assetBundle", which no URI parser takes
// as they are. ToUriReference maps such a text to a URI reference the way web
// clients map typed text (RFC 3987 section 3.1): the text is UTF-8 already;
// every byte that a URI cannot hold is percent-encoded, and nothing else is
// touched, so a text that is a URI reference already comes back unchanged.
//
//   ToUriReference("my bundle.assetBundle") == "my%20bundle.assetBundle"
//   ToUriReference("ui/é{1}.x")           == "ui/%C3%A9%7B1%7D.x"
//   ToUriReference("a%41b%zz")            == "a%41b%25zz"     (a lone '%' is encoded)
//   ToUriReference("http://[::1]/a[0]")   == "http://[::1]/a%5B0%5D"
//
// Encoded: controls, space, '"', '<', '>', '\\', '^', '`', '{', '|', '}',
// DEL, every byte of a non-ASCII character, a '%' not followed by two hex
// digits, and '[' or ']' outside the authority (they only belong to an IPv6
// host). Thread-safety: a pure function.
#pragma once

#include <string>
#include <string_view>

namespace Client::internal {

std::string ToUriReference(std::string_view text);

}  // namespace Client::internal
