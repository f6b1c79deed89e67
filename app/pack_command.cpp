#include "app/pack_command.h"

#include <fmt/format.h>
#include <fmt/ostream.h>

#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "app/bundle_writer.h"
#include "app/digest.h"
#include "app/pack_manifest.h"
#include "app/progress_bar.h"
#include "clientcore/bundles/bm_configer.h"
#include "clientcore/bundles/bm_urls.h"
#include "clientcore/bundles/bundle_build_state.h"
#include "clientcore/bundles/bundle_build_states.h"
#include "clientcore/bundles/bundle_data.h"
#include "clientcore/platform/json_mapper.h"

namespace App {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLedgerFile = "BuildLedger.json";

std::optional<std::string> ReadTextIfPresent(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes beside the target and renames, so a reader never sees half a file.
void WriteTextAtomically(const fs::path& target, const std::string& text) {
  fs::path temporary = target;
  temporary += ".partial";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + temporary.string());
  }
  fs::rename(temporary, target);
}

std::vector<std::uint8_t> ToBytes(const std::string& text) { return {text.begin(), text.end()}; }

// What the previous pack recorded: the ledger and the per-bundle versions.
struct PreviousPack {
  Client::BundleBuildStates ledger;
  std::map<std::string, Client::BundleBuildState> states;
};

PreviousPack ReadPreviousPack(const fs::path& platformFolder) {
  PreviousPack previous;
  if (auto text = ReadTextIfPresent(platformFolder / kLedgerFile)) {
    previous.ledger = Platform::Json::FromJson<Client::BundleBuildStates>(*text);
    previous.ledger.Init();
  }
  if (auto text = ReadTextIfPresent(platformFolder / "resources" / "BuildStates.json")) {
    for (auto& state : Platform::Json::FromJson<std::vector<Client::BundleBuildState>>(*text))
      previous.states[state.bundleName] = state;
  }
  return previous;
}

struct PackedBundle {
  Client::BundleBuildState state;
  std::vector<std::string> assetNames;
  std::string change;  // "new", "changed" or "unchanged"
};

PackedBundle PackOne(const ManifestBundle& bundle, const PackManifest& manifest,
                     const fs::path& assetsFolder, const fs::path& platformFolder,
                     PreviousPack& previous) {
  std::vector<BundleEntry> entries = CollectFolderEntries(assetsFolder / bundle.name);
  fs::path file = platformFolder / (bundle.name + "." + manifest.suffix);
  WriteBundle(file, entries);
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};

  std::int64_t contentSize = 0;
  PackedBundle packed;
  for (const auto& entry : entries) {
    contentSize += static_cast<std::int64_t>(entry.data.size());
    packed.assetNames.push_back(entry.name);
  }
  std::string md5 = Md5Hex(bytes);
  bool changed = previous.ledger.UpdateBuildStates(Client::AssetBundleState(
      bundle.name, contentSize, md5, static_cast<std::int64_t>(bytes.size())));

  auto earlier = previous.states.find(bundle.name);
  bool known = earlier != previous.states.end();
  packed.state.bundleName = bundle.name;
  packed.state.version = !known ? 1 : earlier->second.version + (changed ? 1 : 0);
  packed.state.crc = Crc32(bytes);
  packed.state.size = static_cast<std::int64_t>(bytes.size());
  packed.state.md5 = md5;
  packed.state.changeTime =
      known && !changed ? earlier->second.changeTime
                        : std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
  packed.change = !known ? "new" : changed ? "changed" : "unchanged";
  return packed;
}

Client::BMConfiger MakeConfiger(const PackManifest& manifest) {
  Client::BMConfiger configer;
  configer.bundleSuffix = manifest.suffix;
  configer.downloadThreadsCount = manifest.threads;
  configer.downloadRetryTime = manifest.retries;
  configer.useCache = manifest.useCache;
  configer.useCRC = manifest.useCRC;
  return configer;
}

// A shipped client reads its bundles from its streaming assets unless told
// otherwise; the fetch command always overrides the root.
Client::BMUrls MakeUrls() {
  Client::BMUrls urls;
  for (auto& [platform, url] : urls.downloadUrls) url = "$(StreamingAssetsPath)/$(Platform)";
  return urls;
}

}  // namespace

int RunPack(const PackOptions& options, Streams streams) {
  PackManifest manifest = ReadPackManifest(options.assets);
  fs::path platformFolder = options.out / options.platform;
  fs::create_directories(platformFolder / "resources");
  PreviousPack previous = ReadPreviousPack(platformFolder);

  Client::BundleDataState bundleList;
  std::vector<Client::BundleBuildState> buildStates;
  for (const auto& bundle : manifest.bundles) {
    PackedBundle packed = PackOne(bundle, manifest, options.assets, platformFolder, previous);
    Client::BundleData data;
    data.name = bundle.name;
    data.parent = bundle.parent;
    data.priority = bundle.priority;
    data.includs = packed.assetNames;
    bundleList.bundles.push_back(std::move(data));
    fmt::print(streams.out, "{} {} version {} {}\n", bundle.name, packed.change,
               packed.state.version, ProgressBar::FormatBytes(static_cast<double>(packed.state.size)));
    buildStates.push_back(std::move(packed.state));
  }
  for (const auto& [name, state] : previous.states) {
    bool stillListed = false;
    for (const auto& bundle : manifest.bundles) stillListed |= bundle.name == name;
    if (!stillListed) previous.ledger.RemoveBuildStates(name);
  }

  const std::string bundleDataText = Platform::Json::ToJson(bundleList);
  const std::string buildStatesText = Platform::Json::ToJson(buildStates);
  const std::string configerText = Platform::Json::ToJson(MakeConfiger(manifest));
  WriteBundle(platformFolder / "BM.data", {{"BundleData", ToBytes(bundleDataText)},
                                           {"BuildStates", ToBytes(buildStatesText)},
                                           {"BMConfiger", ToBytes(configerText)}});
  fs::path resources = platformFolder / "resources";
  WriteTextAtomically(resources / "Urls.json", Client::BMUrls::SerializeToString(MakeUrls()));
  WriteTextAtomically(resources / "BundleData.json", bundleDataText);
  WriteTextAtomically(resources / "BuildStates.json", buildStatesText);
  WriteTextAtomically(resources / "BMConfiger.json", configerText);
  WriteTextAtomically(platformFolder / kLedgerFile, Platform::Json::ToJson(previous.ledger));
  fmt::print(streams.out, "packed {} bundles into {}\n", manifest.bundles.size(),
             platformFolder.string());
  return kSuccess;
}

}  // namespace App
