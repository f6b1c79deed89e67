// CommandParameterDescriptionAttribute: describes one parameter of a game-code
// console command.
//
// Valid is false when the description is empty or only white space (the
// platform's white-space set); the attribute never fails:
//   CommandParameterDescriptionAttribute("Item id").Valid   == true
//   CommandParameterDescriptionAttribute("   ").Valid       == false
//
// Thread-safety: an immutable value once constructed.
#pragma once

#include <string>

#include "clientcore/platform/types/builtin_types.h"

namespace UnitTest {

class CommandParameterDescriptionAttribute : public Platform::Types::Attribute {
 public:
  explicit CommandParameterDescriptionAttribute(std::string description);

  std::string Description;
  bool Valid;
};

}  // namespace UnitTest
