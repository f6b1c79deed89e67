/*
 * Queues, runs and files downloads by URL, and holds a bundle back until the listed ancestors in
 * its parent chain have finished. Set-up works out the download root, then reads the bundle list,
 * the build states and the settings; until all three are there, requests are only parked under the
 * text they came with. After that a request moves from waitingRequests to processingRequest and on
 * to succeedRequest or failedRequest, all keyed by canonical URL, with OnFrame driving the last
 * two moves. The bundle entries cache URL, chain and readiness, and point into the parsed records,
 * which therefore must not be changed or moved.
 */
#include "clientcore/bundles/download_manager.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "clientcore/bundles/bm_utility.h"
#include "clientcore/bundles/bundle_data_state.h"
#include "clientcore/bundles/internal/request_text.h"
#include "clientcore/platform/engine/application.h"
#include "clientcore/platform/engine/downloads.h"
#include "clientcore/platform/engine/resources.h"
#include "clientcore/platform/engine/scene_object.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/files.h"
#include "clientcore/platform/json_mapper.h"
#include "clientcore/platform/log.h"
#include "clientcore/platform/relative_path.h"
#include "clientcore/platform/text.h"
#include "clientcore/platform/uri.h"

namespace Client {
namespace {

// The one manager, and the root that replaces the URL table for the next one.
Engine::ComponentRef<DownloadManager> instance;
// Read by initRootUrl while a manager is set up. Nothing clears it, so a manager created after the
// first one is gone uses the same root again.
std::string manualUrl;

constexpr const char* kManagerObjectName = "Download Manager";
constexpr const char* kBundleFileName = "BM.data";

std::string CannotFindParentMessage(std::string_view name) {
  return "Cannot find parent bundle [" + std::string(name) + "], Please check your bundle config.";
}

// Unloads a bundle when the reading of the configuration ends, however it ends.
class UnloadOnExit {
 public:
  explicit UnloadOnExit(Engine::AssetBundle& bundle) : bundle_(bundle) {}
  ~UnloadOnExit() { bundle_.Unload(); }
  UnloadOnExit(const UnloadOnExit&) = delete;
  UnloadOnExit& operator=(const UnloadOnExit&) = delete;

 private:
  // The bundle has to outlive the guard. InitBundleData declares the owning pointer first and the
  // guard second, so the guard is destroyed first.
  Engine::AssetBundle& bundle_;
};

// A missing text throws here, unlike in the built-in configuration, where LoadText logs and
// returns nothing: a bundle file that opened but lacks a part is treated as broken.
std::string RequireBundleText(Engine::AssetBundle& bundle, std::string_view name) {
  std::optional<std::string> text = bundle.LoadText(name);
  if (!text) {
    throw Platform::InvalidOperationException("The bundle file " + std::string(kBundleFileName) +
                                              " has no text asset \"" + std::string(name) + "\".");
  }
  return std::move(*text);
}

// The last path segment of a file path (the text behind its last '/').
std::string_view LastSegment(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
// The extension of a URL: from the last '.' of the last segment of its path
// to the end of the URL (so a query or fragment behind a suffix stays part of
// it), or "" when that segment has no '.'. The query and fragment never
// count as the path: "x?y=a.assetBundle" has no extension.
std::string_view UrlExtension(std::string_view url) {
  std::size_t pathStart = 0;
  if (const std::size_t scheme = url.find("://"); scheme != std::string_view::npos)
    pathStart = url.find('/', scheme + 3);
  if (pathStart == std::string_view::npos) return std::string_view();
  std::size_t pathEnd = url.find_first_of("?#", pathStart);
  if (pathEnd == std::string_view::npos) pathEnd = url.size();
  const std::string_view path = url.substr(pathStart, pathEnd - pathStart);
  const std::size_t slash = path.rfind('/');
  const std::size_t segmentStart = pathStart + (slash == std::string_view::npos ? 0 : slash + 1);
  const std::size_t dot = url.substr(0, pathEnd).rfind('.');
  if (dot == std::string_view::npos || dot < segmentStart) return std::string_view();
  return url.substr(dot);
}

std::string_view FileNameWithoutExtension(std::string_view path) {
  const std::string_view segment = LastSegment(path);
  // Only the last extension goes: "a.b.assetBundle" gives "a.b". Without a '.', rfind returns npos
  // and substr keeps the whole segment.
  return segment.substr(0, segment.rfind('.'));
}

}  // namespace

// --- Instance and set-up -------------------------------------------------------

DownloadManager& DownloadManager::Instance() {
  // The reference does not keep the manager alive. Once the manager is gone Get() yields null, and
  // the next call builds a new one.
  if (DownloadManager* live = instance.Get()) return *live;
  Engine::SceneObject object = Engine::SceneObject::Create(kManagerObjectName);
  Engine::ComponentRef<DownloadManager> created = object.AddComponent<DownloadManager>();
  if (!created) {
    throw Platform::InvalidOperationException(
        "The download manager could not be attached to its scene object.");
  }
  // Stored only after the component exists, so a failed attempt leaves the reference as it was and
  // a later call tries again.
  instance = created;
  object.KeepAcrossSceneLoads();
  return *created;
}

void DownloadManager::SetManualUrl(std::string url) {
  // The root is worked out once, during set-up; a URL stored now could not reach the living
  // manager, hence the error instead of a silent change.
  if (instance.IsAlive()) {
    Platform::Log::Error(
        "Cannot use SetManualUrl after accessed DownloadManager.Instance. Make sure call "
        "SetManualUrl before access to DownloadManager.Instance.");
    return;
  }
  manualUrl = std::move(url);
}

// The three parts are read in this order, the settings last, so a reading that breaks off anywhere
// leaves this false. It is also the guard for the code that dereferences bmConfiger, such as
// isBundleUrl and BundleRequestString, which do not check it themselves.
bool DownloadManager::ConfigLoaded() const { return bundles && buildStates && bmConfiger; }

// Nothing means the list has not been read; an empty vector means it was read and holds no
// bundles. The pointers lead into the manager's own list and last no longer than it does.
std::optional<std::vector<const BundleData*>> DownloadManager::BuiltBundles() const {
  if (!bundles) return std::nullopt;
  std::vector<const BundleData*> records;
  records.reserve(bundles->size());
  for (const BundleData& bundle : *bundles) records.push_back(&bundle);
  return records;
}

void DownloadManager::OnCreated() {
  // Has to come first: the path of the bundle file is built from _downloadRootPath, which this
  // call sets.
  initRootUrl();
  const std::string bmDataUrl = *_downloadRootPath + kBundleFileName;
  std::error_code error;
  // The overload with an error code does not throw, so a root that is a web address or cannot be
  // inspected counts as "no such file" and the built-in configuration is read.
  if (std::filesystem::is_regular_file(bmDataUrl, error)) {
    InitBundleData(bmDataUrl);
  } else {
    InitBundleData();
  }
}

void DownloadManager::initRootUrl() {
  const std::optional<std::string> urlsText = Engine::Resources::LoadText("Urls");
  if (!urlsText) {
    throw Platform::InvalidOperationException("The built-in text asset \"Urls\" is missing.");
  }
  bmUrl = Platform::Json::FromJson<BMUrls>(*urlsText);

  const Engine::RuntimePlatform running = Engine::Application::Platform();
  const bool desktopEditor =
      Engine::Application::IsEditor() &&
      (running == Engine::RuntimePlatform::Windows || running == Engine::RuntimePlatform::MacOS);
  // In a Windows or macOS editor the table decides, so with a bundleTarget of 3 the editor works
  // with Android bundles. Anywhere else the running platform decides.
  curPlatform = desktopEditor ? bmUrl->bundleTarget : getRuntimePlatform();

  std::string root;
  // A manual URL overrides both roots of the table, including the choice made by
  // downloadFromOutput.
  if (manualUrl.empty()) {
    root = bmUrl->downloadFromOutput ? bmUrl->GetInterpretedOutputPath(curPlatform)
                                     : bmUrl->GetInterpretedDownloadUrl(curPlatform);
  } else {
    root = BMUtility::InterpretPath(manualUrl, curPlatform);
  }
  // Two forms of the root are kept: this one as written, for file paths, and the canonical one
  // below, for URLs.
  _downloadRootPath = root + "/";
  downloadRootUrl = Platform::Uri::ToCanonicalAbsolute(root);
  // "http://cdn.example" canonicalises to "http://cdn.example/"; another "/"
  // would make every request "http://cdn.example//a", another key to an object
  // store. A root written with its own trailing "/" keeps the doubling.
  const bool gainedSlash = downloadRootUrl->ends_with('/') && !root.ends_with('/');
  requestBase_ = gainedSlash ? *downloadRootUrl : *downloadRootUrl + "/";
}

// An unsupported platform is logged and treated as Standalones, so the caller gets a usable
// platform in every case.
BuildPlatform DownloadManager::getRuntimePlatform() const {
  const Engine::RuntimePlatform running = Engine::Application::Platform();
  if (std::optional<BuildPlatform> platform = BuildPlatformFor(running)) return *platform;
  Platform::Log::Error("Platform " + std::string(Engine::PlatformName(running)) +
                       " is not supported by DownloadManager.");
  return BuildPlatform::Standalones;
}

void DownloadManager::InitBundleData(const std::string& bmDataUrl) {
  const std::shared_ptr<Engine::AssetBundle> bundle = LoadAssetBundleImmediate(bmDataUrl);
  // A bundle file that exists but does not load ends the set-up here. The built-in configuration
  // is not tried, and ConfigLoaded stays false.
  if (!bundle) {
    Platform::Log::Error("Load BMData failed.");
    return;
  }
  const UnloadOnExit unload(*bundle);
  ReadBundleList(RequireBundleText(*bundle, "BundleData"));
  ReadBuildStates(RequireBundleText(*bundle, "BuildStates"));
  bmConfiger = Platform::Json::FromJson<BMConfiger>(RequireBundleText(*bundle, "BMConfiger"));
}

void DownloadManager::InitBundleData() {
  Platform::Log::Warning("Init bundle data by original config.");
  // Each of the three texts ends the reading when it is missing or empty. The parts read before it
  // stay, but bmConfiger comes last and is then unset, so ConfigLoaded reports false.
  std::optional<std::string> text = LoadText("BundleData");
  if (!text) {
    Platform::Log::Error("Load BundleData failed.");
    return;
  }
  ReadBundleList(*text);
  text = LoadText("BuildStates");
  if (!text) {
    Platform::Log::Error("Load BuildStates failed.");
    return;
  }
  ReadBuildStates(*text);
  text = LoadText("BMConfiger");
  if (!text) {
    Platform::Log::Error("Load BMConfiger failed.");
    return;
  }
  bmConfiger = Platform::Json::FromJson<BMConfiger>(*text);
}

void DownloadManager::ReadBundleList(std::string_view text) {
  // Only the bundles are kept; the rest of the record, its password
  // included, goes with the parsed state.
  bundles = std::move(Platform::Json::FromJson<BundleDataState>(text).bundles);
  // Reserved in full: entries never move, so chains may point at them.
  bundleEntries_.reserve(bundles->size());
  bundleDict.reserve(bundles->size());
  for (const BundleData& bundle : *bundles) {
    const BundleEntry& entry = bundleEntries_.emplace_back(&bundle);
    // Requests, parents and build states all refer to a bundle by name, so a second bundle of the
    // same name would make them ambiguous. It is refused and not allowed to replace the first.
    if (!bundleDict.try_emplace(bundle.name, &entry).second) {
      throw Platform::ArgumentException("The bundle list names bundle [" + bundle.name +
                                        "] twice.");
    }
  }
  // Runs after the whole list is in the dictionary, because a parent may be listed behind its
  // child.
  LinkChildren();
}

// The dictionary points into buildStates, which must not grow afterwards. Whether each listed
// bundle has a state is not checked here; a gap shows when RequireBuildState or PlanDownload looks
// for it.
void DownloadManager::ReadBuildStates(std::string_view text) {
  buildStates = Platform::Json::FromJson<std::vector<BundleBuildState>>(text);
  buildStatesDict.reserve(buildStates->size());
  for (const BundleBuildState& state : *buildStates) {
    if (!buildStatesDict.try_emplace(state.bundleName, &state).second) {
      throw Platform::ArgumentException("The build states name bundle [" + state.bundleName +
                                        "] twice.");
    }
  }
}

std::optional<std::string> DownloadManager::LoadText(std::string_view path) {
  std::optional<std::string> text = Engine::Resources::LoadText(path);
  // An empty asset counts as missing, so the callers have one case to handle and the parser never
  // sees an empty text.
  if (!text || text->empty()) {
    Platform::Log::Warning("Failed to load text asset: " + std::string(path));
    return std::nullopt;
  }
  return text;
}

std::shared_ptr<Engine::AssetBundle> DownloadManager::LoadAssetBundleImmediate(
    const std::string& fullPath) {
  std::error_code error;
  // A path that is no regular file, or cannot be inspected, gives null without an exception, as
  // does a file that cannot be read.
  if (!std::filesystem::is_regular_file(fullPath, error)) return nullptr;
  std::optional<std::vector<std::uint8_t>> bytes = Platform::Files::ReadBytes(fullPath);
  if (!bytes) return nullptr;
  // Silent by contract: callers log in their own words ("Load BMData failed.").
  return Engine::AssetBundle::TryLoadFromMemory(std::move(*bytes)).bundle;
}

// --- Addressing ----------------------------------------------------------------

std::string DownloadManager::formatUrl(std::string_view urlstr) const {
  // An absolute local path is turned into a file URI as it stands.
  if (Platform::Uri::IsAbsoluteLocalPath(urlstr)) return Platform::Uri::ToCanonicalAbsolute(urlstr);
  const std::string reference = internal::ToUriReference(urlstr);
  if (isAbsoluteUrl(reference)) return Platform::Uri::ToCanonicalAbsolute(reference);
  return Platform::Uri::Resolve(requestBase_, reference);
}

// The request maps are keyed by this form, so different spellings of one URL meet in one record.
// Only a format error becomes an empty result; other exceptions pass through.
std::optional<std::string> DownloadManager::CanonicalUrl(std::string_view urlstr) const {
  try {
    return formatUrl(urlstr);
  } catch (const Platform::FormatException&) {
    return std::nullopt;
  }
}

bool DownloadManager::isAbsoluteUrl(std::string_view url) { return Platform::Uri::IsAbsolute(url); }

std::optional<std::string> DownloadManager::FormatPath(std::string_view file) const {
  if (!_downloadRootPath || !bmConfiger) return std::nullopt;
  // The name is pasted into a file path, so one that climbs out of the download root is refused
  // before the path is built. An accepted "ui" becomes root + "ui.assetBundle" under the default
  // suffix.
  if (!Platform::IsContainedRelativePath(file)) {
    Platform::Log::Error("Bundle name [" + std::string(file) +
                         "] leaves the download root; it is not loaded.");
    return std::nullopt;
  }
  return *_downloadRootPath + std::string(file) + "." + bmConfiger->bundleSuffix;
}

bool DownloadManager::isBundleUrl(std::string_view url) const {
  const std::string_view extension = UrlExtension(url);
  const std::string& suffix = bmConfiger->bundleSuffix;
  // The length test also protects the substr(1): an empty extension has length 0, which can never
  // equal suffix.size() + 1, and substr(1) on an empty view would throw. Since a query stays part
  // of the extension, "a.assetBundle?v=1" is no bundle URL.
  return extension.size() == suffix.size() + 1 &&
         Platform::Text::EqualsIgnoreCase(extension.substr(1), suffix);
}

std::string_view DownloadManager::stripBundleSuffix(std::string_view requestString) const {
  // Cuts by length and compares nothing, so it suits only text that isBundleUrl has accepted. With
  // "assetBundle" 12 characters go: the 19 of "ui/main.assetBundle" leave "ui/main". The result is
  // a view into the caller's text.
  const std::size_t cut = bmConfiger->bundleSuffix.size() + 1;
  return requestString.size() < cut ? std::string_view()
                                    : requestString.substr(0, requestString.size() - cut);
}

std::string DownloadManager::BundleRequestString(std::string_view bundleName) const {
  std::string text;
  text.reserve(bundleName.size() + 1 + bmConfiger->bundleSuffix.size());
  text.append(bundleName).append(".").append(bmConfiger->bundleSuffix);
  return text;
}

// Worked out on first use and kept in the entry, so that chain walks and readiness checks can ask
// for it repeatedly without formatting it anew.
const std::string& DownloadManager::BundleUrl(const BundleEntry& entry) const {
  // A name that makes no URI keeps its request text, which no download is
  // ever filed under.
  if (!entry.url) {
    const std::string request = BundleRequestString(entry.data->name);
    entry.url = CanonicalUrl(request).value_or(request);
  }
  return *entry.url;
}

// --- Parent chains -----------------------------------------------------------

// A chain is its parent's chain and the parent, so the unwalked bundles up to
// the first walked one (or a root) are resolved top down, each from its
// parent: linear in the chain rather than quadratic. A loop among them takes
// the full walk, which names the loop.
void DownloadManager::ResolveParentChain(const BundleEntry& entry) const {
  std::vector<const BundleEntry*> unwalked{&entry};
  std::unordered_set<const BundleEntry*> seen{&entry};
  for (const BundleEntry* top = &entry; !top->data->parent.empty();) {
    const auto parent = bundleDict.find(top->data->parent);
    // The climb also ends at a parent the list does not have; ExtendParentChain then records the
    // missing name.
    if (parent == bundleDict.end() || parent->second->chainWalked) break;
    // Meeting a bundle a second time means the links loop. No member of the loop can be resolved
    // before the others, so each collected bundle is walked on its own.
    if (!seen.insert(parent->second).second) {
      for (const BundleEntry* looped : unwalked) WalkParentChain(*looped);
      return;
    }
    top = parent->second;
    unwalked.push_back(top);
  }
  // For c with parent b and b with parent a, `unwalked` holds c, b, a. Going backwards gives a an
  // empty chain, b the chain a, and c the chain a, b.
  for (auto it = unwalked.rbegin(); it != unwalked.rend(); ++it) ExtendParentChain(**it);
}

void DownloadManager::ExtendParentChain(const BundleEntry& entry) const {
  if (entry.data->parent.empty()) {
    entry.chainWalked = true;
    return;
  }
  const auto found = bundleDict.find(entry.data->parent);
  if (found == bundleDict.end()) {
    entry.chainWalked = true;
    // A missing parent leaves the chain empty and is not a cycle, so the bundle can still be
    // downloaded; ChainOf logs the name.
    entry.missingParent = entry.data->parent;
    return;
  }
  const BundleEntry* parent = found->second;
  // The chain of a looping parent cannot simply be extended. The full walk sets `cycle` for this
  // bundle too, which is what makes download() refuse it.
  if (!parent->chainWalked || parent->cycle) return WalkParentChain(entry);
  entry.chainWalked = true;
  entry.chain.reserve(parent->chain.size() + 1);
  // Chains are stored farthest ancestor first, so the direct parent goes at the end.
  entry.chain = parent->chain;
  entry.chain.push_back(parent);
  // Passed down, so that a gap near the top is reported for every bundle below it that is asked
  // for.
  entry.missingParent = parent->missingParent;
}

void DownloadManager::WalkParentChain(const BundleEntry& entry) const {
  entry.chainWalked = true;
  entry.chain.clear();
  entry.missingParent.reset();
  // Nearest first while walking; `visited` spots a parent link that loops.
  std::vector<const BundleEntry*> walk;
  // Starting with the bundle itself lets a bundle that names itself as its parent be caught at the
  // first step.
  std::unordered_set<const BundleEntry*> visited{&entry};
  for (const BundleEntry* current = &entry; !current->data->parent.empty();) {
    const std::string& parentName = current->data->parent;
    const auto parent = bundleDict.find(parentName);
    if (parent == bundleDict.end()) {
      entry.missingParent = parentName;
      break;
    }
    const BundleEntry* next = parent->second;
    if (!visited.insert(next).second) {
      std::string cycle;
      // Bundles that only lead into the loop are left out of the text. From a with links a, b, c
      // and back to b, the walk holds b and c and the text is "b -> c -> b". If the loop returns
      // to the starting bundle, that name comes first: "a -> b -> a".
      bool inCycle = next == &entry;
      if (inCycle) cycle = entry.data->name;
      for (const BundleEntry* link : walk) {
        inCycle = inCycle || link == next;
        if (inCycle) cycle += (cycle.empty() ? "" : " -> ") + link->data->name;
      }
      entry.cycle = cycle + " -> " + next->data->name;
      break;
    }
    walk.push_back(next);
    current = next;
  }
  // Reversed into the stored order, farthest first. For a loop the chain holds what was walked
  // before the repeat.
  entry.chain.assign(walk.rbegin(), walk.rend());
}

std::optional<DownloadManager::ParentChain> DownloadManager::getDependList(
    std::string_view bundle) const {
  // Static, because the returned chain carries a pointer that has to stay valid after the call.
  static const std::vector<const BundleEntry*> kNoAncestors;
  if (!ConfigLoaded()) {
    Platform::Log::Error("getDependList() should be call after download manger inited");
    return std::nullopt;
  }
  const auto found = bundleDict.find(bundle);
  if (found == bundleDict.end()) {
    Platform::Log::Error(CannotFindParentMessage(bundle));
    // An unknown bundle gives an empty chain, not an empty optional; the latter is kept for
    // "configuration not loaded". ProgressOfBundles relies on this when it dereferences the
    // result.
    return ParentChain{&kNoAncestors, false};
  }
  return ChainOf(*found->second);
}

DownloadManager::ParentChain DownloadManager::ChainOf(const BundleEntry& entry) const {
  // The chain is worked out once and kept in the entry, but the errors below are logged on every
  // call. The returned pointer leads into the entry, which never moves.
  if (!entry.chainWalked) ResolveParentChain(entry);
  if (entry.missingParent) Platform::Log::Error(CannotFindParentMessage(*entry.missingParent));
  if (entry.cycle) {
    Platform::Log::Error("The parent chain of bundle [" + entry.data->name +
                         "] runs into a cycle: " + *entry.cycle +
                         ". Please check your bundle config.");
  }
  return ParentChain{&entry.chain, entry.cycle.has_value()};
}

void DownloadManager::prepareDependBundles(const BundleEntry& entry) {
  // Goes from the farthest ancestor to the nearest and asks each finished one for its asset
  // bundle, so parents come before the bundle that needs them. The return value is not used, and
  // ancestors that have not finished are passed over.
  for (const BundleEntry* ancestor : *ChainOf(entry).ancestors) {
    const auto finished = succeedRequest.find(BundleUrl(*ancestor));
    if (finished != succeedRequest.end()) finished->second.www->GetAssetBundle();
  }
}

const BundleBuildState& DownloadManager::RequireBuildState(std::string_view bundleName) const {
  const auto found = buildStatesDict.find(bundleName);
  if (found == buildStatesDict.end()) {
    // For a bundle request a missing build state is a configuration error, so it throws instead of
    // downloading without a state.
    throw Platform::KeyNotFoundException("Bundle [" + std::string(bundleName) +
                                         "] has no build state.");
  }
  return *found->second;
}

// --- Requests ------------------------------------------------------------------

void DownloadManager::StartDownload(std::string_view url, std::int32_t priority) {
  WWWRequest request;
  request.requestString = url;
  request.url = url;
  request.priority = priority;
  if (!ConfigLoaded()) {
    // Without the configuration there is no root to resolve against, so parked requests are
    // compared by their raw text. Two spellings of one URL are two parked requests.
    if (!isInBeforeInitList(request.url)) {
      requestedBeforeInit.Insert(requestedBeforeInit.end(), std::move(request));
    }
    return;
  }
  download(std::move(request));
}

void DownloadManager::download(WWWRequest request) {
  std::optional<std::string> canonical = CanonicalUrl(request.url);
  if (!canonical) {
    Platform::Log::Error("Cannot download [" + request.requestString +
                         "]. It is not a valid URL, even with its special characters encoded.");
    return;
  }
  request.url = std::move(*canonical);
  // A URL that is waiting, running or finished is not queued again. A failed one is not in this
  // test, so asking again starts a new attempt.
  if (isDownloadingWWW(request.url) || succeedRequest.contains(request.url)) return;

  if (isBundleUrl(request.url)) {
    // The name comes from the request text, since the canonical URL also carries the download
    // root: "ui.assetBundle" gives "ui".
    const std::string_view name = stripBundleSuffix(request.requestString);
    const auto found = bundleDict.find(name);
    if (found == bundleDict.end()) {
      Platform::Log::Error("Cannot download bundle [" + std::string(name) +
                           "]. It's not in the bundle config.");
      return;
    }
    const BundleEntry& entry = *found->second;
    const ParentChain chain = ChainOf(entry);
    if (chain.cyclic) return;  // refused; the walk logged the cycle
    for (const BundleEntry* ancestor : *chain.ancestors) {
      // Waiting, running or finished under its own URL: nothing to queue.
      if (ancestor->where != 0) continue;
      WWWRequest parent;
      parent.requestString = BundleRequestString(ancestor->data->name);
      parent.url = BundleUrl(*ancestor);
      parent.bundleData = ancestor->data;
      parent.bundleBuildState = &RequireBuildState(ancestor->data->name);
      // Ancestors take the priority of their own records, not the one the caller passed for the
      // bundle.
      parent.priority = ancestor->data->priority;
      Admit(std::move(parent));
    }
    request.bundleData = entry.data;
    request.bundleBuildState = &RequireBuildState(entry.data->name);
    // -1 stands for "no priority given" and is replaced by the one in the bundle list; a URL that
    // is no bundle gets 0 instead.
    if (request.priority == -1) request.priority = entry.data->priority;
  } else if (request.priority == -1) {
    request.priority = 0;
  }
  addRequestToWaitingList(std::move(request));
}

void DownloadManager::addRequestToWaitingList(WWWRequest request) {
  // Tested again although download() did so already, because ancestors have been admitted to the
  // waiting list in between.
  if (succeedRequest.contains(request.url) || isInWaitingList(request.url)) return;
  Admit(std::move(request));
}

// --- Readiness -----------------------------------------------------------------
//
// A waiting bundle request is ready once every ancestor of its chain is in
// succeedRequest. Each bundle keeps that as `chainFinished`: true from the
// start for a bundle without a listed parent, and true for a child once its
// parent has finished with `chainFinished` set. So a finish flips the flag of
// its children only (and of their finished children, in turn), a request is
// ready at admission when its bundle's flag is set or later when it flips,
// and a frame starts requests straight from `readyRequests_`. Forgetting a
// finished URL (DisposeWWW) clears the flags below it again, walking only
// that subtree.

void DownloadManager::LinkChildren() {
  for (BundleEntry& entry : bundleEntries_) {
    const auto parent =
        entry.data->parent.empty() ? bundleDict.end() : bundleDict.find(entry.data->parent);
    // A parent that is not in the list makes its child a root as well; otherwise the child would
    // wait for a bundle that can never finish. Bundles in a loop are no roots and keep
    // chainFinished false.
    entry.root = parent == bundleDict.end();
    entry.chainFinished = entry.root;
    if (!entry.root) parent->second->children.push_back(&entry);
  }
}

void DownloadManager::Admit(WWWRequest&& request) {
  request.admission = nextAdmission_++;
  // The suffix is matched without regard to case, so "ui.ASSETBUNDLE" finds the bundle "ui" yet is
  // filed under another URL. Readiness and GetWWW look ancestors up by BundleUrl, so only a
  // request filed there may count for the bundle's children.
  request.filedUnderBundleUrl =
      request.bundleData != nullptr && request.url == BundleUrl(EntryOf(*request.bundleData));
  Track(request, kWaiting, true);
  // Everything that reads the request comes before the move into the list; afterwards its contents
  // are gone.
  const bool ready = request.bundleData == nullptr || EntryOf(*request.bundleData).chainFinished;
  const auto waiting = waitingRequests.Insert(std::move(request));
  if (ready) MarkReady(waiting);
}

void DownloadManager::MarkReady(internal::WaitingList::iterator waiting) {
  // Negating the priority puts larger ones first: 5 becomes -5 and sorts before 0. Equal
  // priorities go by admission, earliest first. The widening to 64 bits comes before the minus
  // sign because the negation of the lowest 32-bit value does not fit into 32 bits.
  readyRequests_.emplace(ReadyKey{-std::int64_t{waiting->priority}, waiting->admission}, waiting);
}

void DownloadManager::OnFinished(const WWWRequest& request) {
  if (request.bundleData == nullptr) return;
  const BundleEntry& entry = EntryOf(*request.bundleData);
  // A bundle can finish while its flag is clear, for instance when an ancestor was disposed of
  // during its download. Its children then stay unready until the ancestor finishes again and
  // SettleFrom passes through this bundle.
  if (entry.chainFinished && request.filedUnderBundleUrl) SettleFrom(entry, true);
}

// `finished` has finished with its whole chain: its children's chains are
// finished now, and so on down through children that had finished already.
void DownloadManager::SettleFrom(const BundleEntry& finished, bool markReady) {
  // An explicit stack replaces recursion, so a long chain does not deepen the call stack. The
  // vector is a member to reuse its memory, and assign() drops whatever an earlier walk left.
  settleScratch_.assign(1, &finished);
  while (!settleScratch_.empty()) {
    const BundleEntry* parent = settleScratch_.back();
    settleScratch_.pop_back();
    for (const BundleEntry* child : parent->children) {
      if (child->chainFinished) continue;
      child->chainFinished = true;
      const std::string& url = BundleUrl(*child);
      // The `where` bit spares a list lookup for children that are not waiting at all.
      if (markReady && (child->where & kWaiting) != 0) {
        const auto waiting = waitingRequests.Find(url);
        if (waiting != waitingRequests.end() && waiting->bundleData == child->data)
          MarkReady(waiting);
      }
      // Only a child that has finished itself passes the news on. With a, b and c in a chain, a
      // finishing makes b ready; c follows at once if b had finished earlier, otherwise when b
      // does.
      if (succeedRequest.contains(url)) settleScratch_.push_back(child);
    }
  }
}

// `forgotten` no longer counts as finished: the chains below it are unfinished
// again. A set flag implies its parent's is set, so the walk stops at the
// first cleared one.
void DownloadManager::UnsettleFrom(const BundleEntry& forgotten) {
  // With this flag clear no flag below it can be set, so there is nothing to undo.
  if (!forgotten.chainFinished) return;
  settleScratch_.assign(1, &forgotten);
  while (!settleScratch_.empty()) {
    const BundleEntry* parent = settleScratch_.back();
    settleScratch_.pop_back();
    for (const BundleEntry* child : parent->children) {
      if (!child->chainFinished) continue;
      child->chainFinished = false;
      if ((child->where & kWaiting) != 0) {
        const auto waiting = waitingRequests.Find(BundleUrl(*child));
        // The request leaves the ready map but stays in the waiting list, and SettleFrom makes it
        // ready again later.
        if (waiting != waitingRequests.end())
          readyRequests_.erase(ReadyKey{-std::int64_t{waiting->priority}, waiting->admission});
      }
      settleScratch_.push_back(child);
    }
  }
}

WWWRequest DownloadManager::TakeWaiting(internal::WaitingList::iterator waiting) {
  // The key is built from the request's priority and admission, so it is erased while the request
  // is still in the list. For a request that was not ready this erases nothing. The iterator is
  // passed by value, which lets StartWaitingRequests hand in the one stored in the map entry that
  // disappears here.
  readyRequests_.erase(ReadyKey{-std::int64_t{waiting->priority}, waiting->admission});
  Track(*waiting, kWaiting, false);
  return waitingRequests.Extract(waiting);
}

bool DownloadManager::isInWaitingList(std::string_view url) const {
  return waitingRequests.Contains(url);
}

bool DownloadManager::isDownloadingWWW(std::string_view url) const {
  return isInWaitingList(url) || processingRequest.contains(url);
}

bool DownloadManager::isInBeforeInitList(std::string_view url) const {
  return requestedBeforeInit.Contains(url);
}

// Ends only what is waiting or running; results already filed stay, which is the difference
// between StopDownload and DisposeWWW. The text must come from CanonicalUrl, as no other spelling
// matches the keys.
void DownloadManager::WithdrawConfigured(const std::string& canonicalUrl) {
  const auto waiting = waitingRequests.Find(canonicalUrl);
  if (waiting != waitingRequests.end()) TakeWaiting(waiting);
  const auto running = processingRequest.find(canonicalUrl);
  if (running != processingRequest.end()) {
    running->second.www->Dispose();
    Track(running->second, kRunning, false);
    processingRequest.erase(running);
  }
}

void DownloadManager::StopDownload(std::string_view url) {
  if (!ConfigLoaded()) {
    const auto parked = requestedBeforeInit.Find(url);
    if (parked != requestedBeforeInit.end()) requestedBeforeInit.Extract(parked);
    return;
  }
  if (const std::optional<std::string> canonical = CanonicalUrl(url))
    WithdrawConfigured(*canonical);
}

void DownloadManager::DisposeWWW(std::string_view url) {
  if (!ConfigLoaded()) {
    StopDownload(url);
    return;
  }
  const std::optional<std::string> canonical = CanonicalUrl(url);
  if (!canonical) return;
  WithdrawConfigured(*canonical);
  // One URL can be in both maps: a failed download may be requested again and succeed, and the old
  // failure stays filed.
  for (auto* filed : {&succeedRequest, &failedRequest}) {
    const auto found = filed->find(*canonical);
    if (found == filed->end()) continue;
    // Moved out before the erase, because the record is still needed below to clear the flags that
    // depended on it.
    WWWRequest forgotten = std::move(found->second);
    filed->erase(found);
    forgotten.www->Dispose();
    if (filed != &succeedRequest) continue;
    Track(forgotten, kFinished, false);
    // Requests that counted on it having finished wait for it again.
    if (forgotten.bundleData != nullptr && forgotten.filedUnderBundleUrl)
      UnsettleFrom(EntryOf(*forgotten.bundleData));
  }
}

void DownloadManager::StopAll() {
  requestedBeforeInit.Clear();
  // The marks have to be taken back before the list is emptied. download() skips an ancestor whose
  // `where` is not 0, so a stale mark would keep it from being queued again and its children would
  // wait for it.
  for (const WWWRequest& request : waitingRequests) Track(request, kWaiting, false);
  waitingRequests.Clear();
  readyRequests_.clear();
  for (auto& [url, request] : processingRequest) {
    request.www->Dispose();
    Track(request, kRunning, false);
  }
  processingRequest.clear();
}

// --- Queries -------------------------------------------------------------------

bool DownloadManager::IsUrlRequested(std::string_view url) {
  if (!ConfigLoaded()) return isInBeforeInitList(url);
  const std::optional<std::string> canonical = CanonicalUrl(url);
  // Failed downloads count as requested too, although download() would accept such a URL again.
  return canonical && (isDownloadingWWW(*canonical) || succeedRequest.contains(*canonical) ||
                       failedRequest.contains(*canonical));
}

bool DownloadManager::IsLoaded(std::string_view url) {
  if (!ConfigLoaded()) return false;
  const std::optional<std::string> canonical = CanonicalUrl(url);
  // True once the download has ended either way. GetWWW and GetError tell success from failure.
  return canonical && (succeedRequest.contains(*canonical) || failedRequest.contains(*canonical));
}

// The handle still belongs to the filed record, so the pointer is good only until DisposeWWW
// removes it. A URL that failed or has not finished gives null.
Engine::IDownloadHandle* DownloadManager::GetWWW(std::string_view url) {
  if (!ConfigLoaded()) return nullptr;
  const std::optional<std::string> canonical = CanonicalUrl(url);
  if (!canonical) return nullptr;
  const auto finished = succeedRequest.find(*canonical);
  if (finished == succeedRequest.end()) return nullptr;
  // The filed record knows its bundle whatever spelling the caller used.
  if (isBundleUrl(*canonical) && finished->second.bundleData != nullptr)
    prepareDependBundles(EntryOf(*finished->second.bundleData));
  return finished->second.www.get();
}

std::optional<std::string> DownloadManager::GetError(std::string_view url) {
  if (!ConfigLoaded()) return std::nullopt;
  const std::optional<std::string> canonical = CanonicalUrl(url);
  if (!canonical) return std::nullopt;
  const auto failed = failedRequest.find(*canonical);
  if (failed == failedRequest.end()) return std::nullopt;
  return failed->second.www->Error();
}

// --- Frame step ----------------------------------------------------------------

void DownloadManager::OnFrame() {
  // Both steps below dereference the settings without a check of their own.
  if (!ConfigLoaded()) return;
  // Results come first: they free places and make children ready, so those children can start in
  // the same frame.
  if (!processingRequest.empty()) CollectResults();
  StartWaitingRequests();
}

void DownloadManager::CollectResults() {
  const BMConfiger& settings = *bmConfiger;
  finishedScratch_.clear();
  failedScratch_.clear();
  // Noted first and moved afterwards, so the walk never sees the map change.
  for (auto it = processingRequest.begin(); it != processingRequest.end(); ++it) {
    WWWRequest& request = it->second;
    const std::string& error = request.www->Error();
    if (!error.empty()) {
      // With downloadRetryTime 2, an error at triedTimes 1 or 2 starts the download again (0 < 2,
      // 1 < 2), and at 3 the request is given up (2 < 2 is false). A retried request stays in
      // processingRequest and keeps its place under the thread limit.
      if (request.triedTimes - 1 < settings.downloadRetryTime) {
        request.CreatWWW(settings);
      } else {
        failedScratch_.push_back(it);
        Platform::Log::Error("Download " + request.url + " failed for " +
                             std::to_string(request.triedTimes) + " times.\nError: " + error);
      }
    } else if (request.www->IsDone()) {
      finishedScratch_.push_back(it);
    }
  }
  filedScratch_.clear();
  for (const auto it : finishedScratch_) {
    // Moving the map node leaves the record at its address, so the pointers gathered in
    // filedScratch_ stay valid, and the other noted iterators are not disturbed by the extraction.
    const auto inserted = succeedRequest.insert(processingRequest.extract(it));
    Track(inserted.position->second, kRunning, false);
    Track(inserted.position->second, kFinished, true);
    filedScratch_.emplace_back(&inserted.position->second, true);
    // Called once the record is in succeedRequest, where SettleFrom looks for finished bundles.
    // Failures below do not call it, so children of a failed bundle are not released.
    OnFinished(inserted.position->second);
  }
  for (const auto it : failedScratch_) {
    auto node = processingRequest.extract(it);
    Track(node.mapped(), kRunning, false);
    // An older failed record of the URL stays; this one is dropped.
    if (failedRequest.contains(node.key())) {
      // Kept until the listener has been told, since the listener gets a reference to the record.
      droppedScratch_.push_back(std::move(node));
    } else {
      filedScratch_.emplace_back(&failedRequest.insert(std::move(node)).position->second, false);
    }
  }
  // The listener runs after every record of this frame has been filed, so a query made from it
  // sees the outcome of the whole batch.
  if (filedListener_) {
    for (const auto& [request, succeeded] : filedScratch_) filedListener_(*request, succeeded);
    for (const auto& node : droppedScratch_) filedListener_(node.mapped(), false);
  }
  droppedScratch_.clear();
}

void DownloadManager::StartWaitingRequests() {
  const BMConfiger& settings = *bmConfiger;
  // Compared as signed numbers: a limit of 0 or below starts nothing, whereas a negative one
  // turned into an unsigned size would lift the limit.
  const auto limit = static_cast<std::int64_t>(settings.downloadThreadsCount);
  // The ready requests in list order: the same ones, in the same order, as a
  // walk of the whole list testing each for readiness would start.
  while (!readyRequests_.empty() && static_cast<std::int64_t>(processingRequest.size()) < limit) {
    WWWRequest request = TakeWaiting(readyRequests_.begin()->second);
    request.CreatWWW(settings);
    Track(request, kRunning, true);
    // Copied out first, because the request that holds the URL is moved into the map in the same
    // call.
    std::string key = request.url;
    processingRequest.try_emplace(std::move(key), std::move(request));
  }
}

// --- Wait routines -------------------------------------------------------------

Engine::Routine DownloadManager::WaitDownload(std::string url) {
  // Here the steps run as a routine of the manager and the caller waits for that one; with an
  // explicit priority the caller runs the steps itself.
  return WaitDownloadOnManager(Engine::ComponentRef<DownloadManager>(this), std::move(url));
}

Engine::Routine DownloadManager::WaitDownload(std::string url, std::int32_t priority) {
  return WaitDownloadSteps(Engine::ComponentRef<DownloadManager>(this), std::move(url), priority);
}

// The arguments are taken by value because a coroutine goes on after its caller's statement has
// ended, when references to temporaries would dangle.
Engine::Routine DownloadManager::WaitDownloadOnManager(Engine::ComponentRef<DownloadManager> self,
                                                       std::string url) {
  DownloadManager* manager = self.Get();
  if (manager == nullptr) co_return;
  const Engine::RoutineHandle steps =
      manager->StartRoutine(WaitDownloadSteps(self, std::move(url), -1));
  co_await steps;
}

// Each step looks the manager up again: a routine started on another
// component may outlive it, and then simply ends.
Engine::Routine DownloadManager::WaitDownloadSteps(Engine::ComponentRef<DownloadManager> self,
                                                   std::string url, std::int32_t priority) {
  for (DownloadManager* manager = self.Get(); !manager || !manager->ConfigLoaded();
       manager = self.Get()) {
    if (manager == nullptr) co_return;
    co_await Engine::NextFrame();
  }
  // Declared outside the block because the wait below needs it. The reference to the manager stays
  // inside, so that it is not carried across a suspension during which the manager may go away.
  std::string canonical;
  {
    DownloadManager& manager = *self;
    std::optional<std::string> formatted = manager.CanonicalUrl(url);
    if (!formatted) {
      Platform::Log::Error("Cannot download [" + url +
                           "]. It is not a valid URL, even with its special characters encoded.");
      co_return;
    }
    WWWRequest request;
    request.requestString = url;
    request.url = *formatted;
    request.priority = priority;
    canonical = std::move(*formatted);
    manager.download(std::move(request));
  }
  // Ends when the URL is neither waiting nor running: after success, failure or a stop, and at
  // once if download() refused it. The caller has to ask IsLoaded or GetError for the outcome.
  for (DownloadManager* manager = self.Get(); manager && manager->isDownloadingWWW(canonical);
       manager = self.Get()) {
    co_await Engine::NextFrame();
  }
}

// --- Progress and local bundles -------------------------------------------------

float DownloadManager::ProgressOfBundles(std::span<const std::string> bundlefiles) {
  if (!ConfigLoaded()) return 0;
  const std::string ending = "." + bmConfiger->bundleSuffix;

  // Every bundle once: its ancestors first, then itself. A chain holds the
  // chain of each of its members, so the walk stops at the first ancestor
  // seen already (nearest first) and adds the rest farthest first: the same
  // order as adding every ancestor, in time linear in the names added.
  std::vector<std::string_view> names;
  std::unordered_set<std::string_view> seen;
  const auto add = [&](std::string_view name) {
    if (seen.insert(name).second) names.push_back(name);
  };
  const auto addChain = [&](const std::vector<const BundleEntry*>& chain) {
    std::size_t unseen = chain.size();
    while (unseen > 0 && !seen.contains(chain[unseen - 1]->data->name)) --unseen;
    // If the chain is a, b, c and a and b were added earlier, `unseen` stops at 2 and only c is
    // added.
    for (std::size_t i = unseen; i < chain.size(); ++i) add(chain[i]->data->name);
  };
  for (const std::string& file : bundlefiles) {
    if (!Platform::Text::EndsWithIgnoreCase(file, ending)) {
      Platform::Log::Warning("ProgressOfBundles only accept bundle files. " + file +
                             " is not a bundle file.");
      continue;
    }
    const std::string_view name = FileNameWithoutExtension(file);
    // Can be dereferenced because ConfigLoaded was checked above, the one case in which
    // getDependList returns nothing.
    addChain(*getDependList(name)->ancestors);
    add(name);
  }

  std::int64_t total = 0;
  std::int64_t done = 0;
  for (const std::string_view name : names) {
    const auto state = buildStatesDict.find(name);
    if (state == buildStatesDict.end()) {
      Platform::Log::Error("Cannot get progress of [" + std::string(name) +
                           "]. It's not such bundle in bundle build states list.");
      // A name without a build state has no size, so it counts neither in the total nor in the
      // part done.
      continue;
    }
    // A size left at its default of -1 weighs nothing rather than pulling
    // the total down (which could lift the result above 1).
    const std::int64_t size = std::max<std::int64_t>(state->second->size, 0);
    total += size;
    const auto entry = bundleDict.find(name);
    std::string unlisted;  // the URL of a name the bundle list lacks
    if (entry == bundleDict.end()) {
      const std::string request = BundleRequestString(name);
      unlisted = CanonicalUrl(request).value_or(request);
    }
    const std::string& url = entry != bundleDict.end() ? BundleUrl(*entry->second) : unlisted;
    if (const auto running = processingRequest.find(url); running != processingRequest.end()) {
      // Progress is weighted by size: with a finished bundle of 500 and one of 1000 at half, done
      // is 500 + 500 of 1500, about 0.67. Waiting and failed bundles add to the total only.
      done += static_cast<std::int64_t>(running->second.www->Progress() * static_cast<float>(size));
    } else if (succeedRequest.contains(url)) {
      done += size;
    }
  }
  // The total is 0 when no name was usable or every size was 0 or below; the test avoids dividing
  // by it.
  return total == 0 ? 0.0f : static_cast<float>(done) / static_cast<float>(total);
}

DownloadPlan DownloadManager::PlanDownload(std::span<const std::string> bundleNames) const {
  DownloadPlan plan;
  if (!ConfigLoaded()) return plan;
  std::unordered_set<const BundleEntry*> planned;
  const auto add = [&](const BundleEntry& entry) {
    // An ancestor shared by several of the names is planned, and its bytes counted, only once.
    if (!planned.insert(&entry).second) return;
    PlannedBundle bundle;
    bundle.name = entry.data->name;
    // Throws for a bundle without a build state, so the loop below looks through the whole chain
    // before it adds anything.
    const BundleBuildState& state = RequireBuildState(entry.data->name);
    bundle.size = state.size;
    // The same key the download would use (WWWRequest::CreatWWW).
    if (bmConfiger->useCache) {
      bundle.cache = Engine::Downloads::QueryCache(
          BundleUrl(entry), static_cast<std::uint32_t>(state.version), state.crc);
    }
    const std::int64_t size = std::max<std::int64_t>(state.size, 0);
    switch (bundle.cache.state) {
      case Engine::CacheStatus::State::kComplete:
        bundle.bytesToDownload = 0;
        break;
      case Engine::CacheStatus::State::kPartial:
        // Of 1000 bytes with 400 in the cache, 600 remain. Should the cache hold more than the
        // stated size, the result is 0, not a negative number.
        bundle.bytesToDownload =
            std::max<std::int64_t>(size - static_cast<std::int64_t>(bundle.cache.bytes), 0);
        break;
      case Engine::CacheStatus::State::kNone:
        bundle.bytesToDownload = size;
        break;
    }
    plan.bytesToDownload += bundle.bytesToDownload;
    plan.bundles.push_back(std::move(bundle));
  };
  for (const std::string& name : bundleNames) {
    const auto found = bundleDict.find(name);
    if (found == bundleDict.end()) {
      plan.problems.push_back({name, "not in the bundle list"});
      continue;
    }
    const BundleEntry& entry = *found->second;
    const ParentChain chain = ChainOf(entry);
    if (chain.cyclic) {
      plan.problems.push_back({name, "its parent links loop"});
      continue;
    }
    // Holds the first name found without a build state, the bundle itself before its ancestors.
    // One gap leaves out the whole request, so the plan never lists ancestors for a bundle it
    // rejects.
    const std::string* unstated = buildStatesDict.contains(name) ? nullptr : &entry.data->name;
    for (const BundleEntry* ancestor : *chain.ancestors) {
      if (unstated == nullptr && !buildStatesDict.contains(ancestor->data->name))
        unstated = &ancestor->data->name;
    }
    if (unstated != nullptr) {
      plan.problems.push_back({name, "no build state for " + *unstated});
      continue;
    }
    // Ancestors go in before the bundle, which matches the order the downloads have to finish in.
    for (const BundleEntry* ancestor : *chain.ancestors) add(*ancestor);
    add(entry);
  }
  return plan;
}

bool DownloadManager::HasAssetBundle(std::string_view bundleName) const {
  return bundleDict.contains(bundleName);
}

// Reads the file straight from the download root and does not look at the request maps, so it
// takes no notice of finished or running downloads. Null covers a name that is refused, settings
// not yet read and a file that does not load.
std::shared_ptr<Engine::AssetBundle> DownloadManager::LoadAssetBundle(std::string_view bundleName) {
  const std::optional<std::string> path = FormatPath(bundleName);
  if (!path) return nullptr;
  return LoadAssetBundleImmediate(*path);
}

}  // namespace Client
