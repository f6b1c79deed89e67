// The on-disk download cache: complete, verified downloads keyed by (url,
// version, CRC-32 when known), and the kept bytes of transfers that broke off,
// from which the next attempt resumes.
//
// Layout: <folder>/<hash of url>-<version>[-<crc>].entry for complete entries
// and .partial beside them for resumable ones; no URL text in any name. Every
// file begins with a header that records its key, the server's validator
// (ETag or Last-Modified) and, in a complete entry, the payload length and its
// CRC-32; the header has a CRC-32 of its own. A lookup checks all of it on
// every read, so a file torn by a crash or a power cut, or one of another key,
// is removed and reported as a miss. That check is why nothing is synced to
// disk: a torn entry costs one more download, never wrong bytes.
//
// A Writer appends to the key's .partial file and keeps it locked (flock) for
// its whole life; Commit() writes the final header and renames the file into
// place, so no reader ever sees a partial entry under an entry name. Keep()
// leaves the bytes received so far for a later Resume(), in this process or
// the next one. When another writer holds the key's partial file, a new
// writer uses an unnamed "<folder>/<pid>-<n>.part" file instead (not
// resumable). Open() removes the .part files whose writers are gone.
//
//   auto cache = DownloadCache::Open("/data/cache");
//   auto writer = cache->BeginWrite({"https://cdn/ui.bundle", 7, 0x1c291ca3}, "\"etag\"");
//   writer.Append(bytes);
//   writer.Commit();
//   cache->Read({"https://cdn/ui.bundle", 7, 0x1c291ca3})->payload == bytes
//
// Failures of the file system (no space, no permission) raise
// Platform::IOException naming the path and the system's reason.
// Thread-safety: every operation may be called from several threads, and
// several processes may share a folder: entries are only ever replaced by an
// atomic rename, and partial files are only written under their lock. A
// Writer is used from one thread at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "clientcore/platform/engine/download_handle.h"

namespace Engine {

class DownloadCache {
 public:
  // What an entry is stored under. It views its url: keep the text alive
  // while the key is in use.
  struct Key {
    std::string_view url;
    std::uint32_t version = 0;
    std::optional<std::uint32_t> crc{};  // the configured CRC-32, when known
  };

  // A verified entry.
  struct Entry {
    std::vector<std::uint8_t> payload;
    std::uint32_t crc = 0;  // CRC-32 of the payload
  };

  // An entry being written; removed unless committed or kept. Movable.
  class Writer {
   public:
    Writer(Writer&& other) noexcept;
    Writer& operator=(Writer&& other) noexcept;
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    ~Writer();

    // Appends payload bytes. REQUIRES: open (not committed, kept or aborted).
    void Append(std::span<const std::uint8_t> bytes);
    // Drops the payload written so far and records another validator: the
    // server sent the whole body anew. REQUIRES: open.
    void Restart(std::string_view validator);
    // Makes the entry visible under its key, replacing an older one.
    // REQUIRES: open.
    void Commit();
    // Closes the file and leaves it for Resume() when it can be resumed (a
    // keyed file with a validator and some payload); else as Abort().
    void Keep() noexcept;
    // Removes the file; nothing is stored. Safe to call repeatedly.
    void Abort() noexcept;

    std::uint64_t Size() const { return size_; }
    // CRC-32 of the payload so far (resumed bytes included).
    std::uint32_t Crc() const { return crc_; }
    // Whether Keep() can leave something to resume from.
    bool Resumable() const { return keyed_ && !validator_.empty(); }

   private:
    friend class DownloadCache;
    Writer(const DownloadCache* cache, int fd, std::filesystem::path path,
           std::filesystem::path entryPath, Key key, std::string validator, bool keyed);
    void WritePrefix();

    const DownloadCache* cache_ = nullptr;  // told of the files it leaves
    int fd_ = -1;
    std::filesystem::path path_;
    std::filesystem::path entryPath_;
    std::string url_;
    std::uint32_t version_ = 0;
    std::optional<std::uint32_t> keyCrc_;
    std::string validator_;
    bool keyed_ = false;  // writes the key's .partial file
    std::uint64_t size_ = 0;
    std::uint32_t crc_ = 0;
  };

  // The kept bytes of a broken-off transfer, locked for this caller.
  struct Partial {
    Writer writer;  // appends after the kept bytes
    std::vector<std::uint8_t> payload;
    std::string validator;
  };

  // Opens the cache in `folder`, creating it when missing, and removes stray
  // temporary files of writers that are gone.
  static std::unique_ptr<DownloadCache> Open(std::filesystem::path folder);

  const std::filesystem::path& Folder() const { return folder_; }

  // Where the entry of `key` lives, and its resumable partial file.
  std::filesystem::path EntryPath(const Key& key) const;
  std::filesystem::path PartialPath(const Key& key) const;

  // The entry when it is present and whole; none on a miss. An entry that is
  // damaged (truncated, wrong CRC-32, other key, unknown format) is removed.
  std::optional<Entry> Read(const Key& key) const;

  // False when neither an entry nor a partial file of `key` was there at
  // Open() or made by this process since: a lookup can then skip the disk.
  // (A file another process made meanwhile is missed; that costs a download.)
  bool MayHold(const Key& key) const;

  // What the cache holds for `key`, from headers and lengths alone.
  CacheStatus Query(const Key& key) const;

  // Removes the entry of `key`; false when there was none.
  bool Evict(const Key& key) const;

  // Removes every entry and partial file of `keep.url` but those of `keep`;
  // the number of entries removed (partial files are not counted).
  std::size_t ClearOtherVersions(const Key& keep) const;

  // Starts a new entry for `key`, whose response carried `validator` (empty
  // when none: then it cannot be resumed).
  Writer BeginWrite(const Key& key, std::string_view validator = {}) const;

  // Takes the partial file of `key` when it is there, whole and not held by
  // another writer, with its payload read back; none otherwise. A partial
  // file that fails its own check is removed.
  std::optional<Partial> Resume(const Key& key) const;

 private:
  explicit DownloadCache(std::filesystem::path folder) : folder_(std::move(folder)) {}
  void RemoveStrayTemporaryFiles() const;
  // Notes a file of the cache under its url hash, for ClearOtherVersions.
  void Remember(const std::filesystem::path& path) const;

  std::filesystem::path folder_;
  // The entry and partial file names of each url hash: those found by Open()
  // and those this process left since. ClearOtherVersions looks only at them,
  // so a successful download costs no listing of the folder; files other
  // processes added meanwhile wait for a later run.
  mutable std::mutex indexMutex_;
  mutable std::unordered_map<std::string, std::vector<std::string>> index_;
};

}  // namespace Engine
