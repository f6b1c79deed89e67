#include "clientcore/platform/engine_types/engine_value_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "clientcore/platform/engine_types/engine_types.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/decimal.h"
#include "clientcore/platform/types/type_of.h"

namespace Platform::Types {
namespace {

using Engine::Rgba;
using Engine::Rotation;
using Engine::Vec2;
using Engine::Vec2i;
using Engine::Vec3;
using Engine::Vec3i;
using Engine::Vec4;

class EngineValueTypeOperatorsTest : public testing::Test {
 protected:
  void SetUp() override { Engine::RegisterEngineTypes(); }
};

// "op_Multiply(Vec3, Single) -> Vec3" for every public static op_ method the
// type declares, in listing order.
std::vector<std::string> OperatorSignatures(TypeRef type) {
  std::vector<std::string> out;
  for (const MethodInfo& m : type.GetDeclaredMethods()) {
    if (!m.IsStatic() || !m.IsPublic() || !m.Name().starts_with("op_")) continue;
    std::string text = m.Name() + "(";
    for (const ParameterInfo& p : m.GetParameters())
      text += std::string(p.position == 0 ? "" : ", ") + std::string(p.type.GetName());
    out.push_back(text + ") -> " + std::string(m.ReturnType().GetName()));
  }
  return out;
}

TEST_F(EngineValueTypeOperatorsTest, EachTypeDeclaresExactlyItsOperatorsInAStableOrder) {
  struct Case {
    TypeRef type;
    std::vector<std::string> operators;
  } cases[] = {
      {TypeOf<Vec2>(),
       {"op_Addition(Vec2, Vec2) -> Vec2", "op_Subtraction(Vec2, Vec2) -> Vec2",
        "op_Multiply(Vec2, Vec2) -> Vec2", "op_Multiply(Vec2, Single) -> Vec2",
        "op_Multiply(Single, Vec2) -> Vec2", "op_Division(Vec2, Vec2) -> Vec2",
        "op_Division(Vec2, Single) -> Vec2"}},
      {TypeOf<Vec3>(),
       {"op_Addition(Vec3, Vec3) -> Vec3", "op_Subtraction(Vec3, Vec3) -> Vec3",
        "op_Multiply(Vec3, Single) -> Vec3", "op_Multiply(Single, Vec3) -> Vec3",
        "op_Division(Vec3, Single) -> Vec3"}},
      {TypeOf<Vec4>(),
       {"op_Addition(Vec4, Vec4) -> Vec4", "op_Subtraction(Vec4, Vec4) -> Vec4",
        "op_Multiply(Vec4, Single) -> Vec4", "op_Multiply(Single, Vec4) -> Vec4",
        "op_Division(Vec4, Single) -> Vec4"}},
      {TypeOf<Vec2i>(),
       {"op_Addition(Vec2i, Vec2i) -> Vec2i", "op_Subtraction(Vec2i, Vec2i) -> Vec2i",
        "op_Multiply(Vec2i, Vec2i) -> Vec2i", "op_Multiply(Vec2i, Int32) -> Vec2i",
        "op_Multiply(Int32, Vec2i) -> Vec2i", "op_Division(Vec2i, Int32) -> Vec2i"}},
      {TypeOf<Vec3i>(),
       {"op_Addition(Vec3i, Vec3i) -> Vec3i", "op_Subtraction(Vec3i, Vec3i) -> Vec3i",
        "op_Multiply(Vec3i, Int32) -> Vec3i"}},
      {TypeOf<Rotation>(),
       {"op_Multiply(Rotation, Rotation) -> Rotation", "op_Multiply(Rotation, Vec3) -> Vec3"}},
      {TypeOf<Rgba>(),
       {"op_Addition(Rgba, Rgba) -> Rgba", "op_Subtraction(Rgba, Rgba) -> Rgba",
        "op_Multiply(Rgba, Rgba) -> Rgba", "op_Multiply(Rgba, Single) -> Rgba",
        "op_Multiply(Single, Rgba) -> Rgba", "op_Division(Rgba, Single) -> Rgba"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type.GetName()));
    EXPECT_EQ(OperatorSignatures(c.type), c.operators);
  }
}

TEST_F(EngineValueTypeOperatorsTest, DecimalDeclaresTheFiveArithmeticOperatorsOnItself) {
  std::vector<std::string> binary;
  for (const std::string& s : OperatorSignatures(TypeOf<Decimal>())) {
    for (const char* name : {"op_Addition(", "op_Subtraction(", "op_Multiply(", "op_Division(",
                             "op_Modulus(", "op_BitwiseOr(", "op_BitwiseAnd(", "op_ExclusiveOr("})
      if (s.starts_with(name)) binary.push_back(s);
  }
  EXPECT_EQ(binary, (std::vector<std::string>{"op_Addition(Decimal, Decimal) -> Decimal",
                                              "op_Subtraction(Decimal, Decimal) -> Decimal",
                                              "op_Multiply(Decimal, Decimal) -> Decimal",
                                              "op_Division(Decimal, Decimal) -> Decimal",
                                              "op_Modulus(Decimal, Decimal) -> Decimal"}));
}

// Invokes the index-th public static method named `name` that `type` declares.
BoxedValue Call(TypeRef type, std::string_view name, int index, BoxedValue a, BoxedValue b) {
  for (const MethodInfo& m : type.GetDeclaredMethods()) {
    if (m.Name() == name && index-- == 0) return m.Invoke({}, {a, b});
  }
  ADD_FAILURE() << "no " << name << " on " << type.GetName();
  return {};
}

TEST_F(EngineValueTypeOperatorsTest, VectorAndColourOperatorsWorkPerComponent) {
  const TypeRef vec2 = TypeOf<Vec2>(), vec3 = TypeOf<Vec3>(), vec4 = TypeOf<Vec4>();
  const TypeRef vec2i = TypeOf<Vec2i>(), vec3i = TypeOf<Vec3i>(), rgba = TypeOf<Rgba>();
  struct Case {
    const char* what;
    BoxedValue actual, expected;
  } cases[] = {
      {"Vec2 +", Call(vec2, "op_Addition", 0, Box(Vec2{1, 2}), Box(Vec2{3, 5})), Box(Vec2{4, 7})},
      {"Vec2 * Vec2", Call(vec2, "op_Multiply", 0, Box(Vec2{1, 2}), Box(Vec2{3, 4})),
       Box(Vec2{3, 8})},
      {"Vec2 * float", Call(vec2, "op_Multiply", 1, Box(Vec2{1, 2}), Box(3.0f)), Box(Vec2{3, 6})},
      {"float * Vec2", Call(vec2, "op_Multiply", 2, Box(3.0f), Box(Vec2{1, 2})), Box(Vec2{3, 6})},
      {"Vec2 / Vec2", Call(vec2, "op_Division", 0, Box(Vec2{6, 8}), Box(Vec2{3, 2})),
       Box(Vec2{2, 4})},
      {"Vec2 / float", Call(vec2, "op_Division", 1, Box(Vec2{6, 8}), Box(2.0f)), Box(Vec2{3, 4})},
      {"Vec3 -", Call(vec3, "op_Subtraction", 0, Box(Vec3{1, 2, 3}), Box(Vec3{1, 1, 1})),
       Box(Vec3{0, 1, 2})},
      {"Vec3 * float", Call(vec3, "op_Multiply", 0, Box(Vec3{1, 2, 3}), Box(2.0f)),
       Box(Vec3{2, 4, 6})},
      {"Vec3 / float", Call(vec3, "op_Division", 0, Box(Vec3{2, 4, 6}), Box(2.0f)),
       Box(Vec3{1, 2, 3})},
      {"Vec4 +", Call(vec4, "op_Addition", 0, Box(Vec4{1, 2, 3, 4}), Box(Vec4{4, 3, 2, 1})),
       Box(Vec4{5, 5, 5, 5})},
      {"Vec4 * float", Call(vec4, "op_Multiply", 1, Box(-1.0f), Box(Vec4{1, 2, 3, 4})),
       Box(Vec4{-1, -2, -3, -4})},
      {"Vec2i * Vec2i", Call(vec2i, "op_Multiply", 0, Box(Vec2i{2, 3}), Box(Vec2i{4, 5})),
       Box(Vec2i{8, 15})},
      {"Vec2i / int", Call(vec2i, "op_Division", 0, Box(Vec2i{7, -7}), Box(2)), Box(Vec2i{3, -3})},
      {"Vec3i * int", Call(vec3i, "op_Multiply", 0, Box(Vec3i{1, 2, 3}), Box(-2)),
       Box(Vec3i{-2, -4, -6})},
      {"Vec3i wraps",
       Call(vec3i, "op_Addition", 0, Box(Vec3i{std::numeric_limits<int>::max(), 0, 0}),
            Box(Vec3i{1, 0, 0})),
       Box(Vec3i{std::numeric_limits<int>::min(), 0, 0})},
      {"Rgba * Rgba",
       Call(rgba, "op_Multiply", 0, Box(Rgba{0.5f, 1, 0, 1}), Box(Rgba{0.5f, 0.5f, 1, 1})),
       Box(Rgba{0.25f, 0.5f, 0, 1})},
      {"Rgba / float", Call(rgba, "op_Division", 0, Box(Rgba{1, 0.5f, 0, 1}), Box(2.0f)),
       Box(Rgba{0.5f, 0.25f, 0, 0.5f})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.actual.Equals(c.expected))
        << c.actual.ToString() << " vs " << c.expected.ToString();
  }
}

Rotation AboutZ(float degrees) {
  const float half = degrees * float(M_PI) / 360.0f;
  return Rotation{0, 0, std::sin(half), std::cos(half)};
}

void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST_F(EngineValueTypeOperatorsTest, RotationProductIsTheQuaternionProduct) {
  const TypeRef rotation = TypeOf<Rotation>();
  const Rotation quarter = AboutZ(90);
  const Rotation half =
      Unbox<Rotation>(Call(rotation, "op_Multiply", 0, Box(quarter), Box(quarter)));
  const Rotation expected = AboutZ(180);
  EXPECT_NEAR(half.x, expected.x, 1e-6f);
  EXPECT_NEAR(half.y, expected.y, 1e-6f);
  EXPECT_NEAR(half.z, expected.z, 1e-6f);
  EXPECT_NEAR(half.w, expected.w, 1e-6f);
  // Hamilton product of the unit quaternions i and j is k; j*i is -k.
  const Rotation i{1, 0, 0, 0}, j{0, 1, 0, 0};
  EXPECT_EQ(Unbox<Rotation>(Call(rotation, "op_Multiply", 0, Box(i), Box(j))),
            (Rotation{0, 0, 1, 0}));
  EXPECT_EQ(Unbox<Rotation>(Call(rotation, "op_Multiply", 0, Box(j), Box(i))),
            (Rotation{0, 0, -1, 0}));
  // a*b rotates by b first, then by a.
  const Rotation aboutX{std::sin(float(M_PI) / 4), 0, 0, std::cos(float(M_PI) / 4)};
  const Vec3 v{1, 2, 3};
  ExpectNear(Unbox<Vec3>(Call(rotation, "op_Multiply", 1, Box(Multiply(quarter, aboutX)), Box(v))),
             Rotate(quarter, Rotate(aboutX, v)));
  ExpectNear(Rotate(quarter, Vec3{1, 0, 0}), Vec3{0, 1, 0});
}

// The method's own error, unwrapped from the invocation failure.
template <class E>
void ExpectInner(const std::function<void()>& call, std::string_view message) {
  try {
    call();
    ADD_FAILURE() << "no failure";
  } catch (const TargetInvocationException& e) {
    try {
      std::rethrow_exception(e.InnerException());
    } catch (const E& inner) {
      EXPECT_EQ(inner.Message(), message);
    }
  }
}

TEST_F(EngineValueTypeOperatorsTest, FailingOperatorsReportTheirOwnErrorAsInner) {
  const TypeRef vec2i = TypeOf<Vec2i>();
  ExpectInner<DivideByZeroException>(
      [&] {
        Call(vec2i, "op_Division", 0, Box(Vec2i{1, 2}), Box(0));
      },
      "Attempted to divide by zero.");
  ExpectInner<OverflowException>(
      [&] {
        Call(vec2i, "op_Division", 0, Box(Vec2i{std::numeric_limits<int>::min(), 0}), Box(-1));
      },
      "Arithmetic operation resulted in an overflow.");
  const TypeRef decimal = TypeOf<Decimal>();
  ExpectInner<OverflowException>(
      [&] { Call(decimal, "op_Addition", 0, Box(Decimal::MaxValue()), Box(Decimal(1))); },
      "Value was either too large or too small for a Decimal.");
  ExpectInner<DivideByZeroException>(
      [&] { Call(decimal, "op_Modulus", 0, Box(Decimal(1)), Box(Decimal(0))); },
      "Attempted to divide by zero.");
}

}  // namespace
}  // namespace Platform::Types
