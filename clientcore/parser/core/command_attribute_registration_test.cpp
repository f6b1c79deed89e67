#include "clientcore/parser/core/command_attribute_registration.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>

#include "clientcore/parser/core/command_attribute.h"
#include "clientcore/parser/core/command_parameter_description_attribute.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/log.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/type_of.h"

namespace UnitTest {
namespace {

using Platform::Types::Box;
using Platform::Types::BoxedValue;
using Platform::Types::Builtins;
using Platform::Types::TypeOf;
using Platform::Types::TypeRef;
using Platform::Types::Unbox;

struct Teleport {};

// Registers the attributes, then a game class carrying one, once per process.
class CommandAttributeRegistrationTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    Platform::Types::AssemblyBuilder parser("UnitTest");
    RegisterCommandAttributes(parser);
    RegisterCommandAttributes(parser);  // a second call changes nothing
    // A C++ class binds once per process; a repeated run finds it bound.
    if (Platform::Types::TypeOf<Teleport>()) return;
    Platform::Types::AssemblyBuilder game("CommandAttributeRegistrationTest");
    game.Class<Teleport>("Game.Teleport")
        .Attribute(Box(std::make_shared<CommandAttribute>("tp", "Teleports the player")));
  }
};

TEST_F(CommandAttributeRegistrationTest, AttributesAreFacilityTypes) {
  const TypeRef command = TypeOf<CommandAttribute>();
  const TypeRef parameter = TypeOf<CommandParameterDescriptionAttribute>();
  ASSERT_TRUE(command);
  ASSERT_TRUE(parameter);
  EXPECT_EQ(command.GetFullName(), "UnitTest.CommandAttribute");
  EXPECT_EQ(parameter.GetFullName(), "UnitTest.CommandParameterDescriptionAttribute");
  EXPECT_TRUE(Builtins().attribute.IsAssignableFrom(command));
  EXPECT_TRUE(Builtins().attribute.IsAssignableFrom(parameter));
}

TEST_F(CommandAttributeRegistrationTest, GameClassesCarryThemAndConsolesReadThem) {
  const TypeRef teleport = TypeOf<Teleport>();
  ASSERT_TRUE(teleport.IsDefined(TypeOf<CommandAttribute>()));
  const BoxedValue attribute = teleport.GetCustomAttributes()[0];
  const TypeRef command = TypeOf<CommandAttribute>();
  EXPECT_EQ(Unbox<std::string>(command.GetField("Alias").GetValue(attribute)), "tp");
  EXPECT_EQ(Unbox<std::string>(command.GetField("Description").GetValue(attribute)),
            "Teleports the player");
  EXPECT_TRUE(Unbox<bool>(command.GetField("Valid").GetValue(attribute)));
}

TEST_F(CommandAttributeRegistrationTest, ConstructionThroughTheFacilityValidates) {
  const TypeRef parameter = TypeOf<CommandParameterDescriptionAttribute>();
  const BoxedValue blank = parameter.CreateInstance({Box(std::string("   "))});
  EXPECT_FALSE(Unbox<bool>(parameter.GetField("Valid").GetValue(blank)));

  Platform::CapturingLogSink log;
  Platform::ScopedLogSink scoped(log);
  try {
    TypeOf<CommandAttribute>().CreateInstance({Box(std::string("a b")), Box(std::string("d"))});
    FAIL() << "a banned alias was accepted";
  } catch (const Platform::TargetInvocationException& error) {
    EXPECT_THROW(std::rethrow_exception(error.InnerException()), Platform::ArgumentException);
  }
  EXPECT_EQ(log.Messages(Platform::LogLevel::Error).size(), 1u);
}

}  // namespace
}  // namespace UnitTest
