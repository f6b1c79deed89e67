// Small text helpers of the facility's own messages and parsing.
#pragma once

#include <string>
#include <string_view>

#include "clientcore/platform/types/type_ref.h"

namespace Platform::Types::internal {

// `text` without white space at either end.
std::string_view TrimWhiteSpace(std::string_view text);

// The managed runtime's overflow message for a numeric type:
// "Value was either too large or too small for an Int32."
std::string OverflowMessage(TypeRef numericType);

}  // namespace Platform::Types::internal
