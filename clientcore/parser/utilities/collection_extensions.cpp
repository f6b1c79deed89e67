#include "clientcore/parser/utilities/collection_extensions.h"

#include <fmt/format.h>

namespace UnitTest::Utilities {

void CollectionExtensions::ThrowSubArrayOutOfRange(std::int64_t index, std::int64_t length,
                                                   std::int64_t size) {
  throw Platform::ArgumentOutOfRangeException(
      fmt::format("SubArray of {} elements from index {} lies outside an array of {} elements",
                  length, index, size));
}

}  // namespace UnitTest::Utilities
