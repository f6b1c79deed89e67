#include "clientcore/platform/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <fmt/format.h>

#include <cstdint>
#include <cstring>

#include "clientcore/platform/errors.h"

namespace Platform {

namespace {

constexpr std::size_t kQuotedPatternLimit = 80;

std::string ErrorText(int code) {
  PCRE2_UCHAR buffer[256];
  const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
  if (length < 0) return fmt::format("error {}", code);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

std::string Quoted(std::string_view text) {
  if (text.size() <= kQuotedPatternLimit) return std::string(text);
  return std::string(text.substr(0, kQuotedPatternLimit)) + "...";
}

bool IsUtfError(int code) {
  return code <= PCRE2_ERROR_UTF8_ERR1 && code >= PCRE2_ERROR_UTF8_ERR21;
}

// Per-thread matching resources: a JIT stack that can grow to 1 MB (the
// default 32 KB on the machine stack fails early on long subjects), and the
// match data of IsMatch, which needs no groups: with room for group 0 alone
// PCRE2 still finds every match (answering 0, "no room for the groups").
class MatchResources {
 public:
  MatchResources()
      : context_(pcre2_match_context_create(nullptr)),
        jitStack_(pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr)),
        testData_(pcre2_match_data_create(1, nullptr)) {
    if (context_ != nullptr && jitStack_ != nullptr)
      pcre2_jit_stack_assign(context_, nullptr, jitStack_);
  }
  ~MatchResources() {
    pcre2_match_data_free(testData_);
    pcre2_jit_stack_free(jitStack_);
    pcre2_match_context_free(context_);
  }
  MatchResources(const MatchResources&) = delete;
  MatchResources& operator=(const MatchResources&) = delete;

  pcre2_match_context* Context() const { return context_; }
  // Null when it could not be allocated.
  pcre2_match_data* TestData() const { return testData_; }
  // The interpreter keeps its backtracking frames in the match data and lets
  // them grow with the subject; after an interpreted match the data is made
  // anew, so a thread does not hold on to that memory.
  void RenewTestData() {
    pcre2_match_data_free(testData_);
    testData_ = pcre2_match_data_create(1, nullptr);
  }

  static MatchResources& ForThisThread() {
    thread_local MatchResources resources;
    return resources;
  }

 private:
  pcre2_match_context* context_;
  pcre2_jit_stack* jitStack_;
  pcre2_match_data* testData_;
};

struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

// The length of the UTF-8 character starting with `lead` (1 for a stray byte).
std::size_t CharacterLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Whether every byte is below 0x80: such a subject is well-formed UTF-8, so
// PCRE2 need not check it again.
bool IsAscii(std::string_view text) noexcept {
  const char* at = text.data();
  std::size_t left = text.size();
  std::uint64_t seen = 0;
  for (; left >= sizeof seen; at += sizeof seen, left -= sizeof seen) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    seen |= word;
  }
  for (; left > 0; ++at, --left) seen |= static_cast<unsigned char>(*at);
  return (seen & 0x8080808080808080ull) == 0;
}

// Raises the error of a failed pcre2_match (anything but a match or no match).
void ThrowIfFailed(int rc, pcre2_match_data* data) {
  if (IsUtfError(rc) || rc == PCRE2_ERROR_BADUTFOFFSET) {
    throw ArgumentException(fmt::format("Regex subject is not valid UTF-8 at offset {}: {}.",
                                        pcre2_get_startchar(data), ErrorText(rc)));
  }
  if (rc < 0 && rc != PCRE2_ERROR_NOMATCH)
    throw InvalidOperationException(fmt::format("Regex match failed: {}.", ErrorText(rc)));
}
}  // namespace

struct Regex::Compiled {
  pcre2_code* code = nullptr;
  ~Compiled() { pcre2_code_free(code); }
};

std::string_view RegexMatch::Group(std::size_t index) const {
  const Span& span = groups_[index];
  return span.matched ? subject_.substr(span.offset, span.length) : std::string_view();
}

Regex::Regex(std::string_view pattern, RegexOptions options) : pattern_(pattern) {
  std::uint32_t flags = PCRE2_UTF | PCRE2_UCP;
  const auto has = [options](RegexOptions o) { return HasAnyFlag(options, o); };
  if (has(RegexOptions::IgnoreCase)) flags |= PCRE2_CASELESS;
  if (has(RegexOptions::Multiline)) flags |= PCRE2_MULTILINE;
  if (has(RegexOptions::Singleline)) flags |= PCRE2_DOTALL;
  if (has(RegexOptions::IgnorePatternWhitespace)) flags |= PCRE2_EXTENDED;

  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  auto compiled = std::make_shared<Compiled>();
  compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                 flags, &errorCode, &errorOffset, nullptr);
  if (compiled->code == nullptr) {
    throw ArgumentException(fmt::format("Invalid pattern '{}' at offset {}: {}.", Quoted(pattern),
                                        errorOffset, ErrorText(errorCode)));
  }
  // Without JIT support the interpreter runs the same pattern, only slower.
  pcre2_jit_compile(compiled->code, PCRE2_JIT_COMPLETE);
  compiled_ = std::move(compiled);
}

std::size_t Regex::CaptureCount() const {
  std::uint32_t count = 0;
  pcre2_pattern_info(compiled_->code, PCRE2_INFO_CAPTURECOUNT, &count);
  return count;
}

int Regex::GroupNumber(std::string_view name) const {
  const std::string terminated(name);
  const int number = pcre2_substring_number_from_name(
      compiled_->code, reinterpret_cast<PCRE2_SPTR>(terminated.c_str()));
  return number < 0 ? -1 : number;
}

std::optional<RegexMatch> Regex::Run(std::string_view subject, std::size_t start,
                                     unsigned flags) const {
  if (start > subject.size()) return std::nullopt;
  const MatchData data(pcre2_match_data_create_from_pattern(compiled_->code, nullptr));
  if (!data) throw InvalidOperationException("Regex match failed: out of memory.");
  pcre2_match_context* context = MatchResources::ForThisThread().Context();
  const auto match = [&](unsigned extraFlags) {
    return pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()),
                       subject.size(), start, flags | extraFlags, data.get(), context);
  };
  int rc = match(0);
  // The interpreter keeps its backtracking state on the heap and can go
  // further than the JIT stack allows.
  if (rc == PCRE2_ERROR_JIT_STACKLIMIT) rc = match(PCRE2_NO_JIT);
  if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
  ThrowIfFailed(rc, data.get());

  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
  const std::size_t groupCount = pcre2_get_ovector_count(data.get());
  std::vector<RegexMatch::Span> groups(groupCount);
  for (std::size_t i = 0; i < groupCount; ++i) {
    if (ovector[2 * i] == PCRE2_UNSET) continue;
    groups[i] = {ovector[2 * i], ovector[2 * i + 1] - ovector[2 * i], true};
  }
  return RegexMatch(subject, std::move(groups));
}

// The same answer as Run, without building the groups: the thread's match
// data is reused, and an ASCII subject skips PCRE2's UTF-8 check.
bool Regex::IsMatch(std::string_view subject) const {
  MatchResources& resources = MatchResources::ForThisThread();
  pcre2_match_data* data = resources.TestData();
  if (data == nullptr) return Run(subject, 0, 0).has_value();
  const std::uint32_t checked = IsAscii(subject) ? PCRE2_NO_UTF_CHECK : 0;
  const auto match = [&](std::uint32_t extraFlags) {
    return pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()),
                       subject.size(), 0, checked | extraFlags, data, resources.Context());
  };
  int rc = match(0);
  if (rc == PCRE2_ERROR_JIT_STACKLIMIT) {
    struct Renewal {
      MatchResources& resources;
      ~Renewal() { resources.RenewTestData(); }
    } renewal{resources};
    rc = match(PCRE2_NO_JIT);
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    ThrowIfFailed(rc, data);
    return true;
  }
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  ThrowIfFailed(rc, data);
  return true;
}

std::optional<RegexMatch> Regex::Search(std::string_view subject, std::size_t start) const {
  return Run(subject, start, 0);
}

std::optional<RegexMatch> Regex::FullMatch(std::string_view subject) const {
  return Run(subject, 0, PCRE2_ANCHORED | PCRE2_ENDANCHORED);
}

std::vector<RegexMatch> Regex::Matches(std::string_view subject) const {
  std::vector<RegexMatch> matches;
  std::size_t start = 0;
  unsigned flags = 0;  // the first call validates the UTF-8 of the whole subject
  while (start <= subject.size()) {
    std::optional<RegexMatch> match = Run(subject, start, flags);
    if (!match) break;
    flags = PCRE2_NO_UTF_CHECK;
    const std::size_t end = match->Offset() + match->Length();
    const bool empty = match->Length() == 0;
    matches.push_back(std::move(*match));
    if (!empty) {
      start = end;
    } else if (end < subject.size()) {
      start = end + CharacterLength(static_cast<unsigned char>(subject[end]));
    } else {
      break;
    }
  }
  return matches;
}

}  // namespace Platform
