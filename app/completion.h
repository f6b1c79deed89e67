// Completion: what the console offers when Tab is pressed, as a plain
// function of the line so that it is tested without a terminal.
//
// The fragment being completed runs from the last break character (blank,
// tab, quote, ',', '<', '>', '(', ')', '[', ']', '{', '}') before the cursor
// to the cursor. In the first word the candidates are the command aliases
// that begin with it; in an argument, where some overload of the command has
// a type parameter at that position, they are the type names that begin with
// it. Elsewhere there are none.
//
//   Complete(names, "obj")                 // {0, {"object.create", "object.destroy",
//   "object.list"}} Complete(names, "type Vec")            // {5, {"Vec2", "Vec2i", "Vec3",
//   "Vec3i", "Vec4"}} Complete(names, "type List<Vec3")      // {10, {"Vec3", "Vec3i"}}
//
// Thread-safety: pure functions over their arguments.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_registry.h"

namespace App {

// The names a user can type for a type, sorted and unique: the short
// built-in names, every registered type's full name, and its name without
// namespace when the namespace is one the type-name parser searches by
// default. Generic definitions are offered as "Name<" (List`1 as "List<").
// Nested types, made types and generic parameters are left out.
std::vector<std::string> TypeNameCandidates(const std::vector<std::string>& shortNames,
                                            const std::vector<std::string>& defaultNamespaces);

struct Completion {
  // Where the fragment starts in the line; the candidates replace
  // line[start, cursor).
  std::size_t start = 0;
  std::vector<std::string> candidates;  // sorted
};

// `lineBeforeCursor` is the line up to the cursor; `typeNames` is sorted
// (as TypeNameCandidates makes it).
Completion Complete(const CommandRegistry& registry, const std::vector<std::string>& typeNames,
                    std::string_view lineBeforeCursor);

// The characters that end a fragment, for the line editor's word breaking.
inline constexpr std::string_view kCompletionBreakCharacters = " \t\"',<>()[]{}";

}  // namespace App
