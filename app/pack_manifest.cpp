#include "app/pack_manifest.h"

#include <boost/describe.hpp>

#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "clientcore/platform/files.h"
#include "clientcore/platform/json_mapper.h"

namespace App {

BOOST_DESCRIBE_STRUCT(ManifestBundle, (), (name, parent, priority))
BOOST_DESCRIBE_STRUCT(PackManifest, (), (suffix, threads, retries, useCache, useCRC, bundles))

namespace {

void CheckNames(const PackManifest& manifest) {
  if (manifest.bundles.empty()) throw std::runtime_error("bundles.json lists no bundles");
  if (!IsPlainBundleName(manifest.suffix))
    throw std::runtime_error("suffix \"" + manifest.suffix + "\" is not a plain file-name suffix");
  std::unordered_set<std::string> seen;
  for (const auto& bundle : manifest.bundles) {
    if (!IsPlainBundleName(bundle.name))
      throw std::runtime_error("bundle name \"" + bundle.name + "\" is not a plain relative name");
    if (bundle.name + "." + manifest.suffix == "BM.data")
      throw std::runtime_error("bundle name \"" + bundle.name + "\" collides with BM.data");
    if (!seen.insert(bundle.name).second)
      throw std::runtime_error("bundle \"" + bundle.name + "\" is listed twice");
  }
  for (const auto& bundle : manifest.bundles) {
    if (!bundle.parent.empty() && !seen.contains(bundle.parent))
      throw std::runtime_error("bundle \"" + bundle.name + "\" has parent \"" + bundle.parent +
                               "\", which is not in the list");
  }
}

// Walks each parent chain; a chain longer than the list must revisit a bundle.
void CheckCycles(const PackManifest& manifest) {
  std::unordered_map<std::string, std::string> parentOf;
  for (const auto& bundle : manifest.bundles) parentOf[bundle.name] = bundle.parent;
  for (const auto& bundle : manifest.bundles) {
    std::string chain = bundle.name;
    std::unordered_set<std::string> visited{bundle.name};
    for (std::string at = parentOf[bundle.name]; !at.empty(); at = parentOf[at]) {
      chain += " -> " + at;
      if (!visited.insert(at).second) throw std::runtime_error("parent cycle: " + chain);
    }
  }
}

void CheckFolders(const PackManifest& manifest, const std::filesystem::path& assetsFolder) {
  for (const auto& bundle : manifest.bundles) {
    if (!std::filesystem::is_directory(assetsFolder / bundle.name))
      throw std::runtime_error("bundle \"" + bundle.name + "\" has no folder " +
                               (assetsFolder / bundle.name).string());
  }
}

}  // namespace

bool IsPlainBundleName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name.front() == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

PackManifest ReadPackManifest(const std::filesystem::path& assetsFolder) {
  if (!std::filesystem::is_directory(assetsFolder))
    throw std::runtime_error("assets folder " + assetsFolder.string() + " does not exist");
  std::filesystem::path file = assetsFolder / "bundles.json";
  PackManifest manifest;
  try {
    const std::optional<std::string> text = Platform::Files::ReadText(file);
    if (!text) throw std::runtime_error("cannot read it");
    manifest = Platform::Json::FromJson<PackManifest>(*text);
  } catch (const std::exception& error) {
    throw std::runtime_error(file.string() + ": " + error.what());
  }
  CheckNames(manifest);
  CheckCycles(manifest);
  CheckFolders(manifest, assetsFolder);
  return manifest;
}

}  // namespace App
