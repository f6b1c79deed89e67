#include "app/build_ledger_file.h"

#include <boost/describe.hpp>

#include <optional>
#include <stdexcept>

#include "clientcore/platform/files.h"
#include "clientcore/platform/json_mapper.h"

namespace App {
namespace {

// The stored form of one ledger entry (AssetBundleState's fields).
struct StoredState {
  std::optional<std::string> bundleName;
  std::int64_t size = 0;
  std::optional<std::string> md5;
  std::int64_t compressedSize = 0;
};
BOOST_DESCRIBE_STRUCT(StoredState, (), (bundleName, size, md5, compressedSize))

struct StoredLedger {
  std::int32_t mainVersion = 1;
  std::int32_t subVersion = 0;
  std::int32_t dataVersion = 0;
  std::int64_t lastBuildTimeUtc = 0;
  std::vector<StoredState> buildStates;
};
BOOST_DESCRIBE_STRUCT(StoredLedger, (),
                      (mainVersion, subVersion, dataVersion, lastBuildTimeUtc, buildStates))

}  // namespace

Client::BundleBuildStates ReadBuildLedger(const std::filesystem::path& file) {
  Client::BundleBuildStates ledger;
  const std::optional<std::string> text = Platform::Files::ReadText(file);
  if (!text) return ledger;
  StoredLedger stored;
  try {
    stored = Platform::Json::FromJson<StoredLedger>(*text);
  } catch (const std::exception& error) {
    throw std::runtime_error(file.string() + ": " + error.what());
  }
  ledger.mainVersion = stored.mainVersion;
  ledger.subVersion = stored.subVersion;
  ledger.dataVersion = stored.dataVersion;
  ledger.lastBuildTimeUtc = stored.lastBuildTimeUtc;
  for (auto& s : stored.buildStates)
    ledger.buildStates.emplace_back(std::move(s.bundleName), s.size, std::move(s.md5),
                                    s.compressedSize);
  ledger.Init();
  return ledger;
}

std::string BuildLedgerToJson(const Client::BundleBuildStates& ledger) {
  StoredLedger stored{
      ledger.mainVersion, ledger.subVersion, ledger.dataVersion, ledger.lastBuildTimeUtc, {}};
  for (const auto& s : ledger.buildStates)
    stored.buildStates.push_back({s.bundleName, s.size, s.md5, s.compressedSize});
  return Platform::Json::ToJson(stored);
}

}  // namespace App
