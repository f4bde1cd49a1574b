#include "runtime/files/folder_security.h"

#include <sddl.h>

#include "runtime/values/wide_text.h"

namespace lumora {

// O:BA owner Administrators (not the account that ran the installer). P: protected, AI:
// inherited by what is created below; OICI: to files and subfolders. FA full access;
// 0x1200a9 read, execute and synchronize. SY system, BA administrators, BU users.
const wchar_t kProgramFolderSddl[] =
    L"O:BAD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

ProgramSecurity::~ProgramSecurity() { LocalFree(descriptor_); }

Result ProgramSecurity::Build() {
  if (descriptor_) return Result::Ok();
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kProgramFolderSddl, SDDL_REVISION_1, &descriptor_,
                                                             nullptr)) {
    descriptor_ = nullptr;
    return Result::FromLastError("无法建立文件夹权限");
  }
  attributes_.nLength = sizeof attributes_;
  attributes_.lpSecurityDescriptor = descriptor_;
  attributes_.bInheritHandle = FALSE;
  return Result::Ok();
}

bool VolumeKeepsPermissions(const Text& path) {
  wchar_t root[MAX_PATH + 1];
  DWORD flags = 0;
  if (!GetVolumePathNameW(ToWide(path).c_str(), root, MAX_PATH + 1)) return true;
  // Unknown counts as keeping them: the failure then stops the installation.
  if (!GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)) return true;
  return (flags & FILE_PERSISTENT_ACLS) != 0;
}

}  // namespace lumora
