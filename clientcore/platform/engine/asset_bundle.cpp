/*
 * Opens a zip archive held in memory as an asset bundle and serves its entries by full name or
 * stem. The loaders all end in TryLoadFromShared, which checks the archive, the entry names and
 * the announced sizes before it builds a ZipAssetBundle. The Try variants return the reason for a
 * refusal, while the Load variants log it and return null. An asset is decompressed on first use
 * and kept until Unload. libzip reads from the shared bytes in place, so they must outlive the
 * open archive.
 */
#include "clientcore/platform/engine/asset_bundle.h"

#include <zip.h>

#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "clientcore/platform/engine/internal/zip_names.h"
#include "clientcore/platform/files.h"
#include "clientcore/platform/log.h"

namespace Engine {

namespace {

void LogLoadFailure(const std::string& reason) {
  Platform::Log::Error("Failed to load the asset bundle: " + reason);
}

// zip_discard closes the archive without writing anything back and, unlike zip_close, cannot fail,
// which suits a deleter.
struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileCloser>;

// An asset bundle over an open libzip archive that reads from `bytes_`.
class ZipAssetBundle final : public AssetBundle {
 public:
  // index is the entry's position in the archive, which can differ from its place in entries_
  // because folders are left out. size is the announced size, already held to the limit.
  struct Entry {
    std::string name;
    zip_uint64_t index;
    std::uint64_t size;
  };

  // loaded_ is sized from the member entries_, since the parameter has been moved from by then.
  // This works because entries_ is declared before loaded_.
  ZipAssetBundle(AssetBundle::SharedBytes bytes, ZipPtr archive, std::vector<Entry> entries)
      : bytes_(std::move(bytes)),
        archive_(std::move(archive)),
        entries_(std::move(entries)),
        loaded_(entries_.size()) {
    // try_emplace keeps the first entry when a key repeats, so of two assets with the same stem
    // the stem finds the one earlier in the archive; the other needs its full name.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const std::string& name = entries_[i].name;
      byName_.try_emplace(name, i);
      byStem_.try_emplace(std::string(internal::AssetStem(name)), i);
    }
  }

  std::optional<std::string> LoadText(std::string_view name) override {
    const std::vector<std::uint8_t>* bytes = Load(name);
    if (bytes == nullptr) return std::nullopt;
    // The bytes are taken over unchanged, without any conversion of the encoding.
    return std::string(bytes->begin(), bytes->end());
  }

  std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view name) override {
    const std::vector<std::uint8_t>* bytes = Load(name);
    if (bytes == nullptr) return std::nullopt;
    // Returns a copy, so the caller may change it without touching the cache and may keep it after
    // Unload.
    return *bytes;
  }

  bool Contains(std::string_view name) const override { return Lookup(name) != nullptr; }

  std::vector<std::string> AssetNames() const override {
    std::vector<std::string> names;
    if (archive_ == nullptr) return names;
    names.reserve(entries_.size());
    for (const Entry& entry : entries_) names.push_back(entry.name);
    return names;
  }

  // The archive must go first, because libzip still points into bytes_. The null archive_ then
  // marks the bundle as unloaded, and a repeated call changes nothing. The bytes themselves are
  // freed only when no other owner shares them.
  void Unload() override {
    archive_.reset();
    bytes_ = {};
    entries_ = {};
    loaded_ = {};
    byName_ = {};
    byStem_ = {};
  }

  bool IsUnloaded() const override { return archive_ == nullptr; }

 private:
  // is_transparent, together with std::equal_to<>, lets find take a string_view without building a
  // std::string for each lookup.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };
  using Index = std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>>;

  // A full name wins over a stem. The result points into a map, so it holds only until Unload;
  // null means unknown or unloaded.
  const std::size_t* Lookup(std::string_view name) const {
    if (archive_ == nullptr) return nullptr;
    if (auto it = byName_.find(name); it != byName_.end()) return &it->second;
    if (auto it = byStem_.find(name); it != byStem_.end()) return &it->second;
    return nullptr;
  }

  // Fills the slot on first use and returns a pointer into the cache, valid until Unload because
  // loaded_ is never resized. A failed read leaves the slot empty, so the next request tries and
  // logs again. An empty asset is a filled slot with no bytes, not a failure.
  const std::vector<std::uint8_t>* Load(std::string_view name) {
    const std::size_t* index = Lookup(name);
    if (index == nullptr) return nullptr;
    std::optional<std::vector<std::uint8_t>>& slot = loaded_[*index];
    if (!slot) slot = Read(entries_[*index]);
    return slot ? &*slot : nullptr;
  }

  // Returns the data only if its length matches the announced size exactly and libzip reports no
  // error at its end; otherwise it logs the reason and returns nothing.
  std::optional<std::vector<std::uint8_t>> Read(const Entry& entry) {
    ZipFilePtr file(zip_fopen_index(archive_.get(), entry.index, 0));
    if (file == nullptr) return ReadFailure(entry, zip_strerror(archive_.get()));
    // The size was checked against maxEntrySize when the bundle was loaded, which bounds this
    // allocation.
    std::vector<std::uint8_t> data(entry.size);
    // An empty entry skips this read, but the one-byte read below still checks its end.
    zip_int64_t read = data.empty() ? 0 : zip_fread(file.get(), data.data(), data.size());
    if (read < 0 || static_cast<std::uint64_t>(read) != entry.size) {
      return ReadFailure(
          entry, read < 0 ? zip_file_strerror(file.get()) : "the data is shorter than announced");
    }
    // A further read makes libzip check the end of the data and its CRC.
    std::uint8_t extra;
    zip_int64_t more = zip_fread(file.get(), &extra, 1);
    if (more != 0) {
      return ReadFailure(
          entry, more < 0 ? zip_file_strerror(file.get()) : "the data is longer than announced");
    }
    return data;
  }

  static std::optional<std::vector<std::uint8_t>> ReadFailure(const Entry& entry,
                                                              const std::string& reason) {
    Platform::Log::Error("Failed to read the asset '" + entry.name +
                         "' from its bundle: " + reason);
    return std::nullopt;
  }

  AssetBundle::SharedBytes bytes_;  // the archive; libzip reads from it
  // Declared after bytes_ and so destroyed before it: the archive closes while its data still
  // exists.
  ZipPtr archive_;
  std::vector<Entry> entries_;
  // Runs parallel to entries_: slot i caches entry i, and both indexes store that same i.
  std::vector<std::optional<std::vector<std::uint8_t>>> loaded_;
  Index byName_;
  Index byStem_;
};

}  // namespace

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<std::uint8_t> bytes) {
  return LoadFromMemory(std::move(bytes), kDefaultMaxEntrySize);
}

BundleLoadResult AssetBundle::TryLoadFromMemory(std::vector<std::uint8_t> bytes,
                                                std::uint64_t maxEntrySize) {
  return TryLoadFromShared(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)),
                           maxEntrySize);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromShared(SharedBytes bytes,
                                                         std::uint64_t maxEntrySize) {
  BundleLoadResult result = TryLoadFromShared(std::move(bytes), maxEntrySize);
  if (!result.bundle) LogLoadFailure(result.reason);
  // A member of a local variable is not moved implicitly on return, hence the std::move.
  return std::move(result.bundle);
}

BundleLoadResult AssetBundle::TryLoadFromShared(SharedBytes shared, std::uint64_t maxEntrySize) {
  // A null pointer is treated like an empty buffer.
  static const std::vector<std::uint8_t> kNoBytes;
  const std::vector<std::uint8_t>& bytes = shared ? *shared : kNoBytes;
  auto refuse = [](std::string reason) { return BundleLoadResult{nullptr, std::move(reason)}; };
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the data, which it uses in place without a copy. Moving the
  // shared pointer into the bundle later does not move the vector, so this address stays valid.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source == nullptr) {
    // The text belongs to the error object, so it is copied before zip_error_fini releases it.
    std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    return refuse(std::move(reason));
  }
  // On success the archive takes over the source. ZIP_CHECKCONS makes libzip refuse archives whose
  // headers contradict each other.
  ZipPtr archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (archive == nullptr) {
    std::string reason =
        std::string("the data is no zip archive (") + zip_error_strerror(&error) + ")";
    zip_error_fini(&error);
    // A failed open leaves the source with the caller, so it is freed here and nowhere else.
    zip_source_free(source);
    return refuse(std::move(reason));
  }
  zip_error_fini(&error);
  // libzip shows a NUL inside an entry name as a blank, so the raw names of
  // the central directory are checked as well.
  if (std::string problem = internal::CheckRawEntryNames(bytes); !problem.empty())
    return refuse(std::move(problem));

  std::vector<ZipAssetBundle::Entry> entries;
  zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    // ZIP_FL_ENC_RAW gives the name as stored, without conversion, so the checks below see the
    // archive's own bytes. A stat field counts only if its flag is set in valid, hence the test
    // for both flags.
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &stat) != 0 ||
        (stat.valid & (ZIP_STAT_NAME | ZIP_STAT_SIZE)) != (ZIP_STAT_NAME | ZIP_STAT_SIZE)) {
      return refuse("entry " + std::to_string(i) + " cannot be read (" +
                    zip_strerror(archive.get()) + ")");
    }
    std::string name = stat.name;
    // One bad name refuses the whole bundle. Folder entries are checked too, as they are skipped
    // only further down.
    if (!internal::IsSafeEntryName(name)) {
      return refuse("the entry '" + name + "' has a name that leaves the bundle.");
    }
    // A size equal to the limit passes: with a limit of 100, 100 bytes are accepted and 101
    // refused. This is the announced size; Read later compares it with the real data.
    if (stat.size > maxEntrySize) {
      return refuse("the entry '" + name + "' is " + std::to_string(stat.size) +
                    " bytes, over the limit of " + std::to_string(maxEntrySize) + " bytes.");
    }
    if (name.back() == '/') continue;  // a folder
    // Keeps i as the archive index: if a folder is entry 0 and a file entry 1, the file is stored
    // at position 0 with index 1.
    entries.push_back({std::move(name), static_cast<zip_uint64_t>(i), stat.size});
  }
  return {
      std::make_shared<ZipAssetBundle>(std::move(shared), std::move(archive), std::move(entries)),
      {}};
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<std::uint8_t> bytes,
                                                         std::uint64_t maxEntrySize) {
  BundleLoadResult result = TryLoadFromMemory(std::move(bytes), maxEntrySize);
  if (!result.bundle) LogLoadFailure(result.reason);
  return std::move(result.bundle);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& path) {
  return LoadFromFile(path, kDefaultMaxEntrySize);
}

// Reads the whole file into memory first, so the bundle does not use the file afterwards. An
// unreadable file is logged here, a refused archive in LoadFromMemory; both give null.
std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& path,
                                                       std::uint64_t maxEntrySize) {
  std::optional<std::vector<std::uint8_t>> bytes = Platform::Files::ReadBytes(path);
  if (!bytes) {
    LogLoadFailure("the file " + path.string() + " cannot be read.");
    return nullptr;
  }
  return LoadFromMemory(std::move(*bytes), maxEntrySize);
}

}  // namespace Engine
