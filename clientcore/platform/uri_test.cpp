/*
 * Runs the URI functions over tables of texts and compares whole results and error messages. The
 * tests go from the absolute checks through canonical forms, refused texts and reference
 * resolution to file URIs, and end with megabyte inputs. They share no state, so their order does
 * not matter.
 */
#include "clientcore/platform/uri.h"

#include <gtest/gtest.h>

#include "clientcore/platform/errors.h"

namespace Platform::Uri {
namespace {

// Both predicates run on each text. A local path satisfies both, a URI with a scheme only
// IsAbsolute, and "//cdn.example.com/a" neither, as it still lacks a scheme.
TEST(UriAbsolute, SchemesAndLocalPathsAreAbsolute) {
  struct Case {
    std::string text;
    bool absolute;
    bool localPath;
  };
  const Case cases[] = {
      {"http://cdn.example.com/a", true, false},
      {"file:///data/x", true, false},
      {"mailto:someone@example.com", true, false},
      {"/data/user/0/files", true, true},
      {"/", true, true},
      {"C:\\Game\\Bundles", true, true},
      {"d:/bundles", true, true},
      {"\\\\server\\share\\x", true, true},
      {"ui/main.assetBundle", false, false},
      {"//cdn.example.com/a", false, false},  // a network-path reference
      {"", false, false},
      {"http://a b/", false, false},  // a space cannot be in a URI
      {"1http://x", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsAbsolute(c.text), c.absolute);
    EXPECT_EQ(IsAbsoluteLocalPath(c.text), c.localPath);
  }
}

// A port goes only when it is the default of its own scheme: ":80" is dropped for http but kept
// for https. "%2F" stays encoded because a decoded "/" would split the segment. In a local path
// "#", "?" and "%" are plain characters, so they come out as "%23", "%3F" and "%25".
TEST(UriCanonical, NormalisesSyntaxAndWebSchemes) {
  struct Case {
    std::string text;
    std::string canonical;
  };
  const Case cases[] = {
      {"HTTP://Cdn.Example.COM/Bundles", "http://cdn.example.com/Bundles"},
      {"http://cdn.example.com", "http://cdn.example.com/"},
      {"http://cdn.example.com:80/a", "http://cdn.example.com/a"},
      {"https://cdn.example.com:443", "https://cdn.example.com/"},
      {"https://cdn.example.com:80/a", "https://cdn.example.com:80/a"},
      {"http://cdn.example.com:/a", "http://cdn.example.com/a"},
      {"http://h/a/./b/../c", "http://h/a/c"},
      {"http://h/%7euser/%2f/%e4%b8%ad", "http://h/~user/%2F/%E4%B8%AD"},  // %2F stays encoded
      {"http://h/a//b", "http://h/a//b"},
      {"http://h/a?q=%7e#frag", "http://h/a?q=~#frag"},
      // uriparser writes IPv6 addresses in full.
      {"http://user@[::1]:8080/x", "http://user@[0000:0000:0000:0000:0000:0000:0000:0001]:8080/x"},
      {"file:///data/a%20b", "file:///data/a%20b"},
      {"FILE:///Data", "file:///Data"},
      {"/data/my files/\xC3\xA9", "file:///data/my%20files/%C3%A9"},
      {"/data/a/../b#c?d%", "file:///data/b%23c%3Fd%25"},
      {"C:\\Users\\Game Dev\\Bundles", "file:///C:/Users/Game%20Dev/Bundles"},
      {"\\\\server\\share\\b", "file://server/share/b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ToCanonicalAbsolute(c.text), c.canonical);
  }
}

// Removing dot segments can leave a path that begins with "//"; without an
// authority it must stay a path, not turn into a host.
TEST(UriCanonical, PathStartingWithTwoSlashesStaysAPath) {
  struct Case {
    std::string text;
    std::string canonical;
  };
  // In "ab:/a/..//b" the ".." takes away "a" and leaves "//b", which would read as host "b"; the
  // "/." in "ab:/.//b" keeps both slashes in the path.
  const Case cases[] = {
      {"HTTP:/.//4r?/HTT", "http:/.//4r?/HTT"},
      {"http:/a/..//cdn.example.com/x", "http:/.//cdn.example.com/x"},
      {"ab:/.//", "ab:/.//"},
      {"ab:/a/..//b", "ab:/.//b"},
      {"file:///x", "file:///x"},  // an empty authority is one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string canonical = ToCanonicalAbsolute(c.text);
    EXPECT_EQ(canonical, c.canonical);
    // A canonical text must map to itself: if a second pass dropped the guarding "/.", one
    // resource would be filed under two texts.
    EXPECT_EQ(ToCanonicalAbsolute(canonical), canonical);
  }
  EXPECT_EQ(Resolve("ab:/a/b", "..//c"), "ab:/.//c");
}

TEST(UriCanonical, RejectsRelativeAndMalformedTexts) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"ui/main.assetBundle", "Invalid URI 'ui/main.assetBundle': not an absolute URI."},
      {"", "Invalid URI '': not an absolute URI."},
      {"http://cdn/my bundle",
       "Invalid URI 'http://cdn/my bundle': unexpected character at offset 13."},
      {"http://cdn/\xC3\xA9",
       "Invalid URI 'http://cdn/\xC3\xA9': unexpected character at offset 11."},
      {"http://cdn/a\xFF", "Invalid URI 'http://cdn/a\xFF': unexpected character at offset 12."},
      {"http://[::1/", "Invalid URI 'http://[::1/': unexpected character at offset 11."},
      {"http://cdn/a{b}", "Invalid URI 'http://cdn/a{b}': unexpected character at offset 12."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ToCanonicalAbsolute(c.text);
      // Reached only when the text was accepted; without it such a row would pass unnoticed.
      ADD_FAILURE() << "no exception";
    } catch (const FormatException& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST(UriResolve, Rfc3986ReferenceResolution) {
  // A relative path is merged into "/b/c/", replacing the last segment "d;p". With an empty path
  // that segment stays: "" and "#s" also keep the query, while "?y" replaces it. Surplus ".."
  // steps stop at the root, so "../../../../g" gives "/g".
  const std::string base = "http://a/b/c/d;p?q";
  struct Case {
    std::string reference;
    std::string resolved;
  };
  // The normal and abnormal examples of RFC 3986 section 5.4 (a selection).
  const Case cases[] = {
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g/"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y#s", "http://a/b/c/g?y#s"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"", "http://a/b/c/d;p?q"},
      {"..", "http://a/b/"},
      {"../../g", "http://a/g"},
      {"../../../../g", "http://a/g"},
      {"g;x=1/../y", "http://a/b/c/y"},
      {"g:h", "g:h"},
      {"HTTPS://Other/x", "https://other/x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reference);
    EXPECT_EQ(Resolve(base, c.reference), c.resolved);
  }
}

TEST(UriResolve, BundleRequestsUnderDownloadRoots) {
  EXPECT_EQ(Resolve("http://cdn.example.com/Android/", "ui/main.assetBundle"),
            "http://cdn.example.com/Android/ui/main.assetBundle");
  // A root that already ended in "/" keeps the doubled slash.
  EXPECT_EQ(Resolve("http://cdn.example.com/Android//", "ui/main.assetBundle"),
            "http://cdn.example.com/Android//ui/main.assetBundle");
  // A local folder as root.
  EXPECT_EQ(Resolve("/data/user files/Android/", "ui/main.assetBundle"),
            "file:///data/user%20files/Android/ui/main.assetBundle");
  EXPECT_EQ(Resolve(ToCanonicalAbsolute("/data/Android") + "/", "a.assetBundle"),
            "file:///data/Android/a.assetBundle");

  EXPECT_THROW(Resolve("relative/base/", "x"), FormatException);
  EXPECT_THROW(Resolve("http://cdn/", "my bundle"), FormatException);
}

TEST(UriLocalPath, FileUrisForLocalPaths) {
  struct Case {
    std::string path;
    std::string uri;
  };
  // The literal with byte FF is split because a hex escape takes in all hex digits that follow and
  // would swallow the "b" of "byte".
  const Case cases[] = {
      {"/data/files", "file:///data/files"},
      {"/a b/%/#/?/\xC3\xA9/[x]", "file:///a%20b/%25/%23/%3F/%C3%A9/%5Bx%5D"},
      {"/keep/!$&'()*+,;=:@-._~", "file:///keep/!$&'()*+,;=:@-._~"},
      {"/bad\xFF"
       "byte",
       "file:///bad%FFbyte"},
      {"C:\\Game Data\\x", "file:///C:/Game%20Data/x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FromLocalPath(c.path), c.uri);
    // The way back restores the original bytes, even FF, which is not valid UTF-8. The drive path
    // differs: its backslashes became "/" in the URI and stay so.
    EXPECT_EQ(ToLocalPath(c.uri), std::string(c.path[0] == 'C' ? "C:/Game Data/x" : c.path));
  }
  EXPECT_THROW(FromLocalPath("relative/path"), ArgumentException);

  EXPECT_EQ(ToLocalPath("file://localhost/etc/x"), "/etc/x");
  EXPECT_EQ(ToLocalPath("file:///"), "/");
  EXPECT_EQ(ToLocalPath("http://cdn/x"), std::nullopt);
  EXPECT_EQ(ToLocalPath("file://server/share"), std::nullopt);
  EXPECT_EQ(ToLocalPath("file:///a%00b"), std::nullopt);
  EXPECT_EQ(ToLocalPath("file:///a b"), std::nullopt);
}

TEST(UriLimits, MegabyteTexts) {
  const std::string longPath = "/" + std::string(1 << 20, 'a');
  EXPECT_EQ(ToCanonicalAbsolute(longPath).size(), longPath.size() + 7);
  const std::string spaces = "http://cdn/" + std::string(1 << 20, ' ');
  EXPECT_FALSE(IsAbsolute(spaces));
  EXPECT_THROW(ToCanonicalAbsolute(spaces), FormatException);
  // A "%" must be followed by two hex digits, so this reference cannot parse.
  EXPECT_THROW(Resolve("http://cdn/", std::string(1 << 20, '%')), FormatException);
}

}  // namespace
}  // namespace Platform::Uri
