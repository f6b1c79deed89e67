// The console's built-in commands: static functions of the class
// Clientcore.ConsoleCommands, registered with CommandAttribute and
// CommandParameterDescriptionAttribute into the assembly "clientcore" — the
// same registration game code uses for its own commands (command_registry.h).
//
//   help                      every alias with its description, sorted
//   help ALIAS                each overload's signature and parameter descriptions
//   enum-info TYPE            the members of an enumeration with their values
//   parse TYPE TEXT           TEXT parsed as TYPE
//   type NAME                 the type NAME names
//   reddot.fresh KEY COUNT    RDTipsMgr::Fresh
//   reddot.count KEY          RDTipsMgr::CanShowCount
//   reddot.show KEY           RDTipsMgr::CanShow
//   reddot.tree [KEY]         the stored keys at and below KEY with their counts
//   reddot.bind OBJECT KEY    attaches a red-dot element (Client.RDControl) to OBJECT
//   object.create NAME [PARENT]  a scene object on the engine (under PARENT)
//   object.destroy OBJECT     destroys a scene object and everything below it
//   object.list               every live scene object, as a tree
//   quit                      ends the console
//
// The commands run inside ConsoleSession::RunLine and write to its output.
// RegisterConsoleCommands() is start-up registration; later calls do nothing.
// Thread-safety: the engine's main thread.
#pragma once

namespace App {

void RegisterConsoleCommands();

}  // namespace App
