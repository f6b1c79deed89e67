/*
 * Converts the build ledger between its in-memory form and JSON text. Reading goes from file text
 * to StoredLedger, then field by field into BundleBuildStates, which is indexed last. Writing runs
 * the same mapping backwards and returns the text, leaving it to the caller to store it.
 */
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
// The JSON mapping sees members through this description, so a new field must be added here as
// well as to the struct. The macro has to stay in the struct's own namespace to be found.
BOOST_DESCRIBE_STRUCT(StoredState, (), (bundleName, size, md5, compressedSize))

struct StoredLedger {
  std::int32_t mainVersion = 1;
  std::int32_t subVersion = 0;
  std::int32_t dataVersion = 0;
  std::int64_t lastBuildTimeUtc = 0;
  std::vector<StoredState> buildStates;
  std::map<std::string, std::int32_t> lastVersions;
};
BOOST_DESCRIBE_STRUCT(StoredLedger, (),
                      (mainVersion, subVersion, dataVersion, lastBuildTimeUtc, buildStates,
                       lastVersions))

}  // namespace

BuildLedger ReadBuildLedger(const std::filesystem::path& folder) {
  BuildLedger ledger;
  std::filesystem::path file = folder / kBuildLedgerFile;
  std::optional<std::string> text = Platform::Files::ReadText(file);
  if (!text) {
    // `file` is reassigned along with the text so that later errors name the file that was really
    // read.
    file = folder / kLegacyBuildLedgerFile;
    text = Platform::Files::ReadText(file);
  }
  if (!text) return ledger;
  StoredLedger stored;
  try {
    stored = Platform::Json::FromJson<StoredLedger>(*text);
  } catch (const std::exception& error) {
    throw std::runtime_error(file.string() + ": " + error.what());
  }
  Client::BundleBuildStates& states = ledger.states;
  states.mainVersion = stored.mainVersion;
  states.subVersion = stored.subVersion;
  states.dataVersion = stored.dataVersion;
  states.lastBuildTimeUtc = stored.lastBuildTimeUtc;
  for (auto& s : stored.buildStates)
    states.buildStates.emplace_back(std::move(s.bundleName), s.size, std::move(s.md5),
                                    s.compressedSize);
  try {
    // Runs after the loop because the index has to cover every state just added.
    states.Init();
  } catch (const std::exception& error) {
    throw std::runtime_error(file.string() + ": " + error.what());
  }
  ledger.lastVersions = std::move(stored.lastVersions);
  return ledger;
}

std::string BuildLedgerToJson(const BuildLedger& ledger) {
  const Client::BundleBuildStates& states = ledger.states;
  // Filled by position, so the values must follow the declaration order of StoredLedger; the empty
  // braces stand for buildStates, which the loop fills.
  StoredLedger stored{
      states.mainVersion, states.subVersion, states.dataVersion, states.lastBuildTimeUtc, {},
      ledger.lastVersions};
  for (const auto& s : states.buildStates)
    stored.buildStates.push_back({s.bundleName, s.size, s.md5, s.compressedSize});
  return Platform::Json::ToJson(stored);
}

}  // namespace App
