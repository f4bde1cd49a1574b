#include "uninstall/running_program.h"

#include <windows.h>
#include <shlwapi.h>
#include <tlhelp32.h>

#include <vector>

#include "runtime/win_handles.h"
#include "uninstall/install_paths.h"

namespace lumora {
namespace {

constexpr DWORD kExitWaitMs = 5000;

// The copy's image path, or "" when Windows will not tell (then the name decides).
std::string ImagePathOf(HANDLE process) {
  char buffer[MAX_PATH * 2];
  DWORD size = sizeof buffer;
  if (!QueryFullProcessImageNameA(process, 0, buffer, &size)) return std::string();
  return std::string(buffer, size);
}

bool StopCopy(DWORD pid, const std::string& exe_path) {
  KernelHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION,
                                   FALSE, pid));
  if (!process) process.reset(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
  if (!process) return false;
  std::string image = ImagePathOf(process.get());
  if (!image.empty() && !IsSamePath(image, exe_path)) return true;  // another installation's
  if (!TerminateProcess(process.get(), 0)) {
    // It may have ended by itself in between.
    return WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
  }
  // Its file stays locked until the process has really gone.
  return WaitForSingleObject(process.get(), kExitWaitMs) == WAIT_OBJECT_0;
}

}  // namespace

bool StopRunningCopies(const std::string& exe_path) {
  const char* name = PathFindFileNameA(exe_path.c_str());
  std::vector<DWORD> copies;
  {
    FileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return true;  // nothing to go by: the file removal will tell
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.get(), &entry); more;
         more = Process32Next(snapshot.get(), &entry)) {
      if (lstrcmpiA(entry.szExeFile, name) == 0) copies.push_back(entry.th32ProcessID);
    }
  }
  bool all_stopped = true;
  for (DWORD pid : copies) {
    if (!StopCopy(pid, exe_path)) all_stopped = false;
  }
  return all_stopped;
}

}  // namespace lumora
