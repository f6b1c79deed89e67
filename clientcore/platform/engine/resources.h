// Built-in resources: text assets by name, registered in memory or read from
// a resources folder.
//
// In the folder, the asset name is the file's path relative to the folder
// with '/' separators and without its last extension: "Urls" is Urls.json,
// "ui/strings" is ui/strings.txt. When several files share the name, the
// first file name in byte order wins. Texts registered in memory take
// precedence over the folder. Names that would leave the folder (a ".."
// segment, a leading '/' or '\', a '\', a NUL) find nothing and log an engine
// error; a missing folder finds nothing (an engine error is logged when it is
// set). The folder is read at each lookup, so files written later are found.
//
//   engine.Resources().Register("Urls", R"({"downloadUrls": {}})");
//   std::optional<std::string> urls = Engine::Resources::LoadText("Urls");
//
// Thread-safety: main thread only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Engine {

class ResourceStore {
 public:
  ResourceStore() = default;
  explicit ResourceStore(std::filesystem::path folder) { SetFolder(std::move(folder)); }

  // An empty path: no folder.
  void SetFolder(std::filesystem::path folder);
  const std::filesystem::path& Folder() const { return folder_; }

  // Registers (or replaces) an in-memory text asset.
  void Register(std::string name, std::string text);
  // False when no text of that name was registered.
  bool Unregister(std::string_view name);

  // The text asset of that name, or none.
  [[nodiscard]] std::optional<std::string> LoadText(std::string_view name) const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };
  [[nodiscard]] std::optional<std::string> LoadFromFolder(std::string_view name) const;

  std::filesystem::path folder_;
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> texts_;
};

// The resources of the current engine.
namespace Resources {
[[nodiscard]] std::optional<std::string> LoadText(std::string_view name);
}

}  // namespace Engine
