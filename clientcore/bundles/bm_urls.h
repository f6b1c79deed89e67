// BMUrls: the URL table, the record of the built-in "Urls" text.
//
// `downloadUrls` holds the download root of each platform and `outputs` its
// build output folder, both keyed by the BuildPlatform name and holding path
// variables such as $(PersistentDataPath) (see BMUtility::InterpretPath). The
// root comes from `outputs` instead when `downloadFromOutput` is set.
// `bundleTarget` is the platform used inside the engine's editor.
//
//   BMUrls urls;
//   urls.downloadUrls["Android"] = "$(PersistentDataPath)/$(Platform)";
//   urls.GetInterpretedDownloadUrl(BuildPlatform::Android);  // ".../Android"
//
// Thread-safety: plain data; the operations only read it.
#pragma once

#include <string>

#include <boost/describe/class.hpp>

#include "clientcore/bundles/build_platform.h"
#include "clientcore/platform/ordered_map.h"

namespace Client {

struct BMUrls {
  using UrlMap = Platform::OrderedMap<std::string, std::string>;

  // The entry of `downloadUrls` for `platform`, with its path variables
  // expanded for that platform.
  // Throws Platform::KeyNotFoundException when the table has no such entry.
  std::string GetInterpretedDownloadUrl(BuildPlatform platform) const;
  // The same with `outputs`.
  std::string GetInterpretedOutputPath(BuildPlatform platform) const;

  // The JSON text of `urls`: the writing side of the "Urls" text.
  static std::string SerializeToString(const BMUrls& urls);

  UrlMap downloadUrls = DefaultUrlMap();
  UrlMap outputs = DefaultUrlMap();
  BuildPlatform bundleTarget = BuildPlatform::Standalones;
  bool useEditorTarget = false;
  bool downloadFromOutput = false;
  bool offlineCache = false;

  bool operator==(const BMUrls&) const = default;

 private:
  // The five platform names, in enumeration order, each mapped to "".
  static UrlMap DefaultUrlMap();
};

BOOST_DESCRIBE_STRUCT(BMUrls, (),
                      (downloadUrls, outputs, bundleTarget, useEditorTarget, downloadFromOutput,
                       offlineCache))

}  // namespace Client
