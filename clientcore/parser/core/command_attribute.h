// CommandAttribute: marks a game-code console command, optionally under an
// alias of its own, with a description.
//
// The alias is checked when the attribute is made: it must not contain a
// blank or any of ( ) { } [ ] < >, which the console's parser treats as syntax.
// A banned character is logged as an error, Valid becomes false and
// Platform::ArgumentException is raised, naming the first banned character
// found (in the order blank ( ) { } [ ] < >):
//   CommandAttribute("give", "Gives an item")   // Alias "give", Valid
//   CommandAttribute()                          // Alias "", Valid
//   CommandAttribute("give item")               // logs and throws
//
// Nothing in this library reads the attribute; consoles built on it do.
//
// Thread-safety: an immutable value once constructed; construction writes the
// engine log, which is safe from any thread.
#pragma once

#include <array>
#include <string>

#include "clientcore/platform/types/builtin_types.h"

namespace UnitTest {

class CommandAttribute : public Platform::Types::Attribute {
 public:
  // An empty `aliasOverride` stands for no alias.
  explicit CommandAttribute(std::string aliasOverride = {}, std::string description = {});

  std::string Alias;
  std::string Description;
  bool Valid = true;

 private:
  static constexpr std::array<char, 9> _bannedAliasChars = {' ', '(', ')', '{', '}',
                                                            '[', ']', '<', '>'};
};

}  // namespace UnitTest
