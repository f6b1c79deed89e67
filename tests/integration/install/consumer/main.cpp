// Uses the installed headers and libraries: a number read, a zip bundle
// written and read back through libzip (a dependency the package brings), and
// a red-dot count. Exits 0 when every answer is right.
#include <cstdio>
#include <string>

#include "clientcore/platform/engine/asset_bundle.h"
#include "clientcore/platform/engine/asset_bundle_writer.h"
#include "clientcore/platform/numbers.h"
#include "clientcore/reddot/trie_map.h"

int main() {
  int failures = 0;
  auto check = [&](bool ok, const char* what) {
    if (!ok) {
      std::fprintf(stderr, "wrong: %s\n", what);
      ++failures;
    }
  };
  check(Platform::Numbers::Parse<int>(" -42 ") == -42, "Parse<int>");

  Engine::AssetBundleWriter writer;
  check(writer.AddText("greeting", "hello"), "AddText");
  Engine::BundleLoadResult loaded = Engine::AssetBundle::TryLoadFromMemory(writer.Finish());
  check(loaded.bundle != nullptr, "TryLoadFromMemory");
  if (loaded.bundle) check(loaded.bundle->LoadText("greeting") == "hello", "LoadText");

  Client::Utility::Trie::TrieMap<int> map;
  map.Add("Root|Mail", 2);
  check(map.ContainsWord("Root|Mail") && !map.ContainsWord("Root|Nope"), "TrieMap");
  return failures == 0 ? 0 : 1;
}
