#include "app/running_instance.h"

#include <tlhelp32.h>

#include "app/globals.h"
#include "app/log.h"
#include "app/main_window.h"
#include "app/timed_wait.h"
#include "runtime/text_ops.h"
#include "runtime/win_handles.h"

namespace lumora {

void KillRunningInstance() {
  DWORD processId = FindProcessByName("Lumora.exe", false);
  if (processId == 0) return;
  AppendLog("发现Lumora正在运行，正在强制关闭！......");
  TerminateProcessById(processId);
  TimedWait(500);
}

DWORD FindProcessByName(const Text& name, bool caseSensitive) {
  FileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return 0;
  const Text wanted = caseSensitive ? name : ToLowerCase(name);
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot.get(), &entry); more; more = Process32Next(snapshot.get(), &entry)) {
    const Text exe(entry.szExeFile);
    if ((caseSensitive ? exe : ToLowerCase(exe)) == wanted) return entry.th32ProcessID;
  }
  return 0;
}

bool TerminateProcessById(DWORD processId) {
  KernelHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, processId));
  return process && TerminateProcess(process.get(), 0);
}

}  // namespace lumora
