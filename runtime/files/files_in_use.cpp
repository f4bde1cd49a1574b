#include "runtime/files/files_in_use.h"

#include <windows.h>
#include <restartmanager.h>

#include "runtime/values/system_function.h"
#include "runtime/values/wide_text.h"
#include "runtime/values/win_handles.h"

namespace lumora {
namespace {

bool HeldByAnother(const Text& path) {
  // Exactly the sharing a rename needs: every other opener must have allowed delete.
  FileHandle probe(CreateFileW(ToWide(path).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  return !probe && GetLastError() == ERROR_SHARING_VIOLATION;
}

using StartSession = DWORD(WINAPI*)(DWORD*, DWORD, WCHAR*);
using RegisterResources = DWORD(WINAPI*)(DWORD, UINT, LPCWSTR*, UINT, RM_UNIQUE_PROCESS*, UINT, LPCWSTR*);
using GetList = DWORD(WINAPI*)(DWORD, UINT*, UINT*, RM_PROCESS_INFO*, DWORD*);
using EndSession = DWORD(WINAPI*)(DWORD);

// The program holding `path`, through the restart manager (Windows Vista on); "" where it
// is missing or cannot tell (Wine's answers nothing).
Text HoldingProgram(const Text& path) {
  const auto start = reinterpret_cast<StartSession>(reinterpret_cast<void*>(FindSystemFunction("rstrtmgr.dll", "RmStartSession")));
  const auto add = reinterpret_cast<RegisterResources>(reinterpret_cast<void*>(FindSystemFunction("rstrtmgr.dll", "RmRegisterResources")));
  const auto list = reinterpret_cast<GetList>(reinterpret_cast<void*>(FindSystemFunction("rstrtmgr.dll", "RmGetList")));
  const auto end = reinterpret_cast<EndSession>(reinterpret_cast<void*>(FindSystemFunction("rstrtmgr.dll", "RmEndSession")));
  if (!start || !add || !list || !end) return Text();
  DWORD session = 0;
  WCHAR key[CCH_RM_SESSION_KEY + 1] = L"";
  if (start(&session, 0, key) != ERROR_SUCCESS) return Text();
  Text program;
  const std::wstring wide = ToWide(path);
  LPCWSTR files[] = {wide.c_str()};
  UINT needed = 0, count = 4;
  RM_PROCESS_INFO found[4] = {};
  DWORD reasons = 0;
  if (add(session, 1, files, 0, nullptr, 0, nullptr) == ERROR_SUCCESS &&
      list(session, &needed, &count, found, &reasons) == ERROR_SUCCESS && count > 0)
    program = FromWideZ(found[0].strAppName);
  end(session);
  return program;
}

}  // namespace

std::vector<FileInUse> FilesInUse(const std::vector<Text>& paths) {
  std::vector<FileInUse> held;
  for (const Text& path : paths)
    if (HeldByAnother(path)) held.push_back({path, HoldingProgram(path)});
  return held;
}

}  // namespace lumora
