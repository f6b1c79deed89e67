// AssetBundleWriter: builds an asset bundle (a zip archive) in memory, the
// format AssetBundle loads.
//
// Entries keep the order they were added in. Every entry gets the same fixed
// modification time, so the same entries always give the same bytes (build
// ledgers compare bundle digests across builds). Names follow the bundle
// rules (asset_bundle.h); an unsafe or repeated name is refused.
//
//   Engine::AssetBundleWriter writer;
//   writer.AddText("BundleData", json);
//   std::vector<std::uint8_t> bytes = writer.Finish();
//   auto bundle = Engine::AssetBundle::LoadFromMemory(bytes);
//
// Thread-safety: one thread at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Engine {

enum class BundleCompression { Deflate, Store };

class AssetBundleWriter {
 public:
  explicit AssetBundleWriter(BundleCompression compression = BundleCompression::Deflate)
      : compression_(compression) {}

  // False (nothing added) when the name is unsafe or already used.
  [[nodiscard]] bool AddText(std::string name, std::string_view text);
  [[nodiscard]] bool AddBytes(std::string name, std::vector<std::uint8_t> bytes);
  std::size_t EntryCount() const { return entries_.size(); }

  // The archive of every entry added so far. Throws Platform::IOException
  // when the archive library fails.
  std::vector<std::uint8_t> Finish() const;
  // Finish() written to `path` (through a temporary file renamed into place).
  // Throws Platform::IOException on failure.
  void WriteToFile(const std::filesystem::path& path) const;

 private:
  struct Entry {
    std::string name;
    std::vector<std::uint8_t> bytes;
  };
  BundleCompression compression_;
  std::vector<Entry> entries_;
  std::unordered_set<std::string> names_;
};

}  // namespace Engine
