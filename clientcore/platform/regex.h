// Regex: a compiled regular expression (PCRE2, UTF-8 mode, JIT when the
// machine supports it), with these rules:
//   - `.` matches any character except a line feed;
//   - `$` matches at the end of the text or just before a final line feed;
//   - \w, \d, \s and \b follow Unicode properties (\w matches letters of any
//     script).
// Offsets and lengths are byte offsets into the UTF-8 subject.
//
//   const Regex variable(R"(\$\((\w+)\))");
//   for (const RegexMatch& m : variable.Matches("$(DataPath)/$(Platform)"))
//     m.Group(1);   // "DataPath", then "Platform"
//
// A pattern is compiled once, in the constructor; copies share the compiled
// code. Thread-safety: a Regex is immutable after construction, so one object
// may be used from several threads at once.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clientcore/platform/flags.h"

namespace Platform {

enum class RegexOptions : unsigned {
  None = 0,
  IgnoreCase = 1u << 0,
  Multiline = 1u << 1,                // ^ and $ also match at line starts and ends
  Singleline = 1u << 2,               // . matches a line feed too
  IgnorePatternWhitespace = 1u << 3,  // white space and # comments in the pattern
};

CLIENTCORE_FLAGS(RegexOptions);

// One match: group 0 is the whole match, groups 1.. the capturing groups.
// Views point into the subject; they live as long as the subject does.
class RegexMatch {
 public:
  struct Span {
    std::size_t offset = 0;
    std::size_t length = 0;
    bool matched = false;  // false for a group that took no part in the match
  };

  RegexMatch(std::string_view subject, std::vector<Span> groups)
      : subject_(subject), groups_(std::move(groups)) {}

  std::size_t Offset() const { return groups_[0].offset; }
  std::size_t Length() const { return groups_[0].length; }
  std::string_view Value() const { return Group(0); }

  // The number of groups including group 0.
  std::size_t GroupCount() const { return groups_.size(); }
  // The text of group `index`, or "" when it did not take part.
  // REQUIRES: index < GroupCount().
  std::string_view Group(std::size_t index) const;
  bool GroupMatched(std::size_t index) const { return groups_[index].matched; }
  const Span& GroupSpan(std::size_t index) const { return groups_[index]; }

 private:
  std::string_view subject_;
  std::vector<Span> groups_;
};

class Regex {
 public:
  // Compiles `pattern`; throws ArgumentException naming the offset and the
  // reason for an invalid pattern (or one that is not valid UTF-8).
  explicit Regex(std::string_view pattern, RegexOptions options = RegexOptions::None);

  const std::string& Pattern() const { return pattern_; }
  // The number of capturing groups (without group 0).
  std::size_t CaptureCount() const;
  // The number of a named group, or -1.
  int GroupNumber(std::string_view name) const;

  // Matching throws ArgumentException when the subject is not valid UTF-8,
  // and InvalidOperationException when matching exceeds PCRE2's resource
  // limits (catastrophic backtracking on a huge subject).

  // Whether the pattern matches anywhere in `subject`.
  bool IsMatch(std::string_view subject) const;
  // The first match at or after byte `start`.
  [[nodiscard]] std::optional<RegexMatch> Search(std::string_view subject,
                                                 std::size_t start = 0) const;
  // A match of the whole subject (anchored at both ends).
  [[nodiscard]] std::optional<RegexMatch> FullMatch(std::string_view subject) const;
  // Every non-overlapping match, left to right. After an empty match the
  // search starts one character (not one byte) further on.
  std::vector<RegexMatch> Matches(std::string_view subject) const;

 private:
  struct Compiled;
  std::optional<RegexMatch> Run(std::string_view subject, std::size_t start, unsigned flags) const;

  std::string pattern_;
  std::shared_ptr<const Compiled> compiled_;
};

}  // namespace Platform
