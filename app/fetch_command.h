// `clientcore fetch --root ROOT [options] BUNDLE...`
//
// Downloads bundles through DownloadManager on the headless engine: sets the
// running platform and the manual root, requests each bundle (the name plus
// the configured suffix), ticks the engine until every request has finished or
// failed, shows ProgressOfBundles as a progress bar, and prints one line per
// bundle: "NAME OK <size> bytes" or "NAME FAILED reason". A bundle whose
// parent failed for good can never start; it is reported as failed because of
// that parent. Exit 0 only when every bundle arrived.
//
// With --plan nothing is downloaded: one line per bundle a fetch would
// transfer (the requested ones and their parent chains, farthest first) with
// its size and what the cache holds, then the total to download:
//   base 2048 bytes cached
//   ui 4096 bytes partial, 1024 bytes cached
//   ui_icons 512 bytes to download
//   total to download: 3584 bytes
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/command.h"

namespace App {

struct FetchOptions {
  std::string root;
  // The running player the manager maps to a bundle platform (Windows and
  // macOS use the Standalones bundles), or the bundle platform itself:
  // Standalones, IOS or Android.
  std::string platform = "Windows";
  std::filesystem::path resources;  // default: ROOT/resources for a folder root
  std::filesystem::path cache;      // default: under the persistent-data path
  std::optional<int> threads;       // default: the configuration's
  double timeoutSeconds = 600;
  std::vector<std::string> bundles;
  // Forces the plain-line progress output even on a terminal (tests).
  bool plainProgress = false;
  // Shows routine log lines too ("Init bundle data by original config.").
  bool verbose = false;
  // Prints what a fetch would transfer instead of fetching.
  bool plan = false;
};

int RunFetch(const FetchOptions& options, Streams streams);

// The longest --timeout: far beyond any run, well inside the clock's range.
inline constexpr double kMaxTimeoutSeconds = 1e9;

// What `fetch --help` adds below the options.
inline constexpr const char* kFetchHelpFooter =
    R"(ROOT is a folder written by `clientcore pack` (OUT/<platform>) or an http/https URL
serving one; path variables such as $(Platform) are expanded. A URL root needs --resources,
the folder of the built-in texts (OUT/<platform>/resources). Each BUNDLE is downloaded after
its parent chain; the result is one line per bundle on stdout:
  NAME OK <size> bytes        or        NAME FAILED <reason>
--plan prints, without downloading, each bundle a fetch would transfer (parents first) as
cached, partial or to download with its size, and a last line with the total to download.
The cache folder defaults to <persistent data>/DownloadCache, where <persistent data> is
$XDG_DATA_HOME/clientcore or ~/.local/share/clientcore ($APPDATA/clientcore on Windows,
~/Library/Application Support/clientcore on macOS). Exit codes: 0 every bundle arrived,
1 a failure, 2 bad usage.
)";

}  // namespace App
