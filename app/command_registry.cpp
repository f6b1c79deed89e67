/*
 * Collects commands from attributed static methods and runs them from text lines. AddType filters
 * the methods and hands each match to Add, which groups overloads under one alias, told apart only
 * by parameter count. Execute splits a line into words, finds the alias, picks the overload by the
 * number of remaining words, parses each word as its parameter's type and invokes the method.
 * Errors are thrown as exceptions for the caller to show.
 */
#include "app/command_registry.h"

#include <exception>
#include <memory>

#include "clientcore/parser/core/command_attribute.h"
#include "clientcore/parser/core/command_parameter_description_attribute.h"
#include "clientcore/parser/core/text_processing.h"
#include "clientcore/parser/utilities/reflection_extensions.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/builtin_types.h"
#include "clientcore/platform/types/type_of.h"

namespace App {

namespace types = Platform::Types;
using types::BoxedValue;
using types::MethodInfo;
using types::TypeRef;
using UnitTest::CommandAttribute;
using UnitTest::CommandParameterDescriptionAttribute;

namespace {

// Answers null both when A is unknown to the type facility and when the attribute is of another
// type, so callers can probe any attribute.
template <class A>
std::shared_ptr<A> AttributeAs(const BoxedValue& attribute) {
  TypeRef type = types::TypeOf<A>();
  if (!type || !type.IsInstanceOfType(attribute)) return nullptr;
  return types::Unbox<std::shared_ptr<A>>(attribute);
}

// The first valid description wins; a parameter without one gets an empty string, which keeps the
// list aligned with the parameters.
std::string ParameterDescription(MethodInfo method, int position) {
  for (const BoxedValue& attribute : method.GetParameterAttributes(position))
    if (auto description = AttributeAs<CommandParameterDescriptionAttribute>(attribute);
        description && description->Valid)
      return description->Description;
  return {};
}

// Joins the counts in registration order for the error message: three overloads taking 1, 2 and 3
// give "1, 2 or 3", two give "1 or 2".
std::string CountsTaken(const Command& command) {
  std::string counts;
  for (std::size_t i = 0; i < command.overloads.size(); ++i) {
    if (i > 0) counts += i + 1 == command.overloads.size() ? " or " : ", ";
    counts += std::to_string(command.overloads[i].method.GetParameters().size());
  }
  return counts;
}

}  // namespace

// Needs at least one overload, which Add ensures for each entry it creates. When no overload has a
// description, the first one's empty text is returned, so the reference stays valid.
const std::string& Command::Description() const {
  for (const CommandOverload& overload : overloads)
    if (!overload.description.empty()) return overload.description;
  return overloads.front().description;
}

const CommandOverload* Command::OverloadFor(std::size_t argumentCount) const {
  for (const CommandOverload& overload : overloads)
    if (overload.method.GetParameters().size() == argumentCount) return &overload;
  return nullptr;
}

// Only static methods qualify, because Execute has no object to call them on, and generic ones
// would lack type arguments. The break registers a method once even if it carries several command
// attributes.
void CommandRegistry::AddType(TypeRef type) {
  for (const MethodInfo& method : type.GetDeclaredMethods()) {
    if (!method.IsStatic() || !method.IsPublic() || method.IsGenericMethod()) continue;
    for (const BoxedValue& attribute : method.GetCustomAttributes())
      if (auto command = AttributeAs<CommandAttribute>(attribute); command && command->Valid) {
        Add(method, attribute);
        break;
      }
  }
}

void CommandRegistry::AddAssembly(types::Assembly assembly) {
  for (TypeRef type : assembly.GetTypes()) AddType(type);
}

// Meant to run once per registry: adding a type with commands again makes Add throw on the
// repeated parameter count.
void CommandRegistry::AddLoadedAssemblies() {
  for (types::Assembly assembly : types::LoadedAssemblies()) AddAssembly(assembly);
}

void CommandRegistry::Add(MethodInfo method, const BoxedValue& attribute) {
  // Not null here, since AddType has already matched this same attribute.
  auto command = AttributeAs<CommandAttribute>(attribute);
  std::string alias = command->Alias.empty() ? method.Name() : command->Alias;
  CommandOverload overload{method, command->Description, {}};
  for (int i = 0; i < int(method.GetParameters().size()); ++i)
    overload.parameterDescriptions.push_back(ParameterDescription(method, i));
  Command& entry = commands_[alias];
  // operator[] creates a missing entry with an empty alias, which marks it as new.
  if (entry.alias.empty()) entry.alias = alias;
  // Two overloads with equal counts could not be told apart by OverloadFor. A new entry has no
  // overloads and cannot fail here, so no empty command is left behind.
  if (entry.OverloadFor(method.GetParameters().size()))
    throw Platform::ArgumentException("The command '" + alias + "' already has an overload of " +
                                      std::to_string(method.GetParameters().size()) +
                                      " parameters.");
  entry.overloads.push_back(std::move(overload));
}

const Command* CommandRegistry::Find(std::string_view alias) const {
  auto found = commands_.find(alias);
  return found == commands_.end() ? nullptr : &found->second;
}

std::vector<const Command*> CommandRegistry::Commands() const {
  std::vector<const Command*> all;
  all.reserve(commands_.size());
  for (const auto& [alias, command] : commands_) all.push_back(&command);
  return all;
}

std::vector<std::string> CommandRegistry::AliasesWithPrefix(std::string_view prefix) const {
  std::vector<std::string> aliases;
  // Aliases are sorted, so those sharing a prefix are neighbours: with "give", "god" and "help",
  // the prefix "g" starts at "give" and stops at "help". An empty prefix lists them all.
  for (auto it = commands_.lower_bound(prefix);
       it != commands_.end() && std::string_view(it->first).starts_with(prefix); ++it)
    aliases.push_back(it->first);
  return aliases;
}

// The words are views into `line`, so its text must outlive them.
std::vector<std::string_view> CommandRegistry::SplitLine(std::string_view line) {
  // Trimmed first: a single word comes back from the split as it is.
  const auto first = line.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  // For "  give 3 " the first kept index is 2 and the last 7, so 7 - 2 + 1 = 6 characters remain:
  // "give 3".
  line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
  std::vector<std::string_view> words = UnitTest::TextProcessing::SplitScoped(line, ' ');
  // An empty word would count as an argument and select the wrong overload.
  std::erase_if(words, [](std::string_view word) { return word.empty(); });
  return words;
}

std::string CommandRegistry::Signature(const std::string& alias, MethodInfo method) {
  std::string signature = alias + "(";
  for (const types::ParameterInfo& parameter : method.GetParameters()) {
    if (parameter.position > 0) signature += ", ";
    signature += UnitTest::Utilities::ReflectionExtensions::GetDisplayName(parameter.type);
    signature += ' ';
    signature += parameter.name;
  }
  return signature + ")";
}

CommandResult CommandRegistry::Execute(std::string_view line, const ArgumentParser& parse) const {
  std::vector<std::string_view> words = SplitLine(line);
  if (words.empty()) throw Platform::ArgumentException("empty command line");
  const Command* command = Find(words.front());
  if (!command)
    throw Platform::ArgumentException("unknown command '" + std::string(words.front()) +
                                      "' (help lists the commands)");
  // The first word is the alias, so a parameter at position 0 reads words[1].
  const std::size_t count = words.size() - 1;
  const CommandOverload* overload = command->OverloadFor(count);
  if (!overload)
    throw Platform::ArgumentException("'" + command->alias + "' takes " + CountsTaken(*command) +
                                      (CountsTaken(*command) == "1" ? " argument" : " arguments") +
                                      ", not " + std::to_string(count) + " (help " +
                                      command->alias + " shows its forms)");
  std::vector<BoxedValue> arguments;
  arguments.reserve(count);
  // All arguments are parsed before the call, so a word that fails to parse stops the line before
  // the command has any effect.
  for (const types::ParameterInfo& parameter : overload->method.GetParameters())
    arguments.push_back(parse(words[std::size_t(parameter.position) + 1], parameter.type));
  CommandResult result;
  try {
    // The empty first argument stands for the object, which a static method does not need.
    result.value = overload->method.Invoke({}, arguments);
  } catch (const Platform::TargetInvocationException& error) {
    // The command's own failure is what the user needs to read.
    if (error.InnerException()) std::rethrow_exception(error.InnerException());
    throw;
  }
  // Decided by the declared return type and not by the value, so a method that returns null still
  // counts as having a result.
  result.hasValue = overload->method.ReturnType() != types::Builtins().voidType;
  return result;
}

}  // namespace App
