// TempFolder: a fresh folder under the system's temporary folder, removed with
// everything in it when the object goes. For tests and benchmarks.
//
//   Platform::Testing::TempFolder folder("cache_test");
//   std::ofstream(folder / "a.txt") << "x";     // folder.path() / "a.txt"
//
// Thread-safety: as the standard library's file operations.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace Platform::Testing {

class TempFolder {
 public:
  // The folder is made atomically with a unique name that starts with `prefix`.
  explicit TempFolder(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + ".XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    }
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace Platform::Testing
