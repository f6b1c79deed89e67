// CommandRegistry: console commands found through the run-time type facility.
//
// A command is a public static method of a registered type that carries a
// UnitTest::CommandAttribute; its alias is the attribute's Alias, or the
// method's name when that is empty. Parameters may carry a
// UnitTest::CommandParameterDescriptionAttribute. Several methods may share
// an alias: they are overloads, told apart by their number of parameters.
// Game code registers commands exactly as the built-in ones are registered:
//
//   AssemblyBuilder game("Game");
//   game.Class<Cheats>("Game.Cheats")
//       .StaticMethod("Give", &Cheats::Give,
//                     {.parameterNames = {"item", "count"},
//                      .attributes = {Box(std::make_shared<CommandAttribute>("give", "Gives
//                      items"))}, .parameterAttributes = {
//                          {Box(std::make_shared<CommandParameterDescriptionAttribute>("item
//                          id"))}, {Box(std::make_shared<CommandParameterDescriptionAttribute>("how
//                          many"))}}});
//   CommandRegistry registry;
//   registry.AddLoadedAssemblies();      // or AddType(TypeOf<Cheats>())
//   registry.Execute("give sword 3", parse);
//
// A line is an alias followed by its arguments, separated by blanks (spaces)
// that lie outside quotes and brackets (TextProcessing's scoped split with its
// default pairs <> [] () {} ""; runs of blanks count as one);
// each argument text is turned into its parameter's type by the caller's
// ArgumentParser.
//
// Thread-safety: build it on one thread, then it is read-only; Execute runs
// the commands on the calling thread.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "clientcore/platform/types/assembly.h"
#include "clientcore/platform/types/boxed_value.h"
#include "clientcore/platform/types/type_ref.h"

namespace App {

// One registered method under an alias.
struct CommandOverload {
  Platform::Types::MethodInfo method;
  std::string description;
  // One entry per parameter; empty where none (or no valid one) is given.
  std::vector<std::string> parameterDescriptions;
};

struct Command {
  std::string alias;
  // In registration order.
  std::vector<CommandOverload> overloads;

  // The description of the first overload that has one.
  const std::string& Description() const;
  // The overload taking `argumentCount` arguments, or nullptr.
  const CommandOverload* OverloadFor(std::size_t argumentCount) const;
};

// Turns one argument text into a value of `type`; throws on bad input.
using ArgumentParser = std::function<Platform::Types::BoxedValue(std::string_view text,
                                                                 Platform::Types::TypeRef type)>;

struct CommandResult {
  bool hasValue = false;  // false for a method returning void
  Platform::Types::BoxedValue value;
};

class CommandRegistry {
 public:
  // Adds the commands among the public static methods `type` declares.
  // Methods whose attribute is not Valid are skipped.
  void AddType(Platform::Types::TypeRef type);
  void AddAssembly(Platform::Types::Assembly assembly);
  // Every assembly loaded so far, in load order.
  void AddLoadedAssemblies();

  // nullptr for an unknown alias.
  const Command* Find(std::string_view alias) const;
  // Every command, sorted by alias (ordinal).
  std::vector<const Command*> Commands() const;
  std::size_t Size() const { return commands_.size(); }
  // The aliases that begin with `prefix`, sorted.
  std::vector<std::string> AliasesWithPrefix(std::string_view prefix) const;

  // Runs one command line. Throws Platform::ArgumentException for a blank
  // line, an unknown alias or an argument count that no overload takes;
  // passes on what `parse` throws; a failing command's own error is thrown as
  // it is (not wrapped).
  CommandResult Execute(std::string_view line, const ArgumentParser& parse) const;

  // The words of a line: split at blanks outside quotes and brackets, empty
  // parts (from runs of blanks) dropped.
  static std::vector<std::string_view> SplitLine(std::string_view line);

  // "name(int count, string text)": the alias and each parameter's type
  // display name and name.
  static std::string Signature(const std::string& alias, Platform::Types::MethodInfo method);

 private:
  void Add(Platform::Types::MethodInfo method, const Platform::Types::BoxedValue& attribute);

  // Ordered, so that listing is sorted and completion finds a prefix's range.
  std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace App
