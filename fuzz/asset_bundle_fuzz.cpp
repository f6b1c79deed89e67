// Fuzzes asset bundles loaded from bytes: bundles arrive from the network, so
// any bytes must either be refused (nullptr) or give a bundle whose every
// listed asset can be looked up and read (or answers none) without harm.
//
// Checks beyond the sanitizers: listed names are safe relative paths and no
// folders; every listed name is found, also by its stem; the text and binary
// reads of an asset agree and stay within the entry size limit; after
// Unload() every lookup answers none.
//
// The same input is also read as a list of entries for AssetBundleWriter;
// the written archive must load with exactly the accepted entries, in order,
// each read back byte for byte under its own name. Finish() may raise
// IOException only for names the archive library cannot store.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clientcore/platform/engine/asset_bundle.h"
#include "clientcore/platform/engine/asset_bundle_writer.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/text.h"
#include "fuzz/fuzz_support.h"

namespace {

// Small enough that an archive announcing huge entries costs no time; the
// size check itself is what is exercised.
constexpr std::uint64_t kMaxEntrySize = std::uint64_t{1} << 20;

// The rule the loader enforces, written out independently.
bool IsSafeRelativeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\' || name.back() == '/')
    return false;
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

void CheckLoaded(const std::vector<std::uint8_t>& bytes) {
  const std::shared_ptr<Engine::AssetBundle> bundle =
      Engine::AssetBundle::LoadFromMemory(bytes, kMaxEntrySize);
  if (bundle == nullptr) return;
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
}

bool IsStorableName(std::string_view name) {
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return Platform::Text::IsValidUtf8(name);
}

struct WrittenEntry {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// Entries as [name length][name][data length][data], at most eight.
void CheckWriterRoundTrip(Fuzz::Reader in) {
  const auto compression =
      (in.Byte() & 1) != 0 ? Engine::BundleCompression::Store : Engine::BundleCompression::Deflate;
  Engine::AssetBundleWriter writer(compression);
  std::vector<WrittenEntry> accepted;
  for (int i = 0; i < 8 && !in.Empty(); ++i) {
    std::string name(in.Bytes(in.Byte() % 32));
    const std::string_view content = in.Bytes(in.Byte());
    std::vector<std::uint8_t> bytes(content.begin(), content.end());
    bool repeated = false;
    for (const WrittenEntry& entry : accepted) repeated = repeated || entry.name == name;
    const bool added = writer.AddBytes(name, bytes);
    const bool acceptable = !repeated && (IsSafeRelativeName(name) ||
                                          (name.size() > 1 && name.back() == '/' &&
                                           IsSafeRelativeName(name.substr(0, name.size() - 1))));
    if (!acceptable) FUZZ_CHECK_MSG(!added, name);
    if (added) accepted.push_back({std::move(name), std::move(bytes)});
  }
  std::vector<std::uint8_t> archive;
  try {
    archive = writer.Finish();
  } catch (const Platform::IOException& error) {
    // libzip stores UTF-8 names only, without control characters other than
    // tab, CR and LF; the writer accepts such names and fails here.
    bool storable = true;
    for (const WrittenEntry& entry : accepted) storable = storable && IsStorableName(entry.name);
    FUZZ_CHECK_MSG(!storable, error.what());
    return;
  }
  const std::shared_ptr<Engine::AssetBundle> bundle =
      Engine::AssetBundle::LoadFromMemory(archive, kMaxEntrySize);
  FUZZ_CHECK(bundle != nullptr);
  std::vector<std::string> expectedNames;
  for (const WrittenEntry& entry : accepted) {
    if (entry.name.back() == '/') continue;  // a folder: no asset
    expectedNames.push_back(entry.name);
    FUZZ_CHECK_MSG(bundle->LoadBytes(entry.name) == entry.bytes, entry.name);
  }
  FUZZ_CHECK(bundle->AssetNames() == expectedNames);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::SilenceLog();
  CheckLoaded(std::vector<std::uint8_t>(data, data + size));
  CheckWriterRoundTrip(Fuzz::Reader(Fuzz::AsText(data, size)));
  return 0;
}
