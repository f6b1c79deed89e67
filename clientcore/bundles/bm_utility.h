// BMUtility: path-variable expansion for the download root, and the split of
// 64-bit integers into two 32-bit halves.
//
// A path variable is "$(Name)" with Name one or more word characters:
//   $(DataPath)             the application's data path
//   $(PersistentDataPath)   its writable data folder
//   $(StreamingAssetsPath)  the files shipped with it
//   $(Platform)             the name of the platform passed in ("Android")
// Any other name expands to "" and logs the error
// "Cannot solve enviroment var <Name>". Names match exactly, with case.
//
//   InterpretPath("$(PersistentDataPath)/$(Platform)", BuildPlatform::Android)
//     == Engine::Application::PersistentDataPath() + "/Android"
//   InterpretPath("$(Platform)-$(Platform)", BuildPlatform::IOS) == "IOS-IOS"
//   InterpretPath("$() $(a-b)", ...) == "$() $(a-b)"   // no variables
//
// Every match is found on the unchanged input before any replacement, and each
// is then replaced wherever its token stands in the current result: a value
// that itself holds "$(...)" is expanded only for names the input also holds.
// Thread-safety: main thread only (reads the current engine's paths).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "clientcore/bundles/build_platform.h"

namespace Client {

class BMUtility {
 public:
  BMUtility() = delete;

  // `origPath` with every path variable expanded for `platform`.
  static std::string InterpretPath(std::string_view origPath, BuildPlatform platform);

  // {low 32 bits, high 32 bits} of `a`.
  static std::array<std::int32_t, 2> long2doubleInt(std::int64_t a);
  // The reverse: `a1` (taken unsigned) is the low half, `a2` the high half.
  static std::int64_t doubleInt2long(std::int32_t a1, std::int32_t a2);

 private:
  // The value of one variable name; "" with the error logged when unknown.
  static std::string EnvVarToString(std::string_view varString, BuildPlatform platform);
};

}  // namespace Client
