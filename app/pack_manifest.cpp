/*
 * Turns bundles.json into a PackManifest and throws on input that cannot be packed.
 * ReadPackManifest checks the member names on the parsed document, maps the text to the records,
 * and then checks settings, names, parent links and folders. The order counts: CheckCycles relies
 * on CheckNames having found each parent in the list, and CheckFolders joins only names that
 * IsPlainBundleName accepted to the assets path.
 */
#include "app/pack_manifest.h"

#include <fmt/format.h>
#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <boost/mp11/algorithm.hpp>

#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "app/asset_folder.h"
#include "clientcore/platform/files.h"
#include "clientcore/platform/json_mapper.h"

namespace App {

// CheckMembers takes the allowed member names from these lists, so a field added to a record but
// not here would be refused as unknown.
BOOST_DESCRIBE_STRUCT(ManifestBundle, (), (name, parent, priority))
BOOST_DESCRIBE_STRUCT(PackManifest, (), (suffix, threads, retries, useCache, useCRC, bundles))

namespace {

template <class Record>
bool IsMemberOf(std::string_view name) {
  bool known = false;
  // mp_for_each cannot stop early, so the result is accumulated over the members.
  boost::mp11::mp_for_each<boost::describe::describe_members<Record, boost::describe::mod_public>>(
      [&](auto member) { known = known || name == member.name; });
  return known;
}

// The JSON mapper ignores members it does not know; here a misspelt setting
// must not pass unnoticed, so every member is checked against the records.
void CheckMembers(const boost::json::value& document) {
  // Collected instead of thrown at once, so that one message names all misspelt members.
  std::vector<std::string> unknown;
  const auto* top = document.if_object();
  if (top == nullptr) return;  // the mapper reports the wrong type
  for (const auto& member : *top)
    if (!IsMemberOf<PackManifest>(member.key())) unknown.push_back(QuotedName(member.key()));
  if (const auto* bundles = top->if_contains("bundles"); bundles && bundles->is_array()) {
    const auto& list = bundles->get_array();
    for (std::size_t i = 0; i < list.size(); ++i) {
      const auto* bundle = list[i].if_object();
      if (bundle == nullptr) continue;
      for (const auto& member : *bundle)
        if (!IsMemberOf<ManifestBundle>(member.key()))
          unknown.push_back(fmt::format("{} in bundles[{}]", QuotedName(member.key()), i));
    }
  }
  if (unknown.empty()) return;
  throw std::runtime_error(
      fmt::format("unknown member{} {}", unknown.size() == 1 ? "" : "s", fmt::join(unknown, ", ")));
}

void CheckSettings(const PackManifest& manifest) {
  if (manifest.threads < 1)
    throw std::runtime_error(fmt::format(
        "threads is {}; it must be at least 1 (downloads at a time)", manifest.threads));
  if (manifest.retries < 0)
    throw std::runtime_error(fmt::format(
        "retries is {}; it must be 0 or more (retries after a failure)", manifest.retries));
}

void CheckNames(const PackManifest& manifest) {
  if (manifest.bundles.empty()) throw std::runtime_error("bundles.json lists no bundles");
  // The suffix follows the rule for names, so it comes without a leading dot; Pack puts the dot
  // in.
  if (!IsPlainBundleName(manifest.suffix))
    throw std::runtime_error("suffix " + QuotedName(manifest.suffix) +
                             " is not a plain file-name suffix");
  std::unordered_set<std::string> seen;
  for (const auto& bundle : manifest.bundles) {
    if (!IsPlainBundleName(bundle.name))
      throw std::runtime_error("bundle name " + QuotedName(bundle.name) +
                               " is not a plain relative name");
    // Only a bundle "BM" with the suffix "data" gets here; its file would share the path of the
    // configuration bundle.
    if (bundle.name + "." + manifest.suffix == "BM.data")
      throw std::runtime_error("bundle name " + QuotedName(bundle.name) + " collides with BM.data");
    if (!seen.insert(bundle.name).second)
      throw std::runtime_error("bundle " + QuotedName(bundle.name) + " is listed twice");
  }
  // A second pass, because a parent may be listed after its child and seen must be complete first.
  for (const auto& bundle : manifest.bundles) {
    if (!bundle.parent.empty() && !seen.contains(bundle.parent))
      throw std::runtime_error("bundle " + QuotedName(bundle.name) + " has parent " +
                               QuotedName(bundle.parent) + ", which is not in the list");
  }
}

// Colours every bundle once: a walk up the parent links stops at a bundle
// already known to reach a root, so the whole check is linear in the list.
void CheckCycles(const PackManifest& manifest) {
  // The views point into the manifest's strings, so the manifest must stay unchanged while these
  // maps are in use.
  std::unordered_map<std::string_view, std::string_view> parentOf;
  for (const auto& bundle : manifest.bundles) parentOf[bundle.name] = bundle.parent;
  enum class Mark { kOnWalk, kReachesRoot };
  std::unordered_map<std::string_view, Mark> marks;
  std::vector<std::string_view> walk;
  for (const auto& bundle : manifest.bundles) {
    walk.clear();
    std::string_view at = bundle.name;
    // An empty parent marks a root and ends the walk.
    while (!at.empty()) {
      const auto mark = marks.find(at);
      if (mark != marks.end() && mark->second == Mark::kReachesRoot) break;
      if (mark != marks.end()) {  // on this walk: the links loop through `at`
        std::string chain;
        // Starts at the first visit to `at`, leaving out bundles that merely lead into the loop:
        // for c -> a -> b -> a the message shows "a -> b -> a".
        auto from = std::find(walk.begin(), walk.end(), at);
        for (auto it = from; it != walk.end(); ++it) chain += std::string(*it) + " -> ";
        throw std::runtime_error("parent cycle: " + chain + std::string(at));
      }
      marks[at] = Mark::kOnWalk;
      walk.push_back(at);
      at = parentOf[at];
    }
    // The walk ended at a root or at a bundle known to reach one, so everything on it does too.
    // After a -> b, a walk from b stops at once.
    for (std::string_view done : walk) marks[done] = Mark::kReachesRoot;
  }
}

void CheckFolders(const PackManifest& manifest, const std::filesystem::path& assetsFolder) {
  for (const auto& bundle : manifest.bundles) {
    const std::filesystem::path folder = assetsFolder / bundle.name;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
      throw std::runtime_error("bundle " + QuotedName(bundle.name) + " has no folder " +
                               folder.string());
    // is_directory follows links, so a linked folder passes it and its target has to be checked
    // separately.
    RequireInside(assetsFolder, folder);
  }
}

}  // namespace

bool IsPlainBundleName(std::string_view name) {
  // Refusing a leading dot rules out "." and ".."; the loop below admits no path separator.
  if (name.empty() || name.size() > 128 || name.front() == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::string QuotedName(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    // char may be signed, and bytes from 0x80 up would then be negative and pass for control
    // characters.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      quoted += fmt::format("\\u{:04x}", byte);
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

PackManifest ReadPackManifest(const std::filesystem::path& assetsFolder) {
  std::error_code error;
  if (!std::filesystem::is_directory(assetsFolder, error))
    throw std::runtime_error("assets folder " + assetsFolder.string() + " does not exist");
  std::filesystem::path file = assetsFolder / "bundles.json";
  PackManifest manifest;
  try {
    // symlink_status looks at the link itself, so a dangling link reaches RequireInside too. A
    // missing file skips it and fails as unreadable below.
    if (std::filesystem::exists(std::filesystem::symlink_status(file, error)))
      RequireInside(assetsFolder, file);
    const std::optional<std::string> text = Platform::Files::ReadText(file);
    if (!text) throw std::runtime_error("cannot read it");
    // The text is parsed here as well because the mapped record no longer shows which members were
    // unknown.
    const boost::json::value document = Platform::Json::ParseDocument(*text);
    CheckMembers(document);
    manifest = Platform::Json::FromJson<PackManifest>(*text);
    CheckSettings(manifest);
  } catch (const std::exception& error) {
    throw std::runtime_error(file.string() + ": " + error.what());
  }
  // These checks run outside the try block, so their messages do not get the file's path in front.
  CheckNames(manifest);
  CheckCycles(manifest);
  CheckFolders(manifest, assetsFolder);
  return manifest;
}

}  // namespace App
