// FormatValue: the one-line text the program prints for a parsed or returned
// value, the same for `clientcore parse` and for console results.
//
//   FormatValue(BoxedValue())                          // "null"
//   FormatValue(Box(0.1f))                             // "0.1" (shortest that reads back)
//   FormatValue(Box(Decimal::Parse("1.50")))           // "1.50"
//   FormatValue(Box(std::string("a\"b")))              // "\"a\\\"b\"" (JSON escapes)
//   FormatValue(Box(Engine::Vec3{3, 5, 7}))            // "(3, 5, 7)"
//   FormatValue(Box(HideFlags::HideInHierarchy | HideFlags::NotEditable))
//                                                      // "HideInHierarchy, NotEditable"
//   FormatValue(Box(std::vector<int>{1, 2}))           // "[1, 2]"
//   FormatValue(Box(std::tuple<int, bool>{1, true}))   // "(1, true)"
//
// Types show their display name with namespace, scene objects their name,
// components "NAME (Full.Class.Name)". Arrays, collections and sequences list
// their items in enumeration order (a stack from the top); an array of rank n
// nests its rows; tuples list their items, a nested rest tuple flattened into
// its parent; key-value pairs show "[key, value]". Anything else falls back
// on the value's own text form.
//
// Thread-safety: safe from any thread for values that are (scene objects and
// components belong to the engine's main thread).
#pragma once

#include <string>

#include "clientcore/platform/types/boxed_value.h"

namespace App {

std::string FormatValue(const Platform::Types::BoxedValue& value);

// The shortest text that reads back to `value`, or NaN, Infinity, -Infinity.
std::string FormatFloat(float value);
std::string FormatDouble(double value);

// `text` in double quotes with JSON escapes (\" \\ \b \f \n \r \t, other
// control characters as \u00XX); other characters pass through unchanged.
std::string QuoteJson(std::string_view text);

}  // namespace App
