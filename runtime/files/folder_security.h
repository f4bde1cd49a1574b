// The protection of what the installer puts into a program folder: otherwise a folder
// outside Program Files ("D:\VantorLumora") inherits the drive's permissions, under which
// every signed-in user may replace the programs that the next elevated run starts.
#pragma once
#include <windows.h>

#include "runtime/values/result.h"
#include "runtime/values/text.h"

namespace lumora {

// Owned by the Administrators group; Administrators and the system: full control; users:
// read and execute; nothing inherited from above (a protected list), everything below
// inheriting it.
extern const wchar_t kProgramFolderSddl[];

// The descriptor of kProgramFolderSddl, ready for CreateDirectoryW and CreateFileW, so
// that a folder or file is protected from the moment it exists: protected afterwards, a
// handle opened in between would keep its rights.
class ProgramSecurity {
 public:
  ProgramSecurity() = default;
  ProgramSecurity(const ProgramSecurity&) = delete;
  ProgramSecurity& operator=(const ProgramSecurity&) = delete;
  ~ProgramSecurity();

  Result Build();
  // Null before Build succeeded.
  SECURITY_ATTRIBUTES* attributes() { return descriptor_ ? &attributes_ : nullptr; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
  SECURITY_ATTRIBUTES attributes_ = {};
};

// Whether the file system holding `path` keeps permissions at all (NTFS does; FAT and
// exFAT do not, and there a failed protection cannot be a reason to stop).
bool VolumeKeepsPermissions(const Text& path);

}  // namespace lumora
