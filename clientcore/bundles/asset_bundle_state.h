// AssetBundleState: the build result of one bundle (size, digest, compressed
// size), a plain value copied on assignment.
//
// The name and the digest may be absent ("no name", "no digest"), which is
// distinct from the empty text. Two states are equal when all four fields are.
// Thread-safety: a plain value; no shared state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Client {

struct AssetBundleState {
  AssetBundleState() = default;
  AssetBundleState(std::optional<std::string> bundleName, std::int64_t size,
                   std::optional<std::string> md5, std::int64_t compressedSize)
      : bundleName(std::move(bundleName)),
        size(size),
        md5(std::move(md5)),
        compressedSize(compressedSize) {}

  bool operator==(const AssetBundleState&) const = default;

  std::optional<std::string> bundleName;
  std::int64_t size = 0;
  // Equal digests mean an unchanged bundle.
  std::optional<std::string> md5;
  std::int64_t compressedSize = 0;
};

}  // namespace Client
