// The protection of a program folder for the folders the installer creates: otherwise a
// folder outside Program Files ("D:\VantorLumora") inherits the drive's permissions, under
// which every signed-in user may replace the programs that the next elevated run starts.
#pragma once
#include "runtime/result.h"
#include "runtime/text.h"

namespace lumora {

// Administrators and the system: full control; users: read and execute; nothing inherited
// from above (a protected list), everything below inheriting it.
extern const wchar_t kProgramFolderSddl[];

// Gives `folder` the program-folder protection. Only for a folder the caller created: one
// that was there before keeps its own permissions.
Result ProtectAsProgramFolder(const Text& folder);

}  // namespace lumora
