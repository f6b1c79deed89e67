/*
 * Plays back downloads from a script instead of a network. Each download creates one state object
 * shared by the handle given to the caller, the ScriptedTransfer view used to steer it, and the
 * backend's own list. Commands from the view and the steps of a plan take effect only in Pump,
 * which advances transfers in the order they were started, so callers see progress and completion
 * change at defined moments. A transfer with neither a plan nor commands stays running until it is
 * disposed.
 */
#include "clientcore/platform/engine/scripted_download_backend.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <variant>

#include "clientcore/platform/engine/asset_bundle.h"

namespace Engine {

namespace internal {

// A transfer runs until it is done or disposed, and neither flag is ever cleared. An empty error
// on a done transfer means success, and bytes is set only by a successful finish.
struct ScriptedState {
  struct SetProgress {
    float progress;
  };
  struct Finish {
    std::vector<std::uint8_t> bytes;
  };
  struct Fail {
    std::string error;
  };
  using Change = std::variant<SetProgress, Finish, Fail>;

  std::string url;
  DownloadOptions options;
  std::size_t serial = 0;

  float progress = 0;
  bool done = false;
  bool disposed = false;
  std::string error;
  AssetBundle::SharedBytes bytes;  // shared with the bundle loaded from them
  bool bundleRequested = false;
  std::shared_ptr<AssetBundle> bundle;

  // Commands wait here until the next pump, which applies them in the order they were issued.
  std::vector<Change> changes;
  std::optional<ScriptedPlan> plan;
  int pumpsSeen = 0;

  bool Running() const { return !done && !disposed; }

  // Call only while Running: it does not check for itself, and applying a second end would
  // overwrite the first result.
  void Apply(Change& change) {
    if (auto* set = std::get_if<SetProgress>(&change)) {
      progress = std::clamp(set->progress, 0.0f, 1.0f);
    } else if (auto* finish = std::get_if<Finish>(&change)) {
      bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(finish->bytes));
      progress = 1;
      done = true;
    } else {
      error = std::get<Fail>(change).error;
      if (error.empty()) error = "Scripted failure.";  // an empty error would read as success
      done = true;
    }
  }

  // Applies queued commands first, then one step of the plan if the transfer is still running. A
  // plan therefore overwrites progress set by a command in the same pump, while a queued Finish or
  // Fail ends the transfer before the plan gets its turn.
  void Advance() {
    for (Change& change : changes) {
      // Checked for each change because an earlier one may end the transfer: after Finish, a
      // queued Fail is skipped and then dropped by the clear below.
      if (Running()) Apply(change);
    }
    changes.clear();
    if (!Running() || !plan) return;
    // Zero or negative frame counts become 1, which ends the transfer on its first pump and keeps
    // the division below valid.
    int frames = std::max(plan->frames, 1);
    // With 4 frames, pumps 1 to 3 report 0.25, 0.5 and 0.75, and pump 4 falls through to the end
    // of the plan.
    if (++pumpsSeen < frames) {
      progress = static_cast<float>(pumpsSeen) / static_cast<float>(frames);
      return;
    }
    // Moving the bytes out of the plan is fine because applying the end sets done, and a done
    // transfer never reaches its plan again.
    Change end =
        plan->error.empty() ? Change(Finish{std::move(plan->bytes)}) : Change(Fail{plan->error});
    Apply(end);
  }

  // Releases the payload but leaves url, progress, done and error, so a ScriptedTransfer can still
  // be inspected after the caller has dropped its handle.
  void Dispose() {
    disposed = true;
    changes.clear();
    bytes.reset();
    bundle.reset();
  }
};

}  // namespace internal

namespace {

// Bytes returns a reference, so the no-data answer needs an object that lives as long as the
// program.
const std::vector<std::uint8_t> kNoBytes;

class ScriptedHandle final : public IDownloadHandle {
 public:
  explicit ScriptedHandle(std::shared_ptr<internal::ScriptedState> state)
      : state_(std::move(state)) {}
  // Dropping the handle cancels a running transfer. The state itself lives on in the backend's
  // list, marked as disposed.
  ~ScriptedHandle() override { Dispose(); }

  const std::string& Url() const override { return state_->url; }
  const std::string& Error() const override { return state_->error; }
  bool IsDone() const override { return state_->done; }
  float Progress() const override { return state_->progress; }

  // The reference points into the shared state; do not use it after Dispose, which gives up this
  // state's share of the bytes.
  const std::vector<std::uint8_t>& Bytes() override {
    return Succeeded() && state_->bytes ? *state_->bytes : kNoBytes;
  }

  std::shared_ptr<AssetBundle> GetAssetBundle() override {
    if (!Succeeded()) return nullptr;
    // A separate flag, not a null check on the bundle, makes this a single attempt: if loading
    // gives null, later calls return null without loading again.
    if (!state_->bundleRequested) {
      state_->bundleRequested = true;
      state_->bundle = AssetBundle::LoadFromShared(state_->bytes);
    }
    return state_->bundle;
  }

  void Dispose() override {
    if (!state_->disposed) state_->Dispose();
  }

 private:
  // Disposal counts as not succeeded, so bytes and bundle become unavailable even if the download
  // had finished before.
  bool Succeeded() const { return state_->done && state_->error.empty() && !state_->disposed; }
  std::shared_ptr<internal::ScriptedState> state_;
};

}  // namespace

const std::string& ScriptedTransfer::Url() const { return state_->url; }
// Tells a cached download from a plain one. Version cannot do that, since it answers 0 both for
// version 0 and for no version at all.
bool ScriptedTransfer::IsCached() const { return state_->options.cacheVersion.has_value(); }
std::uint32_t ScriptedTransfer::Version() const { return state_->options.cacheVersion.value_or(0); }
std::optional<std::uint32_t> ScriptedTransfer::Crc() const { return state_->options.crc; }
bool ScriptedTransfer::ChecksCrc() const {
  return state_->options.checkCrc && state_->options.crc.has_value();
}
std::optional<std::uint64_t> ScriptedTransfer::ExpectedSize() const { return state_->options.size; }
std::size_t ScriptedTransfer::Serial() const { return state_->serial; }
float ScriptedTransfer::Progress() const { return state_->progress; }
bool ScriptedTransfer::IsDone() const { return state_->done; }
const std::string& ScriptedTransfer::Error() const { return state_->error; }
bool ScriptedTransfer::IsDisposed() const { return state_->disposed; }
bool ScriptedTransfer::IsRunning() const { return state_->Running(); }

// Only queued, so Progress keeps its old value until the next Pump. Clamping to 0..1 also happens
// then.
void ScriptedTransfer::SetProgress(float progress) {
  state_->changes.emplace_back(internal::ScriptedState::SetProgress{progress});
}
void ScriptedTransfer::Finish(std::vector<std::uint8_t> bytes) {
  state_->changes.emplace_back(internal::ScriptedState::Finish{std::move(bytes)});
}
void ScriptedTransfer::Fail(std::string error) {
  state_->changes.emplace_back(internal::ScriptedState::Fail{std::move(error)});
}

ScriptedDownloadBackend::ScriptedDownloadBackend() = default;
ScriptedDownloadBackend::~ScriptedDownloadBackend() = default;

std::unique_ptr<IDownloadHandle> ScriptedDownloadBackend::Download(const std::string& url) {
  return Begin(url, {});
}

std::unique_ptr<IDownloadHandle> ScriptedDownloadBackend::DownloadCached(
    const std::string& url, std::uint32_t version, std::optional<std::uint32_t> crc) {
  // The checksum is marked for checking exactly when the caller supplied one.
  return Begin(url, {.cacheVersion = version, .crc = crc, .checkCrc = crc.has_value()});
}

std::unique_ptr<IDownloadHandle> ScriptedDownloadBackend::Begin(const std::string& url,
                                                                const DownloadOptions& options) {
  auto state = std::make_shared<internal::ScriptedState>();
  state->url = url;
  state->options = options;
  // Taken before the push, so it equals the transfer's index in the list: the first gets 0, the
  // second 1.
  state->serial = transfers_.size();
  // The plan is copied into the transfer as it starts, so later SetPlans or SetDefaultPlan calls
  // do not affect transfers already made.
  state->plan = NextPlan(url);
  // Must stay a copy and come before the move below, which empties the local pointer; the backend
  // needs its own share to pump the transfer.
  transfers_.push_back(state);
  return std::make_unique<ScriptedHandle>(std::move(state));
}

CacheStatus ScriptedDownloadBackend::QueryCache(const std::string& url, std::uint32_t version,
                                                std::optional<std::uint32_t> crc) const {
  auto found = cache_.find(CacheKey(url, version, crc));
  // A combination that was never set gets a default-constructed status instead of an error.
  return found == cache_.end() ? CacheStatus{} : found->second;
}

void ScriptedDownloadBackend::SetCacheStatus(const std::string& url, std::uint32_t version,
                                             std::optional<std::uint32_t> crc, CacheStatus status) {
  cache_.insert_or_assign(CacheKey(url, version, crc), status);
}

// Joins the parts with separators so they cannot run together: url "a", version 3 and checksum 7
// give "a", a newline, then "3/7". Without a checksum the key ends at "3", so a status set with a
// checksum is not found by a query without one.
std::string ScriptedDownloadBackend::CacheKey(const std::string& url, std::uint32_t version,
                                              std::optional<std::uint32_t> crc) {
  std::string key = url;
  key += '\n';
  key += std::to_string(version);
  if (crc) key += '/' + std::to_string(*crc);
  return key;
}

std::optional<ScriptedPlan> ScriptedDownloadBackend::NextPlan(const std::string& url) {
  auto it = plans_.find(url);
  if (it == plans_.end() || it->second.plans.empty()) return defaultPlan_;
  PlanList& list = it->second;
  // The last plan repeats once the list is used up. With two plans, successive downloads get index
  // 0, 1, 1 and so on. The subtraction cannot wrap, because an empty list has already returned the
  // default plan.
  std::size_t index = std::min(list.used, list.plans.size() - 1);
  ++list.used;
  return list.plans[index];
}

void ScriptedDownloadBackend::Pump() {
  ++pumps_;
  for (const auto& transfer : transfers_) transfer->Advance();
}

void ScriptedDownloadBackend::SetPlans(std::string url, std::vector<ScriptedPlan> plans) {
  // Replaces the whole entry, including its use counter, so the next download of this url starts
  // at the first new plan.
  plans_.insert_or_assign(std::move(url), PlanList{std::move(plans), 0});
}

void ScriptedDownloadBackend::SetDefaultPlan(std::optional<ScriptedPlan> plan) {
  defaultPlan_ = std::move(plan);
}

std::vector<ScriptedTransfer> ScriptedDownloadBackend::Transfers() const {
  std::vector<ScriptedTransfer> all;
  all.reserve(transfers_.size());
  for (const auto& transfer : transfers_) all.push_back(ScriptedTransfer(transfer));
  return all;
}

ScriptedTransfer ScriptedDownloadBackend::Latest(std::string_view url) const {
  // Searches from the newest transfer back, so a retried url yields its latest attempt. Throwing
  // makes a missing download show up here and not as an empty view.
  for (auto it = transfers_.rbegin(); it != transfers_.rend(); ++it) {
    if ((*it)->url == url) return ScriptedTransfer(*it);
  }
  throw std::out_of_range("No scripted transfer of " + std::string(url) + " was made.");
}

std::size_t ScriptedDownloadBackend::TransferCount(std::string_view url) const {
  return static_cast<std::size_t>(
      std::count_if(transfers_.begin(), transfers_.end(),
                    [&](const auto& transfer) { return transfer->url == url; }));
}

std::vector<std::string> ScriptedDownloadBackend::RunningUrls() const {
  std::vector<std::string> urls;
  for (const auto& transfer : transfers_) {
    if (transfer->Running()) urls.push_back(transfer->url);
  }
  return urls;
}

}  // namespace Engine
