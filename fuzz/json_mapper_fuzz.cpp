// Fuzzes the JSON mapper on the bundle configuration records, the texts a
// client reads from downloaded bundles and its resources.
//
// Each input is read as every record. Malformed text and wrong member types
// must raise FormatException and nothing else; a text that reads must write
// back to text that reads again to the same record (the mapper's round trip).
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "clientcore/bundles/bm_configer.h"
#include "clientcore/bundles/bm_urls.h"
#include "clientcore/bundles/bundle_build_state.h"
#include "clientcore/bundles/bundle_data_state.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/json_mapper.h"
#include "fuzz/fuzz_support.h"

namespace {

template <class T>
void CheckRecord(std::string_view text) {
  T record;
  try {
    record = Platform::Json::FromJson<T>(text);
  } catch (const Platform::FormatException&) {
    return;
  }
  const std::string written = Platform::Json::ToJson(record);
  T again;
  try {
    again = Platform::Json::FromJson<T>(written);
  } catch (const Platform::FormatException& error) {
    Fuzz::Fail(__FILE__, __LINE__, "written text reads back", written + " -> " + error.what());
  }
  FUZZ_CHECK_MSG(Platform::Json::ToJson(again) == written, written);
  if constexpr (std::equality_comparable<T>) FUZZ_CHECK_MSG(again == record, written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Fuzz::SilenceLog();
  const std::string_view text = Fuzz::AsText(data, size);
  CheckRecord<Client::BundleDataState>(text);
  CheckRecord<std::vector<Client::BundleBuildState>>(text);
  CheckRecord<Client::BMConfiger>(text);
  CheckRecord<Client::BMUrls>(text);
  return 0;
}
