// Fuzzes asset bundles loaded from bytes: bundles arrive from the network, so
// any bytes must either be refused (nullptr) or give a bundle whose every
// listed asset can be looked up and read (or answers none) without harm.
//
// Checks beyond the sanitizers: listed names are safe relative paths and no
// folders; every listed name is found, also by its stem; the text and binary
// reads of an asset agree and stay within the entry size limit; after
// Unload() every lookup answers none.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clientcore/platform/engine/asset_bundle.h"
#include "fuzz/fuzz_support.h"

namespace {

// Small enough that an archive announcing huge entries costs no time; the
// size check itself is what is exercised.
constexpr std::uint64_t kMaxEntrySize = std::uint64_t{1} << 20;

// The rule the loader enforces, written out independently.
bool IsSafeRelativeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\' || name.back() == '/') return false;
  if (name.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/' || name[i] == '\\') {
      if (name.substr(start, i - start) == "..") return false;
      start = i + 1;
    }
  }
  return true;
}

// "ui/main.json" -> "main"; a leading dot is no extension.
std::string_view Stem(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  const std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
  const std::size_t dot = file.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? file : file.substr(0, dot);
}

void CheckAsset(Engine::AssetBundle& bundle, const std::string& name) {
  FUZZ_CHECK_MSG(IsSafeRelativeName(name), name);
  FUZZ_CHECK_MSG(bundle.Contains(name), name);
  FUZZ_CHECK_MSG(bundle.Contains(Stem(name)), name);
  const std::optional<std::vector<std::uint8_t>> bytes = bundle.LoadBytes(name);
  const std::optional<std::string> text = bundle.LoadText(name);
  FUZZ_CHECK_MSG(bytes.has_value() == text.has_value(), name);
  if (!bytes) return;
  FUZZ_CHECK_MSG(bytes->size() <= kMaxEntrySize, name);
  FUZZ_CHECK_MSG(std::string_view(*text) ==
                     std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                 name);
  // A second read comes from the bundle's cache and must be the same.
  FUZZ_CHECK_MSG(bundle.LoadBytes(name) == bytes, name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::SilenceLog();
  const std::shared_ptr<Engine::AssetBundle> bundle =
      Engine::AssetBundle::LoadFromMemory(std::vector<std::uint8_t>(data, data + size), kMaxEntrySize);
  if (bundle == nullptr) return 0;
  FUZZ_CHECK(!bundle->IsUnloaded());

  const std::vector<std::string> names = bundle->AssetNames();
  for (const std::string& name : names) CheckAsset(*bundle, name);

  bundle->Unload();
  FUZZ_CHECK(bundle->IsUnloaded());
  FUZZ_CHECK(bundle->AssetNames().empty());
  for (const std::string& name : names) {
    FUZZ_CHECK_MSG(!bundle->Contains(name), name);
    FUZZ_CHECK_MSG(!bundle->LoadBytes(name), name);
    FUZZ_CHECK_MSG(!bundle->LoadText(name), name);
  }
  return 0;
}
