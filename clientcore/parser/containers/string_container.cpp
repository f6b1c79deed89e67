#include "clientcore/parser/containers/string_container.h"

#include <fmt/format.h>

#include "clientcore/platform/errors.h"

namespace UnitTest::Containers {

void StringContainer::ThrowIndexOutOfRange(std::size_t index) const {
  throw Platform::ArgumentOutOfRangeException(
      fmt::format("Index {} is outside the text of length {}", index, _str.size()));
}

}  // namespace UnitTest::Containers
