// The JSON object mapper: plain records <-> JSON text.
//
// A record is a struct described with BOOST_DESCRIBE_STRUCT (or a class with
// BOOST_DESCRIBE_CLASS); its public members map to JSON object members of the
// same name, written in declaration order:
//
//   struct Settings {
//     std::string bundleSuffix = "assetBundle";
//     int downloadThreadsCount = 1;
//     std::vector<std::string> tags;
//   };
//   BOOST_DESCRIBE_STRUCT(Settings, (), (bundleSuffix, downloadThreadsCount, tags))
//
//   auto s = Platform::Json::FromJson<Settings>(R"({"downloadThreadsCount": 4})");
//   // s.bundleSuffix == "assetBundle", s.downloadThreadsCount == 4
//   Platform::Json::ToJson(s)
//   // == R"({"bundleSuffix":"assetBundle","downloadThreadsCount":4,"tags":[]})"
//
// Supported member types: bool; the integer types except the character types;
// float and double; std::string; enumerations (written as their number; read
// from a number, or from an enumerator name when the enumeration is described
// with BOOST_DESCRIBE_ENUM); std::optional (null when empty); std::vector and
// std::array (JSON arrays); OrderedMap<std::string, V> and std::map<std::string,
// V> (JSON objects; OrderedMap keeps the text's member order); nested records.
//
// Reading:
//   - a member the text leaves out, or gives as null, keeps the record's
//     default (an std::optional becomes empty on null); members of nested
//     records are read into the nested default, so its other fields survive;
//   - a list, array or map member is replaced by the text's contents;
//   - a member that matches no field is ignored; of duplicate members the
//     last one counts;
//   - an integer must be integral and in range (3.0 reads as 3); a float or
//     double also accepts "NaN", "Infinity" and "-Infinity" as strings;
//   - comments (// and /* */) and a leading UTF-8 byte-order mark are allowed;
//   - errors throw FormatException. A value of the wrong type names the member
//     path:  JSON member 'bundles[2].priority': expected an integer, got a string.
//     Malformed text names the position:
//       Malformed JSON at line 1, column 9 (offset 8): unexpected end of text.
//     Nesting deeper than kMaxDepth arrays and objects is malformed text.
//
// Writing produces compact text (no white space): doubles and floats in shortest round-trip form
// with ".0" added to integral values (1.0, 0.1, 1E+15), non-finite ones as the strings "NaN",
// "Infinity", "-Infinity"; strings with '"', '\\' and control characters
// escaped (and U+0085, U+2028, U+2029 as \uXXXX), other characters as UTF-8;
// an ill-formed UTF-8 sequence in a string is written as U+FFFD.
//
// Thread-safety: all functions are reentrant; concurrent calls on distinct
// records, or reads of one record, are safe.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <boost/describe/enum_from_string.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/describe/members.hpp>
#include <boost/describe/modifiers.hpp>
#include <boost/json/value.hpp>
#include <boost/mp11/algorithm.hpp>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/ordered_map.h"

namespace Platform::Json {

// The deepest nesting of arrays and objects that reading accepts.
inline constexpr std::size_t kMaxDepth = 64;

// Parses `text` into a JSON document (the form reading starts from).
// Throws FormatException naming the position of malformed text.
boost::json::value ParseDocument(std::string_view text);

// Reads the JSON text into a new, default-constructed T.
template <class T>
T FromJson(std::string_view text);

// Reads the JSON text into `target`; members the text leaves out keep their
// current values. On error `target` may be partly updated.
template <class T>
void FromJsonInto(std::string_view text, T& target);

// Writes `value` as compact JSON text.
template <class T>
std::string ToJson(const T& value);

namespace internal {

// The position being read, as a chain of stack frames; rendered only when an
// error is reported, so reading allocates nothing for it.
struct Path {
  const Path* parent = nullptr;
  std::string_view member;  // record member or map key, unless isIndex
  std::size_t index = 0;    // array element
  bool isIndex = false;
};

std::string RenderPath(const Path* path);
[[noreturn]] void ThrowWrongType(const Path* path, std::string_view expected,
                                 const boost::json::value& actual);
[[noreturn]] void ThrowOutOfRange(const Path* path, const boost::json::value& actual,
                                  std::string_view target);
[[noreturn]] void ThrowWrongLength(const Path* path, std::size_t expected, std::size_t actual);

bool ReadBool(const boost::json::value& json, const Path* path);
std::int64_t ReadSigned(const boost::json::value& json, const Path* path, std::int64_t min,
                        std::int64_t max, std::string_view target);
std::uint64_t ReadUnsigned(const boost::json::value& json, const Path* path, std::uint64_t max,
                           std::string_view target);
double ReadDouble(const boost::json::value& json, const Path* path);
float ReadFloat(const boost::json::value& json, const Path* path);
void ReadString(const boost::json::value& json, const Path* path, std::string& out);
const boost::json::object& RequireObject(const boost::json::value& json, const Path* path);
const boost::json::array& RequireArray(const boost::json::value& json, const Path* path);

void AppendString(std::string& out, std::string_view text);
void AppendDouble(std::string& out, double value);
void AppendFloat(std::string& out, float value);

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsStdArray : std::false_type {};
template <class T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

template <class T>
struct IsTextMap : std::false_type {};
template <class V>
struct IsTextMap<OrderedMap<std::string, V>> : std::true_type {};
template <class V, class C, class A>
struct IsTextMap<std::map<std::string, V, C, A>> : std::true_type {};

template <class T>
inline constexpr bool kIsCharacter =
    std::is_same_v<T, char> || std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> ||
    std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>;

template <class T>
inline constexpr bool kIsInteger =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !kIsCharacter<T>;

template <class T>
inline constexpr bool kIsRecord = boost::describe::has_describe_members<T>::value;

template <class T>
inline constexpr bool kUnsupported = false;

template <class T>
std::string_view IntegerName() {
  constexpr int bits = static_cast<int>(sizeof(T)) * 8;
  if constexpr (std::is_signed_v<T>) {
    if constexpr (bits == 8) return "an 8-bit signed integer";
    if constexpr (bits == 16) return "a 16-bit signed integer";
    if constexpr (bits == 32) return "a 32-bit signed integer";
    if constexpr (bits == 64) return "a 64-bit signed integer";
  } else {
    if constexpr (bits == 8) return "an 8-bit unsigned integer";
    if constexpr (bits == 16) return "a 16-bit unsigned integer";
    if constexpr (bits == 32) return "a 32-bit unsigned integer";
    if constexpr (bits == 64) return "a 64-bit unsigned integer";
  }
}

template <class T>
T ReadInteger(const boost::json::value& json, const Path* path) {
  if constexpr (std::is_signed_v<T>) {
    return static_cast<T>(ReadSigned(json, path, std::numeric_limits<T>::min(),
                                     std::numeric_limits<T>::max(), IntegerName<T>()));
  } else {
    return static_cast<T>(
        ReadUnsigned(json, path, std::numeric_limits<T>::max(), IntegerName<T>()));
  }
}

template <class T>
void Read(const boost::json::value& json, T& out, const Path* path);

template <class T>
void ReadEnum(const boost::json::value& json, T& out, const Path* path) {
  if constexpr (boost::describe::has_describe_enumerators<T>::value) {
    if (json.is_string()) {
      if (!boost::describe::enum_from_string(json.get_string().c_str(), out))
        ThrowWrongType(path, "an enumerator name or number", json);
      return;
    }
  }
  out = static_cast<T>(ReadInteger<std::underlying_type_t<T>>(json, path));
}

template <class T>
void ReadRecord(const boost::json::value& json, T& out, const Path* path) {
  const boost::json::object& object = RequireObject(json, path);
  using Members = boost::describe::describe_members<T, boost::describe::mod_public |
                                                           boost::describe::mod_inherited>;
  boost::mp11::mp_for_each<Members>([&](auto member) {
    if (const boost::json::value* value = object.if_contains(member.name)) {
      const Path child{path, member.name};
      Read(*value, out.*member.pointer, &child);
    }
  });
}

template <class T>
void Read(const boost::json::value& json, T& out, const Path* path) {
  if constexpr (IsOptional<T>::value) {
    if (json.is_null()) {
      out.reset();
    } else {
      typename T::value_type value{};
      Read(json, value, path);
      out = std::move(value);
    }
  } else if (json.is_null()) {
    // null reads as an absent member: the default stays.
  } else if constexpr (std::is_same_v<T, bool>) {
    out = ReadBool(json, path);
  } else if constexpr (kIsInteger<T>) {
    out = ReadInteger<T>(json, path);
  } else if constexpr (std::is_enum_v<T>) {
    ReadEnum(json, out, path);
  } else if constexpr (std::is_same_v<T, double>) {
    out = ReadDouble(json, path);
  } else if constexpr (std::is_same_v<T, float>) {
    out = ReadFloat(json, path);
  } else if constexpr (std::is_same_v<T, std::string>) {
    ReadString(json, path, out);
  } else if constexpr (IsVector<T>::value) {
    const boost::json::array& array = RequireArray(json, path);
    out.clear();
    out.reserve(array.size());
    for (std::size_t i = 0; i < array.size(); ++i) {
      const Path child{path, {}, i, true};
      typename T::value_type item{};
      Read(array[i], item, &child);
      out.push_back(std::move(item));
    }
  } else if constexpr (IsStdArray<T>::value) {
    const boost::json::array& array = RequireArray(json, path);
    if (array.size() != out.size()) ThrowWrongLength(path, out.size(), array.size());
    for (std::size_t i = 0; i < array.size(); ++i) {
      const Path child{path, {}, i, true};
      Read(array[i], out[i], &child);
    }
  } else if constexpr (IsTextMap<T>::value) {
    const boost::json::object& object = RequireObject(json, path);
    out = T{};
    for (const auto& entry : object) {
      const Path child{path, entry.key()};
      typename T::mapped_type item{};
      Read(entry.value(), item, &child);
      if constexpr (std::is_same_v<T, OrderedMap<std::string, typename T::mapped_type>>) {
        out.InsertOrAssign(std::string(entry.key()), std::move(item));
      } else {
        out.insert_or_assign(std::string(entry.key()), std::move(item));
      }
    }
  } else if constexpr (kIsRecord<T>) {
    ReadRecord(json, out, path);
  } else {
    static_assert(kUnsupported<T>,
                  "type cannot be read from JSON: describe it with BOOST_DESCRIBE_STRUCT");
  }
}

template <class T>
void Write(std::string& out, const T& value);

template <class T>
void WriteInteger(std::string& out, T value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

template <class T>
void WriteRecord(std::string& out, const T& record) {
  using Members = boost::describe::describe_members<T, boost::describe::mod_public |
                                                           boost::describe::mod_inherited>;
  out += '{';
  bool first = true;
  boost::mp11::mp_for_each<Members>([&](auto member) {
    if (!first) out += ',';
    first = false;
    AppendString(out, member.name);
    out += ':';
    Write(out, record.*member.pointer);
  });
  out += '}';
}

template <class T>
void Write(std::string& out, const T& value) {
  if constexpr (IsOptional<T>::value) {
    if (value) {
      Write(out, *value);
    } else {
      out += "null";
    }
  } else if constexpr (std::is_same_v<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (kIsInteger<T>) {
    WriteInteger(out, value);
  } else if constexpr (std::is_enum_v<T>) {
    WriteInteger(out, static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_same_v<T, double>) {
    AppendDouble(out, value);
  } else if constexpr (std::is_same_v<T, float>) {
    AppendFloat(out, value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    AppendString(out, value);
  } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
    out += '[';
    bool first = true;
    for (const typename T::value_type& item : value) {
      if (!first) out += ',';
      first = false;
      Write(out, item);
    }
    out += ']';
  } else if constexpr (IsTextMap<T>::value) {
    out += '{';
    bool first = true;
    for (const auto& [key, item] : value) {
      if (!first) out += ',';
      first = false;
      AppendString(out, key);
      out += ':';
      Write(out, item);
    }
    out += '}';
  } else if constexpr (kIsRecord<T>) {
    WriteRecord(out, value);
  } else {
    static_assert(kUnsupported<T>,
                  "type cannot be written as JSON: describe it with BOOST_DESCRIBE_STRUCT");
  }
}

}  // namespace internal

template <class T>
void FromJsonInto(std::string_view text, T& target) {
  const boost::json::value document = ParseDocument(text);
  internal::Read(document, target, nullptr);
}

template <class T>
T FromJson(std::string_view text) {
  T result{};
  FromJsonInto(text, result);
  return result;
}

template <class T>
std::string ToJson(const T& value) {
  std::string out;
  internal::Write(out, value);
  return out;
}

}  // namespace Platform::Json
