// AssetBundleWriter: builds an asset bundle (a zip archive), the format
// AssetBundle loads, in memory (Finish) or straight into a file (WriteToFile).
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

struct zip;  // libzip's archive

namespace Engine {

enum class BundleCompression { Deflate, Store };

class AssetBundleWriter {
 public:
  explicit AssetBundleWriter(BundleCompression compression = BundleCompression::Deflate)
      : compression_(compression) {}

  // False (nothing added) when the name is unsafe or already used.
  [[nodiscard]] bool AddText(std::string name, std::string_view text);
  [[nodiscard]] bool AddBytes(std::string name, std::vector<std::uint8_t> bytes);
  // An entry whose bytes are read from `file` only while the archive is
  // written, in pieces, so a large file never sits in memory whole. The file
  // must stay readable until then; WriteToFile or Finish throws
  // Platform::IOException naming it otherwise.
  [[nodiscard]] bool AddFile(std::string name, std::filesystem::path file);
  std::size_t EntryCount() const { return entries_.size(); }

  // The archive of every entry added so far. Throws Platform::IOException
  // when the archive library fails.
  std::vector<std::uint8_t> Finish() const;
  // The same archive written to `path` through a temporary file renamed into
  // place, streamed: memory stays small whatever the size of the entries.
  // Throws Platform::IOException on failure.
  void WriteToFile(const std::filesystem::path& path) const;

 private:
  struct Entry {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::filesystem::path file;  // set: the bytes come from this file
  };
  bool Accept(const std::string& name);
  void WriteEntries(::zip* archive) const;
  BundleCompression compression_;
  std::vector<Entry> entries_;
  std::unordered_set<std::string> names_;
};

}  // namespace Engine
