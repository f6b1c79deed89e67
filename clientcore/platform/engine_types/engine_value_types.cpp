#include "clientcore/platform/engine_types/engine_value_types.h"

#include <functional>
#include <limits>

#include "clientcore/platform/errors.h"
#include "clientcore/platform/round_trip_format.h"
#include "clientcore/platform/types/internal/type_data.h"
#include "clientcore/platform/types/registration.h"

namespace Platform::Types {

using namespace Engine;

Rotation Multiply(const Rotation& a, const Rotation& b) {
  return Rotation{
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
      a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vec3 Rotate(const Rotation& r, const Vec3& v) {
  // v' = v + 2w(q x v) + 2 q x (q x v), with q the vector part of r.
  const Vec3 q{r.x, r.y, r.z};
  auto cross = [](Vec3 a, Vec3 b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  const Vec3 t = cross(q, v);
  const Vec3 t2{2 * t.x, 2 * t.y, 2 * t.z};
  const Vec3 u = cross(q, t2);
  return Vec3{v.x + r.w * t2.x + u.x, v.y + r.w * t2.y + u.y, v.z + r.w * t2.z + u.z};
}

namespace {

// Component-wise arithmetic over the members listed in `Members`.
template <class V, auto... Members>
struct Components {
  template <class Op>
  static V Zip(const V& a, const V& b, Op op) {
    V out = a;
    ((out.*Members = op(a.*Members, b.*Members)), ...);
    return out;
  }
  template <class S, class Op>
  static V Scale(const V& a, S s, Op op) {
    V out = a;
    ((out.*Members = op(a.*Members, s)), ...);
    return out;
  }
  static std::size_t Hash(const void* value) {
    const V& v = *static_cast<const V*>(value);
    std::size_t h = 0;
    ((h = h * 31 + std::hash<std::remove_cvref_t<decltype(v.*Members)>>()(v.*Members)), ...);
    return h;
  }
  static std::string Text(const BoxedValue& boxed) {
    const V& v = *static_cast<const V*>(boxed.Address());
    std::string out = "(";
    bool first = true;
    auto append = [&](auto c) {
      out += first ? "" : ", ";
      first = false;
      if constexpr (std::is_floating_point_v<decltype(c)>)
        out += Numbers::FormatRoundTrip(c);
      else
        out += std::to_string(c);
    };
    (append(v.*Members), ...);
    return out + ")";
  }
};

// Integer components wrap around on overflow, as unchecked integer arithmetic
// does in the engine's scripting runtime; doing it on unsigned values keeps it
// defined behaviour in C++.
int WrappingSum(int a, int b) { return int(unsigned(a) + unsigned(b)); }
int WrappingDifference(int a, int b) { return int(unsigned(a) - unsigned(b)); }
int WrappingProduct(int a, int b) { return int(unsigned(a) * unsigned(b)); }

// The one quotient that does not fit an int (the smallest int by -1) raises
// an overflow rather than trapping the process.
int CheckedQuotient(int a, int b) {
  if (b == 0) throw DivideByZeroException("Attempted to divide by zero.");
  if (b == -1 && a == std::numeric_limits<int>::min())
    throw OverflowException("Arithmetic operation resulted in an overflow.");
  return a / b;
}

const MethodOptions kOperands{{"a", "b"}};

template <class V, class C>
ClassBuilder<V> Value(AssemblyBuilder& engine, std::string_view name) {
  ClassBuilder<V> builder = engine.Struct<V>(name);
  builder.TextForm(&C::Text);
  const_cast<internal::TypeData*>(builder.Type().Data())->ops.hash = &C::Hash;
  return builder;
}

// + and - between two values, the first operators every arithmetic type declares.
template <class V, class C>
void AddSubtract(ClassBuilder<V>& b) {
  b.StaticMethod(
       "op_Addition", [](V x, V y) { return C::Zip(x, y, std::plus<>()); }, kOperands)
      .StaticMethod(
          "op_Subtraction", [](V x, V y) { return C::Zip(x, y, std::minus<>()); }, kOperands);
}

template <class V, class C, class S>
void ScaleBothSides(ClassBuilder<V>& b) {
  b.StaticMethod(
       "op_Multiply", [](V x, S s) { return C::Scale(x, s, std::multiplies<>()); }, kOperands)
      .StaticMethod(
          "op_Multiply", [](S s, V x) { return C::Scale(x, s, std::multiplies<>()); }, kOperands);
}

using Vec2C = Components<Vec2, &Vec2::x, &Vec2::y>;
using Vec3C = Components<Vec3, &Vec3::x, &Vec3::y, &Vec3::z>;
using Vec4C = Components<Vec4, &Vec4::x, &Vec4::y, &Vec4::z, &Vec4::w>;
using Vec2iC = Components<Vec2i, &Vec2i::x, &Vec2i::y>;
using Vec3iC = Components<Vec3i, &Vec3i::x, &Vec3i::y, &Vec3i::z>;
using RotationC = Components<Rotation, &Rotation::x, &Rotation::y, &Rotation::z, &Rotation::w>;
using RgbaC = Components<Rgba, &Rgba::r, &Rgba::g, &Rgba::b, &Rgba::a>;

void RegisterVec2(AssemblyBuilder& engine) {
  auto b = Value<Vec2, Vec2C>(engine, "Engine.Vec2");
  b.Field("x", &Vec2::x).Field("y", &Vec2::y).Constructor<float, float>({{"x", "y"}});
  AddSubtract<Vec2, Vec2C>(b);
  b.StaticMethod(
      "op_Multiply", [](Vec2 x, Vec2 y) { return Vec2C::Zip(x, y, std::multiplies<>()); },
      kOperands);
  ScaleBothSides<Vec2, Vec2C, float>(b);
  b.StaticMethod(
       "op_Division", [](Vec2 x, Vec2 y) { return Vec2C::Zip(x, y, std::divides<>()); }, kOperands)
      .StaticMethod(
          "op_Division", [](Vec2 x, float s) { return Vec2C::Scale(x, s, std::divides<>()); },
          kOperands);
}

template <class V, class C>
void FloatVectorOperators(ClassBuilder<V>& b) {
  AddSubtract<V, C>(b);
  ScaleBothSides<V, C, float>(b);
  b.StaticMethod(
      "op_Division", [](V x, float s) { return C::Scale(x, s, std::divides<>()); }, kOperands);
}

void RegisterVec3And4(AssemblyBuilder& engine) {
  auto vec3 = Value<Vec3, Vec3C>(engine, "Engine.Vec3");
  vec3.Field("x", &Vec3::x).Field("y", &Vec3::y).Field("z", &Vec3::z);
  vec3.Constructor<float, float, float>({{"x", "y", "z"}}).Constructor<float, float>({{"x", "y"}});
  FloatVectorOperators<Vec3, Vec3C>(vec3);
  auto vec4 = Value<Vec4, Vec4C>(engine, "Engine.Vec4");
  vec4.Field("x", &Vec4::x).Field("y", &Vec4::y).Field("z", &Vec4::z).Field("w", &Vec4::w);
  vec4.Constructor<float, float, float, float>({{"x", "y", "z", "w"}});
  FloatVectorOperators<Vec4, Vec4C>(vec4);
}

// + and - of the integer vectors, wrapping per component.
template <class V, class C>
void WrappingAddSubtract(ClassBuilder<V>& b) {
  b.StaticMethod(
       "op_Addition", [](V x, V y) { return C::Zip(x, y, WrappingSum); }, kOperands)
      .StaticMethod(
          "op_Subtraction", [](V x, V y) { return C::Zip(x, y, WrappingDifference); }, kOperands);
}

void RegisterIntVectors(AssemblyBuilder& engine) {
  auto vec2i = Value<Vec2i, Vec2iC>(engine, "Engine.Vec2i");
  vec2i.Field("x", &Vec2i::x).Field("y", &Vec2i::y).Constructor<int, int>({{"x", "y"}});
  WrappingAddSubtract<Vec2i, Vec2iC>(vec2i);
  vec2i
      .StaticMethod(
          "op_Multiply", [](Vec2i x, Vec2i y) { return Vec2iC::Zip(x, y, WrappingProduct); },
          kOperands)
      .StaticMethod(
          "op_Multiply", [](Vec2i x, int s) { return Vec2iC::Scale(x, s, WrappingProduct); },
          kOperands)
      .StaticMethod(
          "op_Multiply", [](int s, Vec2i x) { return Vec2iC::Scale(x, s, WrappingProduct); },
          kOperands)
      .StaticMethod(
          "op_Division", [](Vec2i x, int s) { return Vec2iC::Scale(x, s, CheckedQuotient); },
          kOperands);

  // Vec3i scales by an int on the right only.
  auto vec3i = Value<Vec3i, Vec3iC>(engine, "Engine.Vec3i");
  vec3i.Field("x", &Vec3i::x).Field("y", &Vec3i::y).Field("z", &Vec3i::z);
  vec3i.Constructor<int, int, int>({{"x", "y", "z"}});
  WrappingAddSubtract<Vec3i, Vec3iC>(vec3i);
  vec3i.StaticMethod(
      "op_Multiply", [](Vec3i x, int s) { return Vec3iC::Scale(x, s, WrappingProduct); },
      kOperands);
}

void RegisterRotationAndColour(AssemblyBuilder& engine) {
  auto rotation = Value<Rotation, RotationC>(engine, "Engine.Rotation");
  rotation.Field("x", &Rotation::x)
      .Field("y", &Rotation::y)
      .Field("z", &Rotation::z)
      .Field("w", &Rotation::w);
  rotation.Constructor<float, float, float, float>({{"x", "y", "z", "w"}});
  rotation
      .StaticMethod(
          "op_Multiply", [](Rotation a, Rotation b) { return Multiply(a, b); }, kOperands)
      .StaticMethod("op_Multiply", [](Rotation r, Vec3 v) { return Rotate(r, v); },
                    {{"rotation", "point"}});

  auto rgba = Value<Rgba, RgbaC>(engine, "Engine.Rgba");
  rgba.Field("r", &Rgba::r).Field("g", &Rgba::g).Field("b", &Rgba::b).Field("a", &Rgba::a);
  rgba.Constructor<float, float, float, float>({{"r", "g", "b", "a"}})
      .Constructor(
          [](float r, float g, float b) {
            return Rgba{r, g, b, 1};
          },
          {{"r", "g", "b"}});
  AddSubtract<Rgba, RgbaC>(rgba);
  rgba.StaticMethod(
      "op_Multiply", [](Rgba x, Rgba y) { return RgbaC::Zip(x, y, std::multiplies<>()); },
      kOperands);
  ScaleBothSides<Rgba, RgbaC, float>(rgba);
  rgba.StaticMethod(
      "op_Division", [](Rgba x, float s) { return RgbaC::Scale(x, s, std::divides<>()); },
      kOperands);
}

}  // namespace

namespace internal {

void RegisterEngineValueTypes() {
  AssemblyBuilder engine("Engine");
  RegisterVec2(engine);
  RegisterVec3And4(engine);
  RegisterIntVectors(engine);
  RegisterRotationAndColour(engine);
}

}  // namespace internal

}  // namespace Platform::Types
