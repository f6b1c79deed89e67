// An asset bundle: a zip archive of named assets, loaded from bytes or a file.
//
// Entry names are the asset names ('/'-separated relative paths). Loading
// refuses archives whose entries escape the bundle ("..", a leading '/', a NUL)
// or exceed the entry size limit. Unload() releases everything loaded from the
// bundle; afterwards every lookup answers none.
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

class AssetBundle {
 public:
  // A bundle over the zip archive in `bytes`, or nullptr (with an engine error
  // logged) when the bytes are no valid bundle.
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<std::uint8_t> bytes);
  // The same for a file; nullptr when it is missing or no valid bundle.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& path);

  virtual ~AssetBundle() = default;

  // The text asset of that name, or none.
  virtual std::optional<std::string> LoadText(std::string_view name) = 0;
  // The binary asset of that name, or none.
  virtual std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view name) = 0;
  virtual bool Contains(std::string_view name) const = 0;
  // Asset names in archive order.
  virtual std::vector<std::string> AssetNames() const = 0;
  virtual void Unload() = 0;
  virtual bool IsUnloaded() const = 0;
};

}  // namespace Engine
