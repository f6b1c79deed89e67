/*
 * Covers Vec4 together with Vec3, Vec2 and Rotation, which are read by way of Vec4 and then keep
 * the components they need. The tests check that the shared count message reaches the caller
 * unchanged for all four types, how a component's own failure is delivered, and which components
 * survive the narrowing.
 */
#include "clientcore/parser/parsers/vector4_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "clientcore/parser/parsers/internal/parser_test_support.h"
#include "clientcore/parser/parsers/quaternion_parser.h"
#include "clientcore/parser/parsers/vector2_parser.h"
#include "clientcore/parser/parsers/vector3_parser.h"
#include "clientcore/platform/engine_types/engine_values.h"

namespace UnitTest::Parsers {
namespace {

using Engine::Rotation;
using Engine::Vec2;
using Engine::Vec3;
using Engine::Vec4;
using Platform::Types::TypeOf;
using Platform::Types::TypeRef;
using testing::Wrapped;

class VectorParserTest : public testing::ParserTest {
 protected:
  // One message serves all four types, since the count is checked while the Vec4 is read.
  static std::string VectorMessage(const std::string& text) {
    return "Cannot parse '" + text +
           "' as a vector, the format must be either x,y x,y,z or x,y,z,w.";
  }
};

TEST_F(VectorParserTest, Vector4ReadsTwoToFourComponents) {
  struct Case {
    std::string text;
    Vec4 expected;
  };
  // "(1,2)" loses its outer parentheses before the split, whereas in "(1),(2)" the split comes
  // first and the pieces are unwrapped one by one. "2e1" shows that exponents are accepted and
  // gives 20.
  const Case cases[] = {
      {"1,2", {1, 2, 0, 0}},     {"1, 2, 3", {1, 2, 3, 0}},        {"1,2,3,4", {1, 2, 3, 4}},
      {"(1),(2)", {1, 2, 0, 0}},  // each component loses its parentheses in the core
      {"(1,2)", {1, 2, 0, 0}},   {"-1.5, 2e1", {-1.5f, 20, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Read<Vec4>(c.text), c.expected);
  }
}

TEST_F(VectorParserTest, OtherComponentCountsAreRefusedForEveryFloatVector) {
  const TypeRef types[] = {TypeOf<Vec4>(), TypeOf<Vec3>(), TypeOf<Vec2>(), TypeOf<Rotation>()};
  for (TypeRef type : types) {
    for (const std::string text : {"1", "1,2,3,4,5", ""}) {
      SCOPED_TRACE(std::string(type.GetName()) + " " + text);
      ExpectInputFailure(text, type, VectorMessage(text));
    }
  }
}

TEST_F(VectorParserTest, ComponentFailuresArriveAsTheCoreDeliversThem) {
  // The text passes through Vec3, Vec4 and float reads, yet the input failure arrives with the
  // float's message and no wrapper.
  ExpectInputFailure<Vec3>("1,x", "Cannot parse 'x' to the type 'float'.");

  // 1e39 is above the largest float, about 3.4e38. Unlike a malformed number, this overflow is
  // wrapped at both levels: by PrimitiveParser for the float, then by Vector4Parser for the
  // vector.
  ExpectWrappedFailure<Vec4>(
      "1e39,0", Wrapped("Vec4", "Vector4Parser",
                        Wrapped("float", "PrimitiveParser",
                                "Value was either too large or too small for a Single.")));
}

TEST_F(VectorParserTest, SmallerVectorsAndRotationsKeepWhatTheyNeed) {
  EXPECT_EQ(Read<Vec3>("1,2,3,4"), (Vec3{1, 2, 3}));
  EXPECT_EQ(Read<Vec3>("1,2"), (Vec3{1, 2, 0}));
  EXPECT_EQ(Read<Vec2>("1,2,3"), (Vec2{1, 2}));
  EXPECT_EQ(Read<Vec2>("5, -6"), (Vec2{5, -6}));
  EXPECT_EQ(Read<Rotation>("0,0,0,1"), (Rotation{0, 0, 0, 1}));
  EXPECT_EQ(Read<Rotation>("1,2"), (Rotation{1, 2, 0, 0}));  // not normalised, w stays 0
  // This rotation has a length of about 2.83 and must come back unscaled.
  EXPECT_EQ(Read<Rotation>("2,0,0,2"), (Rotation{2, 0, 0, 2}));
}

}  // namespace
}  // namespace UnitTest::Parsers
