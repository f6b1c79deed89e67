#include "clientcore/platform/engine_types/engine_value_types.h"

#include <gtest/gtest.h>

#include "clientcore/platform/engine_types/engine_types.h"
#include "clientcore/platform/types/assembly.h"
#include "clientcore/platform/types/registration.h"
#include "clientcore/platform/types/type_of.h"

namespace Engine {
namespace {

using namespace Platform::Types;

class EngineValueTypesTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterEngineTypes(); }
};

template <class T>
void ExpectRoundTrip(const T& value) {
  BoxedValue boxed = Box(value);
  EXPECT_EQ(boxed.Type(), TypeOf<T>());
  EXPECT_EQ(Unbox<T>(boxed), value);
}

TEST_F(EngineValueTypesTest, ValuesMapToEngineTypesAndRoundTrip) {
  EXPECT_EQ(TypeOf<Vec3>().GetFullName(), "Engine.Vec3");
  EXPECT_TRUE(TypeOf<Vec3>().IsValueType());
  ExpectRoundTrip(Vec3{1, 2, 3});
  ExpectRoundTrip(Rgba{1, 0.5f, 0, 1});
  ExpectRoundTrip(Vec2i{-4, 7});
}

// Other tests of this program may open game assemblies before the first
// RegisterEngineTypes(); what holds is that "Engine" precedes every assembly
// opened after it.
TEST_F(EngineValueTypesTest, EngineAssemblyPrecedesAssembliesOpenedLater) {
  AssemblyBuilder later("EngineValueTypesTest.Later");
  std::vector<Assembly> assemblies = LoadedAssemblies();
  auto indexOf = [&](std::string_view name) {
    for (std::size_t i = 0; i < assemblies.size(); ++i)
      if (assemblies[i].Name() == name) return i;
    return assemblies.size();
  };
  ASSERT_LT(indexOf("Engine"), assemblies.size());
  EXPECT_GT(indexOf("Engine"), 0u);
  EXPECT_GT(indexOf("EngineValueTypesTest.Later"), indexOf("Engine"));
  EXPECT_EQ(TypeOf<Vec3>().GetAssembly(), FindAssembly("Engine"));
  EXPECT_EQ(FindType("engine.vec3", true), TypeOf<Vec3>());
}

TEST_F(EngineValueTypesTest, ValuesBoxInline) {
  EXPECT_EQ(Box(Vec4{}).SharedObject(), nullptr);
  EXPECT_EQ(Box(Rotation{}).SharedObject(), nullptr);
}

TEST_F(EngineValueTypesTest, TextFormListsTheComponents) {
  EXPECT_EQ(Box(Vec3{1, 2.5f, -3}).ToString(), "(1, 2.5, -3)");
  EXPECT_EQ(Box(Vec2i{1, -2}).ToString(), "(1, -2)");
}

TEST_F(EngineValueTypesTest, NegativeZeroComponentsAreEqualAndHashAlike) {
  EXPECT_TRUE(Box(Vec3{0, 1, 2}).Equals(Box(Vec3{-0.0f, 1, 2})));
  EXPECT_EQ(Box(Vec3{0, 1, 2}).Hash(), Box(Vec3{-0.0f, 1, 2}).Hash());
  EXPECT_NE(Box(Vec3{0, 1, 2}).Hash(), Box(Vec3{1, 0, 2}).Hash());
}

}  // namespace
}  // namespace Engine
