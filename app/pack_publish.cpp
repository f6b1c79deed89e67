#include "app/pack_publish.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace App {
namespace {

namespace fs = std::filesystem;

std::string Prefix(const fs::path& target) { return "." + target.filename().string() + "."; }

fs::path Sibling(const fs::path& target, const char* kind) {
  return target.parent_path() / (Prefix(target) + kind + "-" + std::to_string(::getpid()));
}

// Whether `name` is "<prefix>pack-<pid>" or "<prefix>old-<pid>" of a process
// that no longer runs.
bool IsLeftover(const std::string& name, const std::string& prefix) {
  if (!name.starts_with(prefix)) return false;
  std::string_view rest = std::string_view(name).substr(prefix.size());
  for (std::string_view kind : {"pack-", "old-"}) {
    if (!rest.starts_with(kind)) continue;
    const std::string digits(rest.substr(kind.size()));
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    const long pid = std::stol(digits);
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
  }
  return false;
}

[[noreturn]] void Fail(const std::string& what, int error) {
  throw std::runtime_error(what + ": " + std::strerror(error));
}

void RemoveOldBuild(const fs::path& old) {
  std::error_code ignored;  // a leftover is removed by the next pack
  fs::remove_all(old, ignored);
}

void RenameAside(const fs::path& staging, const fs::path& target) {
  const fs::path old = Sibling(target, "old");
  RemoveOldBuild(old);
  const bool hadTarget = ::rename(target.c_str(), old.c_str()) == 0;
  if (!hadTarget && errno != ENOENT) Fail("cannot move " + target.string() + " aside", errno);
  if (::rename(staging.c_str(), target.c_str()) != 0) {
    const int error = errno;
    if (hadTarget) ::rename(old.c_str(), target.c_str());
    Fail("cannot move " + staging.string() + " to " + target.string(), error);
  }
  if (hadTarget) RemoveOldBuild(old);
}

}  // namespace

fs::path MakeStagingFolder(const fs::path& target) {
  const fs::path parent = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  fs::create_directories(parent);
  const std::string prefix = Prefix(target);
  std::error_code error;
  for (const auto& item : fs::directory_iterator(parent, error)) {
    if (IsLeftover(item.path().filename().string(), prefix)) RemoveOldBuild(item.path());
  }
  const fs::path staging = Sibling(target, "pack");
  RemoveOldBuild(staging);
  fs::create_directory(staging);
  return staging;
}

void PublishFolder(const fs::path& staging, const fs::path& target, PublishMode mode) {
  if (mode == PublishMode::kExchange) {
    if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
      RemoveOldBuild(staging);  // it now holds the old build
      return;
    }
    const int error = errno;
    if (error != ENOENT && error != EINVAL && error != ENOSYS && error != ENOTSUP)
      Fail("cannot swap " + staging.string() + " with " + target.string(), error);
    // ENOENT: nothing published yet; the others: no exchange on this file system.
  }
  RenameAside(staging, target);
}

}  // namespace App
