// Names that must stay inside a folder: bundle names joined to a download
// root, resource names, zip entry names.
//
//   IsContainedRelativePath("ui/main")      == true
//   IsContainedRelativePath("a..b/c")       == true    (".." only as a whole segment)
//   IsContainedRelativePath("../x")         == false
//   IsContainedRelativePath("ui\\..\\x")    == false   ('\' separates too)
//   IsContainedRelativePath("/etc/passwd")  == false
//   IsContainedRelativePath("C:x")          == false   (a drive)
//
// Thread-safety: a pure function.
#pragma once

#include <string_view>

namespace Platform {

// True when `name`, joined to a folder, names something inside it: no NUL, no
// leading '/' or '\', no drive prefix ("X:"), no ".." segment (segments split
// on '/' and '\'). The empty name is contained.
bool IsContainedRelativePath(std::string_view name);

}  // namespace Platform
