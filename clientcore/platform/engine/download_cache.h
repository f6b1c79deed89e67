// The on-disk download cache: complete, verified downloads keyed by (url, version).
//
// Layout: <folder>/<hash of url>-<version>.entry, no URL text in any name. Each entry begins with a
// header that records its key (url, version), the payload length and the payload's CRC-32, so a
// lookup checks that the file is whole and belongs to its key before it serves it; a damaged entry
// is removed and reported as a miss.
//
// New entries are written through a Writer to a unique "<folder>/*.part" file
// that its writer keeps locked; Commit() writes the header, syncs the file,
// renames it into place and syncs the folder. A crash or a kill at any
// point leaves either the previous state or the complete new entry, never a
// partial one under an entry name. Open() removes the ".part" files whose
// writers are gone (their lock is free), so strays of a killed process vanish
// on the next start while another live process's writes are left alone.
//
//   auto cache = DownloadCache::Open("/data/cache");
//   auto writer = cache->BeginWrite("https://cdn/ui.bundle", 7);
//   writer.Append(bytes);
//   writer.Commit();
//   cache->Read("https://cdn/ui.bundle", 7)->payload == bytes
//
// Failures of the file system (no space, no permission) raise
// Platform::IOException naming the path and the system's reason.
// Thread-safety: every operation may be called from several threads, and
// several processes may share a folder: entries are only ever replaced by an
// atomic rename. A Writer is used from one thread at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "clientcore/platform/engine/download_handle.h"

namespace Engine {

class DownloadCache {
 public:
  // A verified entry.
  struct Entry {
    std::vector<std::uint8_t> payload;
    std::uint32_t crc = 0;  // CRC-32 of the payload
  };

  // An entry being written; removed unless committed. Movable, not copyable.
  class Writer {
   public:
    Writer(Writer&& other) noexcept;
    Writer& operator=(Writer&& other) noexcept;
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer();

    // Appends payload bytes. REQUIRES: not committed or aborted.
    void Append(std::span<const std::uint8_t> bytes);
    // Makes the entry visible under its key, replacing an older one.
    // REQUIRES: not committed or aborted.
    void Commit();
    // Removes the temporary file; nothing is stored. Safe to call repeatedly.
    void Abort() noexcept;

    std::uint64_t Size() const { return size_; }
    // CRC-32 of the bytes appended so far.
    std::uint32_t Crc() const { return crc_; }

   private:
    friend class DownloadCache;
    Writer(int fd, std::filesystem::path tempPath, std::filesystem::path entryPath, std::string url,
           std::uint32_t version);

    int fd_ = -1;
    std::filesystem::path tempPath_;
    std::filesystem::path entryPath_;
    std::string url_;
    std::uint32_t version_ = 0;
    std::uint64_t size_ = 0;
    std::uint32_t crc_ = 0;
  };

  // Opens the cache in `folder`, creating it when missing, and removes stray
  // temporary files of writers that are gone.
  static std::unique_ptr<DownloadCache> Open(std::filesystem::path folder);

  const std::filesystem::path& Folder() const { return folder_; }

  // Where the entry of (url, version) lives.
  std::filesystem::path EntryPath(std::string_view url, std::uint32_t version) const;

  // The entry when it is present and whole; none on a miss. An entry that is
  // damaged (truncated, wrong CRC-32, other key, unknown format) is removed.
  std::optional<Entry> Read(std::string_view url, std::uint32_t version) const;

  // What the cache holds for the key, from the entry's header and length alone.
  CacheStatus Query(std::string_view url, std::uint32_t version,
                    std::optional<std::uint32_t> crc) const;

  // Removes the entry of (url, version); false when there was none.
  bool Evict(std::string_view url, std::uint32_t version) const;

  // Removes every entry of `url` except that of `keepVersion`; the number
  // removed. Lists the cache folder: meant for occasional clean-ups.
  std::size_t ClearOtherVersions(std::string_view url, std::uint32_t keepVersion) const;

  // Starts a new entry for (url, version) in a temporary file.
  Writer BeginWrite(std::string_view url, std::uint32_t version) const;

 private:
  explicit DownloadCache(std::filesystem::path folder) : folder_(std::move(folder)) {}
  void RemoveStrayTemporaryFiles() const;

  std::filesystem::path folder_;
};

}  // namespace Engine
