#include "clientcore/bundles/bm_utility.h"

#include <vector>

#include "clientcore/platform/engine/application.h"
#include "clientcore/platform/log.h"

namespace Client {
namespace {

bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The names of every "$(Name)" in `text`, left to right.
std::vector<std::string_view> FindVariables(std::string_view text) {
  std::vector<std::string_view> names;
  for (std::size_t pos = text.find("$("); pos != std::string_view::npos; pos = text.find("$(", pos)) {
    std::size_t end = pos + 2;
    while (end < text.size() && IsWordChar(text[end])) ++end;
    if (end > pos + 2 && end < text.size() && text[end] == ')') {
      names.push_back(text.substr(pos + 2, end - pos - 2));
      pos = end + 1;
    } else {
      pos += 1;
    }
  }
  return names;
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
  for (std::string_view name : FindVariables(origPath)) {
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
