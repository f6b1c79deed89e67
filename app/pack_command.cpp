/*
 * Packs the bundles a manifest lists into a staging folder and publishes that folder as one build.
 * RunPack hands each bundle to Packer, which compares it with the ledger and the previously
 * shipped states to choose its version, and collects the results for WriteConfiguration. Packing
 * updates the ledger in memory, so ForgetRemovedBundles and WriteLedger have to follow the last
 * Pack and precede PublishFolder. An exception on the way unwinds through StagingGuard, which
 * deletes the unfinished folder.
 */
#include "app/pack_command.h"

#include <fmt/format.h>
#include <fmt/ostream.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <ostream>
#include <stdexcept>
#include <unordered_set>

#include "app/asset_folder.h"
#include "app/build_ledger_file.h"
#include "app/digest.h"
#include "app/pack_manifest.h"
#include "app/pack_publish.h"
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

// The build states the previous pack shipped, by bundle name: their versions
// carry over to bundles that did not change.
std::map<std::string, Client::BundleBuildState> ReadPreviousStates(const fs::path& file) {
  std::map<std::string, Client::BundleBuildState> states;
  const std::optional<std::string> text = Platform::Files::ReadText(file);
  // With no text to read the map stays empty, and Pack then reports each bundle as "new".
  if (!text) return states;
  try {
    // std::move is only a cast here, so the name is still intact when it is copied as the key. If
    // a name occurs twice, the later entry wins.
    for (auto& state : Platform::Json::FromJson<std::vector<Client::BundleBuildState>>(*text))
      states[state.bundleName] = std::move(state);
  } catch (const std::exception& error) {
    throw std::runtime_error(file.string() + ": " + error.what());
  }
  return states;
}

std::int64_t NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// One bundle's result: data goes into BundleData, state into BuildStates, and change is only
// printed. It points at string literals, so nobody has to free it.
struct PackedBundle {
  Client::BundleData data;
  Client::BundleBuildState state;
  const char* change;  // "new", "changed" or "unchanged"
};

// Removes the staging folder unless the build was published.
class StagingGuard {
 public:
  explicit StagingGuard(fs::path folder) : folder_(std::move(folder)) {}
  ~StagingGuard() {
    if (folder_.empty()) return;
    // The error_code overload keeps this destructor from throwing while another exception unwinds.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  StagingGuard(const StagingGuard&) = delete;
  StagingGuard& operator=(const StagingGuard&) = delete;
  void Release() { folder_.clear(); }

 private:
  fs::path folder_;
};

class Packer {
 public:
  // Reads what the published build `folder` holds and writes the new build
  // into `staging`.
  Packer(const PackManifest& manifest, const PackOptions& options, const fs::path& folder,
         fs::path staging)
      : manifest_(manifest),
        options_(options),
        staging_(std::move(staging)),
        ledger_(ReadBuildLedger(folder)),
        previous_(ReadPreviousStates(folder / "resources" / "BuildStates.json")) {}

  PackedBundle Pack(const ManifestBundle& bundle) {
    const std::vector<AssetFile> files =
        ListAssetFolder(options_.assets, options_.assets / bundle.name);
    Engine::AssetBundleWriter writer;
    PackedBundle packed;
    // Sum of the source file sizes, unlike digests.size, which measures the packed file. The
    // ledger receives both.
    std::int64_t contentSize = 0;
    for (const AssetFile& file : files) {
      contentSize += static_cast<std::int64_t>(file.size);
      packed.data.includs.push_back(file.name);
      if (!writer.AddFile(file.name, file.path))
        throw std::runtime_error("bundle " + QuotedName(bundle.name) + ": asset name " +
                                 QuotedName(file.name) + " cannot go into a bundle");
    }
    const fs::path output = staging_ / (bundle.name + "." + manifest_.suffix);
    writer.WriteToFile(output);
    // Digested after writing, so the checksums and the size describe the file as it is on disk.
    const FileDigests digests = DigestFile(output);

    const bool changed = ledger_.states.UpdateBuildStates(
        Client::AssetBundleState(bundle.name, contentSize, digests.md5, digests.size));
    const auto earlier = previous_.find(bundle.name);
    const bool known = earlier != previous_.end();
    // Both records must agree before a version is kept. A bundle the ledger calls unchanged but
    // the previous states lack still gets a new version. With version 2 shipped, unchanged bytes
    // stay at 2 and changed bytes go to 3.
    const bool keep = known && !changed;

    packed.data.name = bundle.name;
    packed.data.parent = bundle.parent;
    packed.data.priority = bundle.priority;
    packed.state.bundleName = bundle.name;
    packed.state.version = keep ? earlier->second.version : NextVersion(bundle.name);
    packed.state.crc = digests.crc32;
    packed.state.size = digests.size;
    packed.state.md5 = digests.md5;
    // Carrying the old time over lets a re-pack of unchanged assets write an identical
    // BuildStates.json.
    packed.state.changeTime = keep ? earlier->second.changeTime : NowMilliseconds();
    packed.change = !known ? "new" : changed ? "changed" : "unchanged";
    // A bundle without an entry starts at 0 here. The maximum keeps the mark from falling: with 5
    // recorded and version 3 kept, it stays 5.
    std::int32_t& last = ledger_.lastVersions[bundle.name];
    last = std::max(last, packed.state.version);
    return packed;
  }

  // Drops ledger entries of bundles the manifest no longer lists; their last
  // versions stay, so a bundle listed again later continues above them.
  void ForgetRemovedBundles() {
    std::unordered_set<std::string> listed;
    for (const auto& bundle : manifest_.bundles) listed.insert(bundle.name);
    // Names are copied out first, so that no removal happens while buildStates is being iterated.
    std::vector<std::string> removed;
    for (const auto& state : ledger_.states.buildStates)
      if (state.bundleName && !listed.contains(*state.bundleName))
        removed.push_back(*state.bundleName);
    for (const auto& name : removed) ledger_.states.RemoveBuildStates(name);
    // The shipped states raise the marks too, which covers bundles the ledger has no mark for: if
    // "a" shipped as 2 and is now dropped, its mark becomes 2 and a later listing gets 3.
    for (const auto& [name, state] : previous_) {
      std::int32_t& last = ledger_.lastVersions[name];
      last = std::max(last, state.version);
    }
  }

  void WriteLedger() {
    ledger_.states.lastBuildTimeUtc = NowMilliseconds();
    // Written into staging, so the ledger is published together with the bundles it describes.
    Platform::Files::WriteAtomically(staging_ / kBuildLedgerFile, BuildLedgerToJson(ledger_));
  }

 private:
  // One above every version the bundle ever shipped under (1 for a bundle
  // never packed), so that no cache can hold other bytes under it.
  std::int32_t NextVersion(const std::string& name) const {
    // The higher of the two records counts: ledger 3 and shipped 2 give 4, and no record at all
    // gives 1.
    std::int32_t last = 0;
    if (const auto found = ledger_.lastVersions.find(name); found != ledger_.lastVersions.end())
      last = found->second;
    if (const auto found = previous_.find(name); found != previous_.end())
      last = std::max(last, found->second.version);
    // Checked before the addition, because signed overflow is undefined behaviour.
    if (last == std::numeric_limits<std::int32_t>::max())
      throw std::runtime_error("bundle " + QuotedName(name) + " has used up every version");
    return last + 1;
  }

  // Both references must outlive the packer; in RunPack they do.
  const PackManifest& manifest_;
  const PackOptions& options_;
  fs::path staging_;
  BuildLedger ledger_;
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
  // Each text is serialized once and used twice, so BM.data and resources/ carry the same bytes.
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
  fs::create_directories(resources);
  Platform::Files::WriteAtomically(resources / "Urls.json",
                                   Client::BMUrls::SerializeToString(MakeUrls()));
  Platform::Files::WriteAtomically(resources / "BundleData.json", bundleData);
  Platform::Files::WriteAtomically(resources / "BuildStates.json", buildStates);
  Platform::Files::WriteAtomically(resources / "BMConfiger.json", configer);
}

}  // namespace

int RunPack(const PackOptions& options, Streams streams) {
  PackManifest manifest = ReadPackManifest(options.assets);
  // Tested before MakeStagingFolder, so a refused OUT leaves nothing behind in the assets folder.
  if (IsInsideFolder(options.assets, options.out))
    throw UsageError("--out " + options.out.string() + " lies inside the assets folder " +
                     options.assets.string() + "; the next pack would pack its own output");
  const fs::path folder = options.out / options.platform;
  const fs::path staging = MakeStagingFolder(folder);
  // Declared before the packer, whose constructor can already throw on an unreadable ledger or
  // state file.
  StagingGuard guard(staging);
  Packer packer(manifest, options, folder, staging);

  Client::BundleDataState bundleList;
  std::vector<Client::BundleBuildState> states;
  for (const auto& bundle : manifest.bundles) {
    PackedBundle packed = packer.Pack(bundle);
    // Has to come before the moves below, which empty the parts of packed it prints from.
    fmt::print(streams.out, "{} {} version {} {} bytes\n", bundle.name, packed.change,
               packed.state.version, packed.state.size);
    bundleList.bundles.push_back(std::move(packed.data));
    states.push_back(std::move(packed.state));
  }
  packer.ForgetRemovedBundles();
  WriteConfiguration(staging, bundleList, states, manifest);
  packer.WriteLedger();
  PublishFolder(staging, folder);
  // Released only after publishing, so that a failed PublishFolder still gets its staging folder
  // removed.
  guard.Release();
  fmt::print(streams.out, "packed {} bundles into {}\n", manifest.bundles.size(), folder.string());
  return kSuccess;
}

}  // namespace App
