#include "clientcore/bundles/bm_utility.h"

#include "clientcore/platform/engine/application.h"
#include "clientcore/platform/log.h"
#include "clientcore/platform/regex.h"

namespace Client {
namespace {

// A path variable: "$(" + one or more word characters + ")".
const Platform::Regex& PathVariable() {
  static const Platform::Regex pattern(R"(\$\((\w+)\))");
  return pattern;
}

void ReplaceAll(std::string& text, std::string_view token, std::string_view value) {
  for (std::size_t pos = text.find(token); pos != std::string::npos;
       pos = text.find(token, pos + value.size())) {
    text.replace(pos, token.size(), value);
  }
}

}  // namespace

std::string BMUtility::InterpretPath(std::string_view origPath, BuildPlatform platform) {
  std::string result(origPath);
  // Every match is taken from the unchanged input before anything is replaced.
  for (const Platform::RegexMatch& match : PathVariable().Matches(origPath)) {
    const std::string_view name = match.Group(1);
    const std::string token = "$(" + std::string(name) + ")";
    ReplaceAll(result, token, EnvVarToString(name, platform));
  }
  return result;
}

std::string BMUtility::EnvVarToString(std::string_view varString, BuildPlatform platform) {
  if (varString == "DataPath") return Engine::Application::DataPath();
  if (varString == "PersistentDataPath") return Engine::Application::PersistentDataPath();
  if (varString == "StreamingAssetsPath") return Engine::Application::StreamingAssetsPath();
  if (varString == "Platform") return BuildPlatformName(platform);
  Platform::Log::Error("Cannot solve enviroment var " + std::string(varString));
  return std::string();
}

std::array<std::int32_t, 2> BMUtility::long2doubleInt(std::int64_t a) {
  const auto bits = static_cast<std::uint64_t>(a);
  return {static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)),
          static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32))};
}

std::int64_t BMUtility::doubleInt2long(std::int32_t a1, std::int32_t a2) {
  const std::uint64_t low = static_cast<std::uint32_t>(a1);
  const std::uint64_t high = static_cast<std::uint32_t>(a2);
  return static_cast<std::int64_t>((high << 32) | low);
}

}  // namespace Client
