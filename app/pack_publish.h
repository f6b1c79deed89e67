// Publishing a pack: the whole platform folder is built under a temporary
// name beside its final place and then swapped in with one rename, so a
// reader (or a pack killed at any moment) sees the old build or the new one,
// never a mix, and a bundle dropped from the list disappears with the swap.
#pragma once

#include <filesystem>
#include <string>

namespace App {

enum class PublishMode {
  kExchange,     // renameat2(RENAME_EXCHANGE); falls back to kRenameAside where the
                 // file system cannot exchange
  kRenameAside,  // the old folder renamed aside, the new one renamed in, the old one
                 // removed: a short moment without a folder, never a mixed one
};

// A fresh, empty folder beside `target` for the next build, named
// ".<target name>.pack-<process id>". Leftovers of packs whose process has
// ended (killed part-way) are removed first.
std::filesystem::path MakeStagingFolder(const std::filesystem::path& target);

// Puts `staging` in the place of `target` (which may not exist yet) and
// removes the old build. Throws std::runtime_error naming the folders.
void PublishFolder(const std::filesystem::path& staging, const std::filesystem::path& target,
                   PublishMode mode = PublishMode::kExchange);

}  // namespace App
