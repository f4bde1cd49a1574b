/*
 * Finds running programs by file name and folder and ends them, politely or by force.
 * FindProgramsIn narrows a system snapshot by name, opens the matches and lets KeepProgramsIn
 * check where their images lie. The resulting list goes to StopPrograms or ClosePrograms, which
 * both end in TerminateAndWait. Those two only borrow the list through pointers, so it must stay
 * unchanged until they return.
 */
#include "runtime/system/processes.h"

#include <tlhelp32.h>

#include "runtime/files/paths.h"
#include "runtime/values/text_ops.h"
#include "runtime/values/wide_text.h"

namespace lumora {
namespace {

// Calls `visit` for the processes in the snapshot until it returns false; stopping early counts as
// success.
template <typename Visit>
Result ForEachProcess(Visit visit) {
  const Text what = "无法列出正在运行的程序";
  FileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return Result::FromLastError(what);
  PROCESSENTRY32W entry = {};
  // Process32FirstW fails unless the structure's size is set beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
    if (!visit(entry)) return Result::Ok();
  }
  // The loop ends with FALSE both after the last entry and on an error; only ERROR_NO_MORE_FILES
  // means the list was complete.
  const DWORD error = GetLastError();
  if (error != ERROR_NO_MORE_FILES) return Result::FromError(error, what);
  return Result::Ok();
}

bool LiesIn(const Text& image, const std::vector<Text>& folders) {
  // An image Windows would not tell matches no folder, so such a process is never ended.
  if (image.empty()) return false;
  const Text folder = ParentFolder(image);
  for (const Text& wanted : folders)
    if (!wanted.empty() && IsSamePath(folder, wanted)) return true;
  return false;
}

struct WindowSearch {
  DWORD id;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindowOf(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // Returning TRUE below keeps the enumeration going, since one process may own several windows.
  if (owner == search->id && IsWindowVisible(window)) search->found.push_back(window);
  return TRUE;
}

// The visible top-level windows of the program: what a person could close.
std::vector<HWND> WindowsOf(DWORD processId) {
  WindowSearch search{processId, {}};
  EnumWindows(CollectWindowOf, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// All programs are terminated first and waited for afterwards, so they shut down side by side and
// share one time limit.
Result TerminateAndWait(const std::vector<const RunningProgram*>& programs, DWORD waitMs) {
  // One that ends by itself in between makes TerminateProcess fail; the wait finds it gone.
  for (const RunningProgram* program : programs) TerminateProcess(program->process.get(), 0);
  const DWORD start = GetTickCount();
  for (const RunningProgram* program : programs) {
    const DWORD spent = GetTickCount() - start;
    // With a `waitMs` of 5000 and 3000 already spent, the next program gets 2000; once the limit
    // is passed the wait is 0 and merely checks. The unsigned subtraction in `spent` stays right
    // when the tick count wraps.
    const DWORD left = spent < waitMs ? waitMs - spent : 0;
    if (WaitForSingleObject(program->process.get(), left) != WAIT_OBJECT_0)
      return Result::Fail("进程 " + ToText(static_cast<int64_t>(program->id)) + " 未能在限定时间内结束",
                          WAIT_TIMEOUT);
  }
  return Result::Ok();
}

}  // namespace

Text ImageOf(HANDLE process) {
  // Holds the longest path Windows allows; `size` goes in as the capacity and comes back as the
  // length without the NUL.
  wchar_t buffer[32768];
  DWORD size = sizeof buffer / sizeof buffer[0];
  if (!QueryFullProcessImageNameW(process, 0, buffer, &size)) return Text();
  return FromWide(buffer, size);
}

std::vector<RunningProgram> KeepProgramsIn(std::vector<RunningProgram> candidates,
                                           const std::vector<Text>& folders, ImageQuery imageOf) {
  // Matches are moved out; the candidates that remain are closed when the by-value parameter is
  // destroyed.
  std::vector<RunningProgram> ours;
  for (RunningProgram& candidate : candidates)
    if (candidate.process && LiesIn(imageOf(candidate.process.get()), folders)) ours.push_back(std::move(candidate));
  return ours;
}

Result FindProgramsIn(const Text& exeName, const std::vector<Text>& folders, std::vector<RunningProgram>& found) {
  found.clear();
  std::vector<RunningProgram> candidates;
  const Text wanted = ToLowerCase(exeName);
  const Result listed = ForEachProcess([&](const PROCESSENTRY32W& entry) {
    // The snapshot gives only the bare file name, so a namesake from another folder passes here
    // and is dropped later by KeepProgramsIn.
    if (ToLowerCase(FromWideZ(entry.szExeFile)) != wanted) return true;
    RunningProgram candidate;
    candidate.id = entry.th32ProcessID;
    // Gone already, or not ours to open: either way not ours to end.
    candidate.process.reset(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE,
                                        FALSE, entry.th32ProcessID));
    if (candidate.process) candidates.push_back(std::move(candidate));
    return true;
  });
  if (!listed) return listed;
  found = KeepProgramsIn(std::move(candidates), folders);
  return Result::Ok();
}

Result StopPrograms(const std::vector<RunningProgram>& programs, DWORD waitMs) {
  std::vector<const RunningProgram*> all;
  for (const RunningProgram& program : programs) all.push_back(&program);
  return TerminateAndWait(all, waitMs);
}

Result ClosePrograms(const std::vector<RunningProgram>& programs, DWORD closeWaitMs, DWORD forceWaitMs,
                     ProgramsEnded& ended) {
  ended = ProgramsEnded::kThemselves;
  // A held process keeps its id, so the windows found by id are the held program's.
  bool asked = false;
  // PostMessageW stands to the left of `||` so that it runs for each window; the other way round,
  // the first success would skip the rest.
  for (const RunningProgram& program : programs)
    for (HWND window : WindowsOf(program.id)) asked = PostMessageW(window, WM_CLOSE, 0, 0) || asked;
  const DWORD start = GetTickCount();
  // Without a window asked, nothing would make it end by itself: no reason to wait.
  if (asked) {
    for (const RunningProgram& program : programs) {
      const DWORD spent = GetTickCount() - start;
      WaitForSingleObject(program.process.get(), spent < closeWaitMs ? closeWaitMs - spent : 0);
    }
  }
  std::vector<const RunningProgram*> left;
  // A zero timeout only asks whether the process has ended, which also catches programs that had
  // no window to close.
  for (const RunningProgram& program : programs)
    if (WaitForSingleObject(program.process.get(), 0) != WAIT_OBJECT_0) left.push_back(&program);
  if (left.empty()) return Result::Ok();
  ended = ProgramsEnded::kForced;
  return TerminateAndWait(left, forceWaitMs);
}

}  // namespace lumora
