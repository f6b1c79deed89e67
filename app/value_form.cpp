#include "app/value_form.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>

#include "clientcore/parser/utilities/reflection_extensions.h"
#include "clientcore/platform/engine_types/engine_types.h"
#include "clientcore/platform/engine_types/engine_values.h"
#include "clientcore/platform/json_quote.h"
#include "clientcore/platform/text.h"
#include "clientcore/platform/types/array_object.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/decimal.h"
#include "clientcore/platform/types/enums.h"
#include "clientcore/platform/types/sequence.h"
#include "clientcore/platform/types/tuples.h"
#include "clientcore/platform/types/type_of.h"

namespace App {
namespace {

namespace types = Platform::Types;
using types::BoxedValue;
using types::TypeOf;
using types::TypeRef;
using types::Unbox;

template <class F>
std::string ShortestFloat(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, error == std::errc() ? end : buffer);
}

template <class I>
std::string Integer(const BoxedValue& value) {
  return std::to_string(Unbox<I>(value));
}

std::string Components(std::initializer_list<std::string> parts) {
  std::string out = "(";
  for (const std::string& part : parts) {
    if (out.size() > 1) out += ", ";
    out += part;
  }
  return out + ")";
}

std::string Vec2Form(const BoxedValue& v) {
  auto c = Unbox<Engine::Vec2>(v);
  return Components({FormatFloat(c.x), FormatFloat(c.y)});
}
std::string Vec3Form(const BoxedValue& v) {
  auto c = Unbox<Engine::Vec3>(v);
  return Components({FormatFloat(c.x), FormatFloat(c.y), FormatFloat(c.z)});
}
std::string Vec4Form(const BoxedValue& v) {
  auto c = Unbox<Engine::Vec4>(v);
  return Components({FormatFloat(c.x), FormatFloat(c.y), FormatFloat(c.z), FormatFloat(c.w)});
}
std::string RotationForm(const BoxedValue& v) {
  auto c = Unbox<Engine::Rotation>(v);
  return Components({FormatFloat(c.x), FormatFloat(c.y), FormatFloat(c.z), FormatFloat(c.w)});
}
std::string RgbaForm(const BoxedValue& v) {
  auto c = Unbox<Engine::Rgba>(v);
  return Components({FormatFloat(c.r), FormatFloat(c.g), FormatFloat(c.b), FormatFloat(c.a)});
}
std::string Vec2iForm(const BoxedValue& v) {
  auto c = Unbox<Engine::Vec2i>(v);
  return Components({std::to_string(c.x), std::to_string(c.y)});
}
std::string Vec3iForm(const BoxedValue& v) {
  auto c = Unbox<Engine::Vec3i>(v);
  return Components({std::to_string(c.x), std::to_string(c.y), std::to_string(c.z)});
}

std::string CharForm(const BoxedValue& v) {
  const char16_t c = Unbox<char16_t>(v);
  return Platform::Text::ToUtf8(std::u16string_view(&c, 1));
}

std::string TypeForm(const BoxedValue& v) {
  return UnitTest::Utilities::ReflectionExtensions::GetDisplayName(Unbox<TypeRef>(v), true);
}

std::string SceneObjectForm(const BoxedValue& v) { return Unbox<Engine::SceneObject>(v).GetName(); }

using Formatter = std::string (*)(const BoxedValue&);

// The formatters of the types with a fixed form, found in one probe.
const std::unordered_map<TypeRef, Formatter>& FixedForms() {
  static const std::unordered_map<TypeRef, Formatter> forms = [] {
    std::unordered_map<TypeRef, Formatter> f;
    f[TypeOf<bool>()] = [](const BoxedValue& v) -> std::string {
      return Unbox<bool>(v) ? "true" : "false";
    };
    f[TypeOf<std::int8_t>()] = &Integer<std::int8_t>;
    f[TypeOf<std::uint8_t>()] = &Integer<std::uint8_t>;
    f[TypeOf<std::int16_t>()] = &Integer<std::int16_t>;
    f[TypeOf<std::uint16_t>()] = &Integer<std::uint16_t>;
    f[TypeOf<std::int32_t>()] = &Integer<std::int32_t>;
    f[TypeOf<std::uint32_t>()] = &Integer<std::uint32_t>;
    f[TypeOf<std::int64_t>()] = &Integer<std::int64_t>;
    f[TypeOf<std::uint64_t>()] = &Integer<std::uint64_t>;
    f[TypeOf<float>()] = [](const BoxedValue& v) { return FormatFloat(Unbox<float>(v)); };
    f[TypeOf<double>()] = [](const BoxedValue& v) { return FormatDouble(Unbox<double>(v)); };
    f[TypeOf<types::Decimal>()] = [](const BoxedValue& v) {
      return Unbox<types::Decimal>(v).ToString();
    };
    f[TypeOf<char16_t>()] = &CharForm;
    f[TypeOf<std::string>()] = [](const BoxedValue& v) { return QuoteJson(Unbox<std::string>(v)); };
    f[TypeOf<TypeRef>()] = &TypeForm;
    f[TypeOf<Engine::Vec2>()] = &Vec2Form;
    f[TypeOf<Engine::Vec3>()] = &Vec3Form;
    f[TypeOf<Engine::Vec4>()] = &Vec4Form;
    f[TypeOf<Engine::Rotation>()] = &RotationForm;
    f[TypeOf<Engine::Rgba>()] = &RgbaForm;
    f[TypeOf<Engine::Vec2i>()] = &Vec2iForm;
    f[TypeOf<Engine::Vec3i>()] = &Vec3iForm;
    f[TypeOf<Engine::SceneObject>()] = &SceneObjectForm;
    return f;
  }();
  return forms;
}

void Append(std::string& out, const BoxedValue& value);

// Items `from` to `from + count` of a row-major array, as rows of `dimension`.
void AppendRows(std::string& out, const types::ArrayObject& array, int dimension,
                std::size_t from) {
  const std::size_t length = array.GetLength(dimension);
  std::size_t stride = 1;
  for (int d = dimension + 1; d < array.Rank(); ++d) stride *= array.GetLength(d);
  out += '[';
  for (std::size_t i = 0; i < length; ++i) {
    if (i > 0) out += ", ";
    if (dimension + 1 == array.Rank())
      Append(out, array.GetValue(from + i));
    else
      AppendRows(out, array, dimension + 1, from + i * stride);
  }
  out += ']';
}

bool IsTupleType(TypeRef type) {
  if (!type.IsGenericType()) return false;
  TypeRef definition = type.GetGenericTypeDefinition();
  const types::BuiltinTypes& builtins = types::Builtins();
  for (int i = 0; i < 8; ++i)
    if (definition == builtins.valueTuples[i] || definition == builtins.tuples[i]) return true;
  return false;
}

// The items of a tuple; an eighth item that is a tuple holds the rest.
void AppendTupleItems(std::string& out, const BoxedValue& tuple, bool& first) {
  std::span<const BoxedValue> items = types::TupleItems(tuple);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i == 7 && items[i].HasValue() && IsTupleType(items[i].Type())) {
      AppendTupleItems(out, items[i], first);
      continue;
    }
    if (!first) out += ", ";
    first = false;
    Append(out, items[i]);
  }
}

void AppendComposite(std::string& out, const BoxedValue& value) {
  const TypeRef type = value.Type();
  if (type.IsEnum()) {
    out += types::EnumToString(value);
    return;
  }
  if (types::TypeOf<Engine::Component>().IsAssignableFrom(type)) {
    const auto component = Unbox<Engine::ComponentRef<Engine::Component>>(value);
    out += component->Owner().GetName();
    out += " (";
    out += type.GetFullName();
    out += ')';
    return;
  }
  if (type.IsGenericType() && type.GetGenericTypeDefinition() == types::Builtins().keyValuePair) {
    std::span<const BoxedValue> items = types::TupleItems(value);
    out += '[';
    Append(out, items[0]);
    out += ", ";
    Append(out, items[1]);
    out += ']';
    return;
  }
  if (IsTupleType(type)) {
    out += '(';
    bool first = true;
    AppendTupleItems(out, value, first);
    out += ')';
    return;
  }
  if (const types::ArrayObject* array = types::AsArray(value); array && array->Rank() > 1) {
    AppendRows(out, *array, 0, 0);
    return;
  }
  if (const types::Sequence* sequence = types::AsSequence(value)) {
    out += '[';
    bool first = true;
    sequence->ForEach([&](const BoxedValue& item) {
      if (!first) out += ", ";
      first = false;
      Append(out, item);
    });
    out += ']';
    return;
  }
  out += value.ToString();
}

void Append(std::string& out, const BoxedValue& value) {
  if (value.IsNull()) {
    out += "null";
    return;
  }
  const auto& forms = FixedForms();
  if (auto found = forms.find(value.Type()); found != forms.end()) {
    out += found->second(value);
    return;
  }
  AppendComposite(out, value);
}

}  // namespace

std::string FormatFloat(float value) { return ShortestFloat(value); }
std::string FormatDouble(double value) { return ShortestFloat(value); }

std::string QuoteJson(std::string_view text) {
  std::string out;
  Platform::Json::AppendQuoted(out, text);
  return out;
}

std::string FormatValue(const BoxedValue& value) {
  std::string out;
  Append(out, value);
  return out;
}

}  // namespace App
