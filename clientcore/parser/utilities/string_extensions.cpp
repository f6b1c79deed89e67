#include "clientcore/parser/utilities/string_extensions.h"

#include <algorithm>
#include <string>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/text.h"

namespace UnitTest::Utilities {

bool StringExtensions::ContainsCaseInsensitive(std::string_view source, std::string_view value) {
  if (source.empty()) return value.empty();
  return Platform::Text::IndexOfIgnoreCase(source, value) != Platform::Text::npos;
}

bool StringExtensions::Contains(std::optional<std::string_view> source, std::string_view value,
                                StringComparison comp) {
  if (!source) return false;
  switch (comp) {
    case StringComparison::Ordinal:
      return source->find(value) != std::string_view::npos;
    case StringComparison::OrdinalIgnoreCase:
      return Platform::Text::IndexOfIgnoreCase(*source, value) != Platform::Text::npos;
  }
  throw Platform::ArgumentException("Unknown string comparison " +
                                    std::to_string(static_cast<int>(comp)));
}

std::int32_t StringExtensions::CountFromIndex(std::string_view source, char target,
                                              std::int32_t index) {
  if (index < 0) {
    throw Platform::ArgumentOutOfRangeException("CountFromIndex needs an index of 0 or more, was " +
                                                std::to_string(index));
  }
  if (static_cast<std::size_t>(index) >= source.size()) return 0;
  return static_cast<std::int32_t>(std::count(source.begin() + index, source.end(), target));
}

}  // namespace UnitTest::Utilities
