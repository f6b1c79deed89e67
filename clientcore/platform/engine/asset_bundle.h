// An asset bundle: a zip archive of named assets, loaded from bytes or a file.
//
// Entry names are the asset names ('/'-separated relative paths). Loading
// refuses archives whose entries escape the bundle (a ".." path segment, a
// leading '/' or '\', a NUL) or exceed the entry size limit. A lookup takes
// the entry of exactly that name, else the first entry (in archive order)
// whose file name without its last extension is that name, so "BundleData"
// finds "BundleData.json" and "config/BundleData". Folder entries are no
// assets. Entries are decompressed on their first load and kept until
// Unload(), which releases everything loaded from the bundle; afterwards every
// lookup answers none. A failed read (bad CRC, corrupt data) answers none and
// logs an engine error.
// Thread-safety: a bundle is used from one thread at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class AssetBundle;

// What TryLoadFromMemory answers: a bundle, or none and why.
struct BundleLoadResult {
  std::shared_ptr<AssetBundle> bundle;
  std::string reason;  // empty when `bundle` is set
};

class AssetBundle {
 public:
  // The default entry size limit: an archive with a larger entry is refused.
  static constexpr std::uint64_t kDefaultMaxEntrySize = std::uint64_t{256} << 20;

  // A bundle over the zip archive in `bytes`, or nullptr (with an engine error
  // logged) when the bytes are no valid bundle.
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<std::uint8_t> bytes);
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<std::uint8_t> bytes,
                                                     std::uint64_t maxEntrySize);
  // LoadFromMemory without the log entry: on failure no bundle and the reason.
  // For callers that report failures in their own words.
  [[nodiscard]] static BundleLoadResult TryLoadFromMemory(
      std::vector<std::uint8_t> bytes, std::uint64_t maxEntrySize = kDefaultMaxEntrySize);
  // Bytes a bundle shares with their owner (a download handle), so that a
  // loaded bundle adds no copy of its archive.
  using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;
  static std::shared_ptr<AssetBundle> LoadFromShared(
      SharedBytes bytes, std::uint64_t maxEntrySize = kDefaultMaxEntrySize);
  [[nodiscard]] static BundleLoadResult TryLoadFromShared(
      SharedBytes bytes, std::uint64_t maxEntrySize = kDefaultMaxEntrySize);
  // The same for a file; nullptr when it is missing or no valid bundle.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& path);
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& path,
                                                   std::uint64_t maxEntrySize);

  virtual ~AssetBundle() = default;

  // The text asset of that name, or none.
  [[nodiscard]] virtual std::optional<std::string> LoadText(std::string_view name) = 0;
  // The binary asset of that name, or none.
  [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> LoadBytes(
      std::string_view name) = 0;
  virtual bool Contains(std::string_view name) const = 0;
  // Asset names in archive order.
  virtual std::vector<std::string> AssetNames() const = 0;
  virtual void Unload() = 0;
  virtual bool IsUnloaded() const = 0;
};

}  // namespace Engine
