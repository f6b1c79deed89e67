/*
 * Implements the console's built-in commands and registers them by reflection. The command
 * functions take arguments already converted to their parameter types, write listings through
 * Out() and report failure by throwing; a returned value is left to ConsoleSession::RunLine to
 * print. Registration attaches an alias to a function through an attribute, and functions with the
 * same alias, such as Help and HelpFor, are forms of one command. Out() and the functions that ask
 * for the current session work only while a line is running.
 */
#include "app/console_commands.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "app/console_session.h"
#include "app/value_form.h"
#include "clientcore/parser/core/command_attribute.h"
#include "clientcore/parser/core/command_attribute_registration.h"
#include "clientcore/parser/core/command_parameter_description_attribute.h"
#include "clientcore/parser/utilities/reflection_extensions.h"
#include "clientcore/platform/engine_types/engine_types.h"
#include "clientcore/platform/errors.h"
#include "clientcore/platform/types/registration.h"
#include "clientcore/reddot/rd_control.h"
#include "clientcore/reddot/rd_tips_mgr.h"

namespace App {
namespace {

namespace types = Platform::Types;
using types::Box;
using types::BoxedValue;
using types::TypeRef;
using UnitTest::CommandAttribute;
using UnitTest::CommandParameterDescriptionAttribute;
using UnitTest::Utilities::ReflectionExtensions;

// Looks the session up on every call, so text goes to the session whose line is running; outside
// RunLine, Current() throws InvalidOperationException.
std::ostream& Out() { return ConsoleSession::Current().Out(); }

// Pads on the right with blanks: "quit" at width 6 gains two. Text at or over the width comes back
// whole, and the test also keeps the unsigned subtraction from wrapping round.
std::string Pad(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// The holder of the built-in commands; a class of the facility like any
// game-code command class.
struct ConsoleCommands {
  // Goes through the commands twice because the column width must be known before the first row is
  // written. If object.destroy, with 14 characters, is the longest alias, the descriptions start
  // after 16.
  static void Help() {
    const auto commands = ConsoleSession::Current().Registry().Commands();
    std::size_t width = 0;
    for (const Command* command : commands) width = std::max(width, command->alias.size());
    for (const Command* command : commands)
      Out() << Pad(command->alias, width + 2) << command->Description() << '\n';
  }

  // An unknown alias is thrown rather than printed, so RunLine reports it on its error stream and
  // returns false.
  static void HelpFor(std::string alias) {
    const Command* command = ConsoleSession::Current().Registry().Find(alias);
    if (!command)
      throw Platform::ArgumentException("unknown command '" + alias +
                                        "' (help lists the commands)");
    for (const CommandOverload& overload : command->overloads) {
      Out() << CommandRegistry::Signature(command->alias, overload.method);
      if (!overload.description.empty()) Out() << "  " << overload.description;
      Out() << '\n';
      for (const types::ParameterInfo& parameter : overload.method.GetParameters()) {
        Out() << "    " << parameter.name << ": "
              << ReflectionExtensions::GetDisplayName(parameter.type);
        // Descriptions are found by the parameter's position, so the overload must hold an entry
        // for each parameter, an empty one where there is no text; an empty entry prints no dash.
        const std::string& description =
            overload.parameterDescriptions[std::size_t(parameter.position)];
        if (!description.empty()) Out() << " - " << description;
        Out() << '\n';
      }
    }
  }

  // Null is rejected before IsEnum() is asked, and a type that is not an enumeration before its
  // underlying type is read.
  static void EnumInfo(TypeRef type) {
    if (!type) throw Platform::ArgumentNullException("No type was given.");
    if (!type.IsEnum())
      throw Platform::ArgumentException("'" + ReflectionExtensions::GetDisplayName(type, true) +
                                        "' is not an enumeration.");
    // A member carries its value as 64 raw bits, so the underlying type is needed to print the
    // right number.
    const TypeRef underlying = type.GetEnumUnderlyingType();
    Out() << ReflectionExtensions::GetDisplayName(type, true) << ": "
          << (type.IsFlagsEnum() ? "flags over " : "enumeration over ")
          << ReflectionExtensions::GetDisplayName(underlying) << '\n';
    for (const types::EnumMember& member : type.GetEnumMembers())
      Out() << "  " << member.name << " = " << UnderlyingNumber(underlying, member.bits) << '\n';
  }

  // Uses the parser that RunLine also passes to Execute for command arguments. The boxed result
  // goes back to RunLine, which prints it.
  static BoxedValue Parse(TypeRef type, std::string text) {
    if (!type) throw Platform::ArgumentNullException("No type was given.");
    return ConsoleSession::Current().Parse(text, type);
  }

  // Returns its argument unchanged: the name becomes a type while the argument is converted, and
  // RunLine formats the result. A name that cannot be converted fails before this body runs.
  static TypeRef Type(TypeRef type) { return type; }

  static void ReddotFresh(std::string key, std::int32_t count) {
    Client::RDTipsMgr::Inst().Fresh(key, count);
  }
  // Gives the sum shown for the key, not the own count that ReddotFresh sets; ReddotTree prints
  // the two side by side.
  static std::int32_t ReddotCount(std::string key) {
    return Client::RDTipsMgr::Inst().CanShowCount(key);
  }
  static bool ReddotShow(std::string key) { return Client::RDTipsMgr::Inst().CanShow(key); }
  // A function pointer carries no default argument, so the form without a key is a function of its
  // own; both are registered as reddot.tree.
  static void ReddotTreeAll() { ReddotTree(""); }
  // Each stored key under its longest stored prefix, with its own count and
  // the sum shown for it.
  static void ReddotTree(std::string key) {
    Client::RDTipsMgr& tips = Client::RDTipsMgr::Inst();
    // A stack of the stored keys that begin the current one; its depth sets the indent. With a,
    // ab, abc, b in that order, abc pops nothing and is indented by 4 blanks, then b pops all
    // three and is indented by 0. This relies on StoredKeys yielding a key ahead of the longer
    // keys that begin with it.
    std::vector<std::string> ancestors;
    for (const auto& stored : tips.StoredKeys(key)) {
      while (!ancestors.empty() && !stored.key.starts_with(ancestors.back())) ancestors.pop_back();
      Out() << std::string(2 * ancestors.size(), ' ') << stored.key << "  own " << stored.pointCount
            << "  sum " << tips.CanShowCount(stored.key) << '\n';
      // Pushed after the row is written, so a key does not add to its own indent.
      ancestors.push_back(stored.key);
    }
  }

  // Attaches a red-dot element bound to `key`, with a marker child object
  // "NAME.dot" that is active while the key shows its dot.
  static Engine::ComponentRef<Client::RDControl> ReddotBind(Engine::SceneObject object,
                                                            std::string key) {
    // Both checks come before the marker is created, so a rejected call leaves no stray object in
    // the scene.
    if (!object) throw Platform::ArgumentNullException("The object does not exist.");
    if (key.empty()) throw Platform::ArgumentException("The red-dot key is empty.");
    // For an object named Shop the marker is Shop.dot. It becomes a child before the control
    // receives it, so object.list shows it below its owner.
    Engine::SceneObject marker = Engine::SceneObject::Create(object.GetName() + ".dot");
    marker.SetParent(object);
    return object.AddComponent<Client::RDControl>(std::move(key), marker, true);
  }

  static Engine::SceneObject ObjectCreate(std::string name) {
    return Engine::SceneObject::Create(std::move(name));
  }
  static Engine::SceneObject ObjectCreateUnder(std::string name, Engine::SceneObject parent) {
    // Checked before anything is created, so a missing parent does not leave a new object at the
    // top level.
    if (!parent) throw Platform::ArgumentNullException("The parent object does not exist.");
    Engine::SceneObject object = Engine::SceneObject::Create(std::move(name));
    object.SetParent(parent);
    return object;
  }
  static void ObjectDestroy(Engine::SceneObject object) {
    if (!object) throw Platform::ArgumentNullException("The object does not exist.");
    object.Destroy();
  }
  // Starts from the objects without a parent; ListTree reaches the others through their parents,
  // so a child is not printed a second time as a root.
  static void ObjectList() {
    for (const Engine::SceneObject& object : Engine::SceneObject::AllInstances())
      if (!object.GetParent()) ListTree(object, 0);
  }

  // Sets a flag and nothing more: the line still finishes normally and RunLine returns true, so
  // the loop that feeds lines has to check QuitRequested().
  static void Quit() { ConsoleSession::Current().RequestQuit(); }

 private:
  // A member's bits (sign-extended) as a number of the underlying type.
  static std::string UnderlyingNumber(TypeRef underlying, std::uint64_t bits) {
    // Unsigned types are cut back to their own width, which drops the sign extension: an 8-bit 200
    // held as 0xFFFFFFFFFFFFFFC8 becomes 0xC8, which is 200 again.
    if (underlying == types::TypeOf<std::uint8_t>()) return std::to_string(std::uint8_t(bits));
    if (underlying == types::TypeOf<std::uint16_t>()) return std::to_string(std::uint16_t(bits));
    if (underlying == types::TypeOf<std::uint32_t>()) return std::to_string(std::uint32_t(bits));
    if (underlying == types::TypeOf<std::uint64_t>()) return std::to_string(bits);
    // Signed types end here whatever their width: a sign-extended -1 is all ones in 64 bits and
    // reads as -1.
    return std::to_string(std::int64_t(bits));
  }

  // Writes one row for the object, then recurses into its children, two blanks deeper per level.
  // "(inactive)" follows the object's own flag, so a child is not marked merely because its parent
  // is.
  static void ListTree(const Engine::SceneObject& object, std::size_t depth) {
    Out() << std::string(2 * depth, ' ') << object.GetName();
    if (!object.IsActiveSelf()) Out() << " (inactive)";
    // References that test false are skipped, since the type lookup dereferences the component.
    for (const auto& component : object.GetComponents())
      if (component) Out() << " [" << Engine::ComponentTypeOf(*component).GetFullName() << ']';
    Out() << '\n';
    for (std::size_t i = 0; i < object.GetChildCount(); ++i)
      ListTree(object.GetChild(i), depth + 1);
  }
};

BoxedValue CommandNamed(std::string alias, std::string description) {
  return Box(std::make_shared<CommandAttribute>(std::move(alias), std::move(description)));
}

// Returns the whole attribute list of one parameter, so parameterAttributes takes one Describe()
// per parameter, in parameter order.
std::vector<BoxedValue> Describe(std::string description) {
  return {Box(std::make_shared<CommandParameterDescriptionAttribute>(std::move(description)))};
}

// A new command needs a function above and an entry here. The function pointer supplies parameter
// types but no names, so parameterNames must follow the order of the function's parameters. The
// private helpers have no entry and so are not commands.
void RegisterCommandAssemblies() {
  types::AssemblyBuilder parser("UnitTest");
  // The attribute types are registered before the entries below box instances of them.
  UnitTest::RegisterCommandAttributes(parser);
  types::AssemblyBuilder program("clientcore");
  using C = ConsoleCommands;
  program.Class<ConsoleCommands>("Clientcore.ConsoleCommands")
      .StaticMethod("Help", &C::Help,
                    {.attributes = {CommandNamed("help",
                                                 "Lists every command; help ALIAS "
                                                 "shows one command's forms")}})
      .StaticMethod("HelpFor", &C::HelpFor,
                    {.parameterNames = {"alias"},
                     .attributes = {CommandNamed("help", "Shows the forms of one command")},
                     .parameterAttributes = {Describe("the command's alias")}})
      .StaticMethod("EnumInfo", &C::EnumInfo,
                    {.parameterNames = {"type"},
                     .attributes = {CommandNamed(
                         "enum-info", "Lists the members of an enumeration with their values")},
                     .parameterAttributes = {Describe("an enumeration type, such as HideFlags")}})
      .StaticMethod("Parse", &C::Parse,
                    {.parameterNames = {"type", "text"},
                     .attributes = {CommandNamed("parse", "Parses a text as a value of a type")},
                     .parameterAttributes = {Describe("the type of the value"),
                                             Describe("the text to parse (quote it if it "
                                                      "holds blanks)")}})
      .StaticMethod("Type", &C::Type,
                    {.parameterNames = {"name"},
                     .attributes = {CommandNamed("type", "Shows the type a name stands for")},
                     .parameterAttributes = {Describe("a type name, such as List<int>")}})
      .StaticMethod(
          "ReddotFresh", &C::ReddotFresh,
          {.parameterNames = {"key", "count"},
           .attributes = {CommandNamed("reddot.fresh", "Sets a red-dot key's count")},
           .parameterAttributes = {Describe("the red-dot key"), Describe("the key's own count")}})
      .StaticMethod("ReddotCount", &C::ReddotCount,
                    {.parameterNames = {"key"},
                     .attributes = {CommandNamed("reddot.count",
                                                 "The count shown under a key (with the keys "
                                                 "that begin with it)")},
                     .parameterAttributes = {Describe("the red-dot key")}})
      .StaticMethod("ReddotShow", &C::ReddotShow,
                    {.parameterNames = {"key"},
                     .attributes = {CommandNamed("reddot.show", "Whether a key shows its red dot")},
                     .parameterAttributes = {Describe("the red-dot key")}})
      .StaticMethod("ReddotTreeAll", &C::ReddotTreeAll,
                    {.attributes = {CommandNamed(
                         "reddot.tree", "Lists the stored red-dot keys with their counts")}})
      .StaticMethod(
          "ReddotTree", &C::ReddotTree,
          {.parameterNames = {"key"},
           .attributes = {CommandNamed("reddot.tree", "Lists the stored keys at and below a key")},
           .parameterAttributes = {Describe("the key to start at")}})
      .StaticMethod("ReddotBind", &C::ReddotBind,
                    {.parameterNames = {"object", "key"},
                     .attributes = {CommandNamed("reddot.bind",
                                                 "Attaches a red-dot element to a scene object; "
                                                 "its marker child is active while the key shows")},
                     .parameterAttributes = {Describe("the object, by name"),
                                             Describe("the red-dot key it shows")}})
      .StaticMethod(
          "ObjectCreate", &C::ObjectCreate,
          {.parameterNames = {"name"},
           .attributes = {CommandNamed("object.create", "Creates a scene object on the engine")},
           .parameterAttributes = {Describe("the new object's name")}})
      .StaticMethod(
          "ObjectCreateUnder", &C::ObjectCreateUnder,
          {.parameterNames = {"name", "parent"},
           .attributes = {CommandNamed("object.create", "Creates a scene object under another")},
           .parameterAttributes = {Describe("the new object's name"),
                                   Describe("the object it goes under")}})
      .StaticMethod("ObjectDestroy", &C::ObjectDestroy,
                    {.parameterNames = {"object"},
                     .attributes = {CommandNamed("object.destroy",
                                                 "Destroys a scene object and its children")},
                     .parameterAttributes = {Describe("the object, by name")}})
      .StaticMethod(
          "ObjectList", &C::ObjectList,
          {.attributes = {CommandNamed("object.list", "Lists every scene object as a tree")}})
      .StaticMethod("Quit", &C::Quit, {.attributes = {CommandNamed("quit", "Ends the console")}});
}

}  // namespace

// Concurrent callers wait for the first to finish. If registration throws, the flag stays unset
// and the next call starts again from the first step.
void RegisterConsoleCommands() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Engine types go first, as the commands registered next take and return Engine::SceneObject.
    Engine::RegisterEngineTypes();
    RegisterCommandAssemblies();
  });
}

}  // namespace App
