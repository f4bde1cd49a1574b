#include "runtime/folder_security.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include "runtime/wide_text.h"

namespace lumora {

// P: protected, AI: inherited by what is created below; OICI: to files and subfolders.
// FA full access; 0x1200a9 read, execute and synchronize. SY system, BA administrators,
// BU users.
const wchar_t kProgramFolderSddl[] =
    L"D:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

Result ProtectAsProgramFolder(const Text& folder) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kProgramFolderSddl, SDDL_REVISION_1, &descriptor,
                                                             nullptr))
    return Result::FromLastError("无法建立文件夹权限");
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  Result result = Result::Ok();
  if (!GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) || !present) {
    result = Result::FromLastError("无法建立文件夹权限");
  } else {
    std::wstring path = ToWide(folder);
    const DWORD status = SetNamedSecurityInfoW(&path[0], SE_FILE_OBJECT,
                                               DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                               nullptr, nullptr, dacl, nullptr);
    if (status != ERROR_SUCCESS) result = Result::FromError(status, "无法设置文件夹权限 " + folder);
  }
  LocalFree(descriptor);
  return result;
}

}  // namespace lumora
