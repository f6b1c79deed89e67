// Text forms of numbers as the managed runtime writes them with the invariant
// culture: the shortest text that reads back to the same value, in fixed
// notation unless the exponent is large ("1E+15", "1E-05").
#pragma once

#include <string>

namespace Platform::Types::internal {

// `single` selects float's precision (7 digits before switching to
// exponent notation) instead of double's (15).
std::string FormatFloating(double value, bool single);
std::string FormatFloat(float value);
std::string FormatDouble(double value);

}  // namespace Platform::Types::internal
