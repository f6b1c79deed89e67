/*
 * Lists the files of one bundle folder and decides whether a path lies inside another folder,
 * following links but holding each one to the assets root. ListAssetFolder and RequireInside build
 * a short-lived FolderWalk, whose constructor resolves the root that link targets are compared
 * with. The walk recurses depth first, keeps the real folders it is currently inside on a stack,
 * and collects files in a shared list that is sorted once at the end. IsInsideFolder uses the same
 * component-wise test without a walk and answers false rather than throwing when a path cannot be
 * resolved.
 */
#include "app/asset_folder.h"

#include <algorithm>
#include <stdexcept>

namespace App {
namespace {

namespace fs = std::filesystem;

// Compares by path component, not by text: for folder /a/b, the path /a/bc gives the relative path
// ../bc and is outside, although the strings share a prefix. An empty result means no relative
// path exists, as between different drives. Both arguments must already be resolved, because
// lexically_relative does not look at links.
bool Contains(const fs::path& canonicalFolder, const fs::path& canonicalPath) {
  const fs::path relative = canonicalPath.lexically_relative(canonicalFolder);
  return !relative.empty() && *relative.begin() != "..";
}

fs::path CanonicalOrThrow(const fs::path& path, const char* what) {
  std::error_code error;
  fs::path real = fs::canonical(path, error);
  if (error)
    throw std::runtime_error(std::string(what) + " " + path.string() + ": " + error.message());
  return real;
}

class FolderWalk {
 public:
  explicit FolderWalk(const fs::path& assetsRoot)
      : root_(CanonicalOrThrow(assetsRoot, "cannot read the assets folder")) {}

  // Good for one call per object, since the result is moved out of files_.
  std::vector<AssetFile> List(const fs::path& folder) {
    const fs::path real = RequireInside(folder);
    Walk(folder, real, "");
    std::sort(files_.begin(), files_.end(),
              [](const AssetFile& a, const AssetFile& b) { return a.name < b.name; });
    return std::move(files_);
  }

  fs::path RequireInside(const fs::path& path) const {
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    if (error) {
      throw std::runtime_error("link " + path.string() + " is broken (" + error.message() +
                               "); it is not packed");
    }
    if (real != root_ && !Contains(root_, real)) {
      throw std::runtime_error("link " + path.string() + " leads out of the assets folder (to " +
                               real.string() + "); it is not packed");
    }
    return real;
  }

 private:
  // `shown` is the folder as reached from the bundle folder (links kept),
  // `real` its resolved location; `prefix` the entry-name prefix.
  void Walk(const fs::path& shown, const fs::path& real, const std::string& prefix) {
    // Holds the real folders from the bundle folder down to this one. The pop at the end lets two
    // sibling links lead to the same folder without being taken for a loop.
    onWalk_.push_back(real);
    std::error_code error;
    fs::directory_iterator items(shown, error);
    if (error)
      throw std::runtime_error("cannot read folder " + shown.string() + ": " + error.message());
    for (const fs::directory_entry& item : items) {
      const std::string name = prefix + item.path().filename().string();
      const fs::file_status own = item.symlink_status(error);
      fs::path target = item.path();
      // Resolved and checked before anything is asked about the target, so an outside target is
      // refused whatever its type.
      if (fs::is_symlink(own)) target = RequireInside(item.path());
      const fs::file_status status = fs::status(target, error);
      if (fs::is_directory(status)) {
        // `real` is already resolved and a plain item adds no link, so appending its name gives a
        // resolved path without another lookup.
        const fs::path realFolder = fs::is_symlink(own) ? target : real / item.path().filename();
        if (std::find(onWalk_.begin(), onWalk_.end(), realFolder) != onWalk_.end()) {
          throw std::runtime_error("link " + item.path().string() +
                                   " leads back into a folder it sits in; it is not packed");
        }
        Walk(item.path(), realFolder, name + "/");
      } else if (fs::is_regular_file(status)) {
        const std::uintmax_t size = fs::file_size(target, error);
        if (error)
          throw std::runtime_error("cannot read " + item.path().string() + ": " + error.message());
        // Stores the checked target, while the name keeps the link's own place in the bundle.
        files_.push_back({name, target, size});
      }
      // Sockets, pipes and devices are no assets.
    }
    onWalk_.pop_back();
  }

  fs::path root_;
  std::vector<fs::path> onWalk_;
  std::vector<AssetFile> files_;
};

}  // namespace

std::vector<AssetFile> ListAssetFolder(const fs::path& assetsRoot, const fs::path& folder) {
  return FolderWalk(assetsRoot).List(folder);
}

fs::path RequireInside(const fs::path& assetsRoot, const fs::path& path) {
  return FolderWalk(assetsRoot).RequireInside(path);
}

bool IsInsideFolder(const fs::path& folder, const fs::path& path) {
  std::error_code error;
  // weakly_canonical resolves the part that exists and appends the rest, which is why a folder not
  // yet created can be tested.
  const fs::path realFolder = fs::weakly_canonical(fs::absolute(folder), error);
  if (error) return false;
  const fs::path realPath = fs::weakly_canonical(fs::absolute(path), error);
  if (error) return false;
  return realPath == realFolder || Contains(realFolder, realPath);
}

}  // namespace App
