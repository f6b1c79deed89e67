#include "app/pack_command.h"

#include <fmt/format.h>
#include <fmt/ostream.h>

#include <chrono>
#include <map>
#include <ostream>
#include <stdexcept>
#include <unordered_set>

#include "app/asset_folder.h"
#include "app/build_ledger_file.h"
#include "app/digest.h"
#include "app/pack_manifest.h"
#include "app/progress_bar.h"
#include "clientcore/bundles/bm_configer.h"
#include "clientcore/bundles/bm_urls.h"
#include "clientcore/bundles/bundle_build_state.h"
#include "clientcore/bundles/bundle_data_state.h"
#include "clientcore/platform/engine/asset_bundle_writer.h"
#include "clientcore/platform/files.h"
#include "clientcore/platform/json_mapper.h"

namespace App {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLedgerFile = "BuildLedger.json";

// The build states the previous pack shipped, by bundle name: their versions
// carry over to bundles that did not change.
std::map<std::string, Client::BundleBuildState> ReadPreviousStates(const fs::path& file) {
  std::map<std::string, Client::BundleBuildState> states;
  const std::optional<std::string> text = Platform::Files::ReadText(file);
  if (!text) return states;
  for (auto& state : Platform::Json::FromJson<std::vector<Client::BundleBuildState>>(*text))
    states[state.bundleName] = std::move(state);
  return states;
}

std::int64_t NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

struct PackedBundle {
  Client::BundleData data;
  Client::BundleBuildState state;
  const char* change;  // "new", "changed" or "unchanged"
};

class Packer {
 public:
  Packer(const PackManifest& manifest, const PackOptions& options)
      : manifest_(manifest),
        options_(options),
        folder_(options.out / options.platform),
        ledger_(ReadBuildLedger(folder_ / kLedgerFile)),
        previous_(ReadPreviousStates(folder_ / "resources" / "BuildStates.json")) {}

  const fs::path& Folder() const { return folder_; }

  PackedBundle Pack(const ManifestBundle& bundle) {
    std::vector<AssetFile> files = ReadAssetFolder(options_.assets / bundle.name);
    Engine::AssetBundleWriter writer;
    PackedBundle packed;
    std::int64_t contentSize = 0;
    for (auto& file : files) {
      contentSize += static_cast<std::int64_t>(file.bytes.size());
      packed.data.includs.push_back(file.name);
      if (!writer.AddBytes(file.name, std::move(file.bytes)))
        throw std::runtime_error("bundle \"" + bundle.name + "\": asset name \"" +
                                 packed.data.includs.back() + "\" cannot go into a bundle");
    }
    std::vector<std::uint8_t> bytes = writer.Finish();
    Platform::Files::WriteAtomically(folder_ / (bundle.name + "." + manifest_.suffix), bytes);

    std::string md5 = Md5Hex(bytes);
    bool changed = ledger_.UpdateBuildStates(Client::AssetBundleState(
        bundle.name, contentSize, md5, static_cast<std::int64_t>(bytes.size())));
    auto earlier = previous_.find(bundle.name);
    bool known = earlier != previous_.end();
    bool keep = known && !changed;

    packed.data.name = bundle.name;
    packed.data.parent = bundle.parent;
    packed.data.priority = bundle.priority;
    packed.state.bundleName = bundle.name;
    packed.state.version = !known ? 1 : earlier->second.version + (changed ? 1 : 0);
    packed.state.crc = Crc32(bytes);
    packed.state.size = static_cast<std::int64_t>(bytes.size());
    packed.state.md5 = md5;
    packed.state.changeTime = keep ? earlier->second.changeTime : NowMilliseconds();
    packed.change = !known ? "new" : changed ? "changed" : "unchanged";
    return packed;
  }

  // Drops ledger entries of bundles the manifest no longer lists.
  void ForgetRemovedBundles() {
    std::unordered_set<std::string> listed;
    for (const auto& bundle : manifest_.bundles) listed.insert(bundle.name);
    std::vector<std::string> removed;
    for (const auto& state : ledger_.buildStates)
      if (state.bundleName && !listed.contains(*state.bundleName))
        removed.push_back(*state.bundleName);
    for (const auto& name : removed) ledger_.RemoveBuildStates(name);
  }

  void WriteLedger() {
    ledger_.lastBuildTimeUtc = NowMilliseconds();
    Platform::Files::WriteAtomically(folder_ / kLedgerFile, BuildLedgerToJson(ledger_));
  }

 private:
  const PackManifest& manifest_;
  const PackOptions& options_;
  fs::path folder_;
  Client::BundleBuildStates ledger_;
  std::map<std::string, Client::BundleBuildState> previous_;
};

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
// otherwise; `clientcore fetch` always sets the root itself.
Client::BMUrls MakeUrls() {
  Client::BMUrls urls;
  for (auto& entry : urls.downloadUrls) entry.second = "$(StreamingAssetsPath)/$(Platform)";
  return urls;
}

void WriteConfiguration(const fs::path& folder, const Client::BundleDataState& bundleList,
                        const std::vector<Client::BundleBuildState>& states,
                        const PackManifest& manifest) {
  const std::string bundleData = Platform::Json::ToJson(bundleList);
  const std::string buildStates = Platform::Json::ToJson(states);
  const std::string configer = Platform::Json::ToJson(MakeConfiger(manifest));
  Engine::AssetBundleWriter data;
  const bool added = data.AddText("BundleData", bundleData) &&
                     data.AddText("BuildStates", buildStates) &&
                     data.AddText("BMConfiger", configer);
  if (!added) throw std::logic_error("BM.data: a configuration entry was refused");
  data.WriteToFile(folder / "BM.data");
  const fs::path resources = folder / "resources";
  Platform::Files::WriteAtomically(resources / "Urls.json",
                                   Client::BMUrls::SerializeToString(MakeUrls()));
  Platform::Files::WriteAtomically(resources / "BundleData.json", bundleData);
  Platform::Files::WriteAtomically(resources / "BuildStates.json", buildStates);
  Platform::Files::WriteAtomically(resources / "BMConfiger.json", configer);
}

}  // namespace

int RunPack(const PackOptions& options, Streams streams) {
  PackManifest manifest = ReadPackManifest(options.assets);
  Packer packer(manifest, options);
  fs::create_directories(packer.Folder() / "resources");

  Client::BundleDataState bundleList;
  std::vector<Client::BundleBuildState> states;
  for (const auto& bundle : manifest.bundles) {
    PackedBundle packed = packer.Pack(bundle);
    fmt::print(streams.out, "{} {} version {} {}\n", bundle.name, packed.change,
               packed.state.version,
               ProgressBar::FormatBytes(static_cast<double>(packed.state.size)));
    bundleList.bundles.push_back(std::move(packed.data));
    states.push_back(std::move(packed.state));
  }
  packer.ForgetRemovedBundles();
  WriteConfiguration(packer.Folder(), bundleList, states, manifest);
  packer.WriteLedger();
  fmt::print(streams.out, "packed {} bundles into {}\n", manifest.bundles.size(),
             packer.Folder().string());
  return kSuccess;
}

}  // namespace App
