/*
 * Finds processes by program name and folder, and ends processes given by id. The search compares
 * names in a snapshot first and opens only the matches to learn where their image lies. Stopping
 * terminates the whole list before it waits, so the processes end side by side within one shared
 * time limit.
 */
#include "runtime/processes.h"

#include <tlhelp32.h>

#include "runtime/paths.h"
#include "runtime/text_ops.h"
#include "runtime/wide_text.h"
#include "runtime/win_handles.h"

namespace lumora {
namespace {

// The visitor returns false to end the walk early. If no snapshot can be taken it is never called,
// which a caller sees as no processes.
template <typename Visit>
void ForEachProcess(Visit visit) {
  FileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return;
  PROCESSENTRY32W entry = {};
  // Process32FirstW fails unless the size is filled in beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
    if (!visit(entry)) return;
  }
}

// The program file a process runs, or "" when Windows will not tell.
Text ImagePathOf(DWORD processId) {
  KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return Text();
  wchar_t buffer[32768];
  // Counted in characters, not bytes: the capacity goes in and the length without the NUL comes
  // back.
  DWORD size = sizeof buffer / sizeof buffer[0];
  if (!QueryFullProcessImageNameW(process.get(), 0, buffer, &size)) return Text();
  return FromWide(buffer, size);
}

}  // namespace

std::vector<DWORD> FindProgramsIn(const Text& exeName, const std::vector<Text>& folders) {
  std::vector<DWORD> candidates;
  const Text wanted = ToLowerCase(exeName);
  ForEachProcess([&](const PROCESSENTRY32W& entry) {
    if (ToLowerCase(FromWideZ(entry.szExeFile)) == wanted) candidates.push_back(entry.th32ProcessID);
    return true;
  });
  std::vector<DWORD> ours;
  for (DWORD id : candidates) {
    const Text image = ImagePathOf(id);
    if (image.empty()) continue;
    const Text folder = ParentFolder(image);
    for (const Text& wantedFolder : folders) {
      if (!wantedFolder.empty() && IsSamePath(folder, wantedFolder)) {
        ours.push_back(id);
        // One matching folder is enough; going on would list the id twice if two entries named the
        // same folder.
        break;
      }
    }
  }
  return ours;
}

Result StopPrograms(const std::vector<DWORD>& processIds, DWORD waitMs) {
  std::vector<KernelHandle> ending;
  for (DWORD id : processIds) {
    KernelHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
    if (!process) {
      DWORD error = GetLastError();
      if (error == ERROR_INVALID_PARAMETER) continue;  // it has ended already
      return Result::FromError(error, "无法打开进程 " + ToText(static_cast<int64_t>(id)));
    }
    // It may end by itself in between; then TerminateProcess fails and the wait below
    // finds it gone.
    TerminateProcess(process.get(), 0);
    ending.push_back(std::move(process));
  }
  const DWORD start = GetTickCount();
  for (size_t i = 0; i < ending.size(); ++i) {
    // The unsigned difference stays right when the tick counter wraps. With waitMs 5000 and 1200
    // spent, the next wait gets 3800; once the time is used up, 0 merely checks whether the
    // process has ended.
    const DWORD spent = GetTickCount() - start;
    const DWORD left = spent < waitMs ? waitMs - spent : 0;
    if (WaitForSingleObject(ending[i].get(), left) != WAIT_OBJECT_0)
      return Result::Fail("进程 " + ToText(static_cast<int64_t>(GetProcessId(ending[i].get()))) +
                              " 未能在限定时间内结束",
                          WAIT_TIMEOUT);
  }
  return Result::Ok();
}

}  // namespace lumora
