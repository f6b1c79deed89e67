// `clientcore fetch --root ROOT [options] BUNDLE...`
//
// Downloads bundles through DownloadManager on the headless engine: sets the
// running platform and the manual root, requests each bundle (the name plus
// the configured suffix), ticks the engine until every request has finished or
// failed, shows ProgressOfBundles as a progress bar, and prints one line per
// bundle: "NAME OK SIZE" or "NAME FAILED reason". A bundle whose parent failed
// for good can never start; it is reported as failed because of that parent.
// Exit 0 only when every bundle arrived.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/command.h"

namespace App {

struct FetchOptions {
  std::string root;
  // The running player the manager maps to a bundle platform; Windows and
  // macOS use the Standalones bundles.
  std::string platform = "Windows";
  std::filesystem::path resources;  // default: ROOT/resources for a folder root
  std::filesystem::path cache;      // default: under the persistent-data path
  std::optional<int> threads;       // default: the configuration's
  double timeoutSeconds = 600;
  std::vector<std::string> bundles;
  // Forces the plain-line progress output even on a terminal (tests).
  bool plainProgress = false;
};

int RunFetch(const FetchOptions& options, Streams streams);

}  // namespace App
