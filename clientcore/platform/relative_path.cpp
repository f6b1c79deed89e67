/*
 * Judges the name as plain text, without touching the file system: checks on its beginning and for
 * NUL come first, then a walk over the segments.
 */
#include "clientcore/platform/relative_path.h"

namespace Platform {

bool IsContainedRelativePath(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return false;
  if (!name.empty() && (name.front() == '/' || name.front() == '\\')) return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = name.find_first_of("/\\", start);
    // The last segment has no separator after it; a count of npos takes the rest.
    if (name.substr(start, end == std::string_view::npos ? end : end - start) == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

}  // namespace Platform
