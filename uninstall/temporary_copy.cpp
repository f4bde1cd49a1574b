#include "uninstall/temporary_copy.h"

#include <cwchar>
#include <string>

#include "runtime/files/paths.h"
#include "runtime/values/random_letters.h"
#include "runtime/values/wide_text.h"
#include "uninstall/exit_codes.h"

namespace lumora {
namespace {

constexpr wchar_t kCopySwitch[] = L" /_COPY=";
constexpr wchar_t kDirSwitch[] = L" /_DIR=";
constexpr char kUninstallName[] = "uninstall.exe";
// The copy, and the origin's file moved aside beside it: "<name>.exe" and "<name>.tmp".
constexpr char kCopyPrefix[] = "LumoraUninstall_";
// How long the copy waits for its origin to end once it has its answer.
constexpr DWORD kOriginEndWaitMs = 30000;

Text SystemTempFolder() {
  wchar_t windows[MAX_PATH];
  const UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return Text();
  return JoinPath(FromWideZ(windows), "Temp");
}

// The origin's file, moved aside beside the copy: the copy's own name, another ending.
Text AsideOf(const Text& copy) { return copy.str().substr(0, copy.str().size() - 4) + ".tmp"; }

HANDLE Inheritable(HANDLE handle) {
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
    return nullptr;
  return copy;
}

std::wstring HandleText(HANDLE handle) { return std::to_wstring(reinterpret_cast<uintptr_t>(handle)); }

HANDLE ReadHandle(const wchar_t*& p) {
  wchar_t* end = nullptr;
  const unsigned long long value = wcstoull(p, &end, 10);
  if (end == p) return nullptr;
  p = *end == L',' ? end + 1 : end;
  return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value));
}

// A new copy of this program under a name no one can have made before, held
// delete-on-close and inheritable: the copy's run holds it last, and its end deletes it.
bool MakeCopy(Text& path, FileHandle& image) {
  const Text temp = SystemTempFolder();
  if (temp.empty()) return false;
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  for (int attempt = 0; attempt < 5; ++attempt) {
    path = JoinPath(temp, kCopyPrefix + RandomLetters(8, 0) + ".exe");
    const std::wstring wide = ToWide(path);
    // A name taken already (by anyone): another one. The file is new, and only
    // administrators may change what is theirs in this folder.
    if (!CopyFileW(ToWide(OwnFile()).c_str(), wide.c_str(), TRUE)) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return false;
    }
    image.reset(CreateFileW(wide.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, &inherit,
                            OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (image) return true;
    // Where no copy can be held, the caller removes in place; this one must not stay.
    DeleteFileW(wide.c_str());
    return false;
  }
  return false;
}

}  // namespace

std::wstring SwitchesOf(const std::wstring& commandLine) { return commandLine.substr(0, commandLine.find(kCopySwitch)); }

bool IsCopyRun(const wchar_t* commandLine, CopyHandover& handover) {
  const wchar_t* copy = wcsstr(commandLine, kCopySwitch);
  const wchar_t* dir = wcsstr(commandLine, kDirSwitch);
  if (!copy || !dir || dir < copy) return false;
  const wchar_t* p = copy + wcslen(kCopySwitch);
  handover.answer = ReadHandle(p);
  handover.origin = ReadHandle(p);
  handover.installDir = FromWideZ(dir + wcslen(kDirSwitch));
  return handover.answer && handover.origin && !handover.installDir.empty();
}

bool RunFromCopy(const Text& installDir, bool silent, int& exitCode) {
  Text copyPath;
  FileHandle image;
  if (!MakeCopy(copyPath, image)) return false;
  const std::wstring copyWide = ToWide(copyPath);
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) return false;  // the copy goes with `image`
  KernelHandle answerRead(read), answerWrite(write);
  // The copy gets the writing end alone: its end, answered or not, then ends the read.
  if (!SetHandleInformation(answerRead.get(), HANDLE_FLAG_INHERIT, 0)) return false;
  KernelHandle self(Inheritable(GetCurrentProcess()));
  if (!self) return false;

  std::wstring command = L"\"" + copyWide + L"\"";
  if (silent) command += L" /S";
  command += kCopySwitch + HandleText(answerWrite.get()) + L"," + HandleText(self.get()) + kDirSwitch +
             ToWide(installDir);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  wchar_t system[MAX_PATH];
  const bool haveSystem = GetSystemDirectoryW(system, MAX_PATH) != 0;
  if (!CreateProcessW(copyWide.c_str(), &command[0], nullptr, nullptr, TRUE, 0, nullptr,
                      haveSystem ? system : nullptr, &startup, &started))
    return false;  // the copy goes with `image`
  KernelHandle process(started.hProcess), thread(started.hThread);
  // Only the copy holds them now: its end closes the answer and deletes its file.
  answerWrite.reset();
  image.reset();
  char code = static_cast<char>(kExitIncomplete);
  DWORD got = 0;
  // A copy that ended without answering leaves a broken pipe: nothing says it is complete.
  if (!ReadFile(answerRead.get(), &code, 1, &got, nullptr) || got != 1) code = static_cast<char>(kExitIncomplete);
  exitCode = static_cast<unsigned char>(code);
  return true;
}

bool MoveOriginAside(const CopyHandover& handover) {
  const Text origin = JoinPath(handover.installDir, kUninstallName);
  const Text aside = AsideOf(OwnFile());
  // A running program's file may be renamed on its drive, never moved to another.
  return MoveFileExW(ToWide(origin).c_str(), ToWide(aside).c_str(), 0) != 0;
}

void FinishCopyRun(const CopyHandover& handover, int exitCode, bool movedAside, bool removeFolder) {
  // From the answer on no one is left to tell of a failure: the steps below are tidying
  // of this program's own traces, each done as far as the system lets it.
  const char code = static_cast<char>(exitCode);
  DWORD written = 0;
  // Nothing to do when the origin is gone already: it then reported an incomplete run.
  WriteFile(handover.answer, &code, 1, &written, nullptr);
  CloseHandle(handover.answer);
  WaitForSingleObject(handover.origin, kOriginEndWaitMs);
  CloseHandle(handover.origin);
  if (movedAside) {
    DeleteFileW(ToWide(AsideOf(OwnFile())).c_str());
  } else {
    DeleteFileW(ToWide(JoinPath(handover.installDir, kUninstallName)).c_str());
    if (removeFolder) RemoveDirectoryW(ToWide(handover.installDir).c_str());
  }
  // This program's own file goes when it ends: the handle the origin opened
  // delete-on-close for it closes last with it.
}

}  // namespace lumora
