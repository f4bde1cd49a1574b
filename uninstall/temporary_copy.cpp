#include "uninstall/temporary_copy.h"

#include <cwchar>
#include <string>

#include "runtime/checked_folder.h"
#include "runtime/folder_security.h"
#include "runtime/paths.h"
#include "runtime/random_letters.h"
#include "runtime/wide_text.h"
#include "uninstall/exit_codes.h"

namespace lumora {
namespace {

constexpr wchar_t kCopySwitch[] = L" /_COPY=";
constexpr wchar_t kDirSwitch[] = L" /_DIR=";
constexpr char kCopyName[] = "uninstall.exe";
constexpr char kOriginName[] = "origin.exe";
// How long the copy waits for its origin to end once it has its answer.
constexpr DWORD kOriginEndWaitMs = 30000;

// The system's temporary folder (Windows\Temp): a person's own programs may create
// folders there but not rename or delete one of an administrator, as they could in
// their own temporary folder, so the copy's folder stays the one that was made.
Text SystemTempFolder() {
  wchar_t windows[MAX_PATH];
  const UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return Text();
  return JoinPath(FromWideZ(windows), "Temp");
}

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

// A new folder of its own, made protected (administrators only may change it) and held.
bool MakeCopyFolder(CheckedFolder& folder) {
  const Text temp = SystemTempFolder();
  ProgramSecurity security;
  if (temp.empty() || !security.Build()) return false;
  for (int attempt = 0; attempt < 5; ++attempt) {
    const Text path = JoinPath(temp, "LumoraUninstall_" + RandomLetters(8, 0));
    if (!CreateDirectoryW(ToWide(path).c_str(), security.attributes())) {
      if (GetLastError() == ERROR_ALREADY_EXISTS) continue;
      return false;
    }
    // Not a link, the folder named, held so that it can be neither renamed nor removed.
    if (!folder.Open(path)) {
      RemoveDirectoryW(ToWide(path).c_str());
      return false;
    }
    return true;
  }
  return false;
}

}  // namespace

bool IsCopyRun(const wchar_t* commandLine, CopyHandover& handover) {
  const wchar_t* copy = wcsstr(commandLine, kCopySwitch);
  const wchar_t* dir = wcsstr(commandLine, kDirSwitch);
  if (!copy || !dir || dir < copy) return false;
  const wchar_t* p = copy + wcslen(kCopySwitch);
  handover.answer = ReadHandle(p);
  handover.origin = ReadHandle(p);
  handover.folder = ReadHandle(p);
  handover.installDir = FromWideZ(dir + wcslen(kDirSwitch));
  return handover.answer && handover.origin && handover.folder && !handover.installDir.empty();
}

bool RunFromCopy(const Text& installDir, bool silent, int& exitCode) {
  CheckedFolder folder;
  if (!MakeCopyFolder(folder)) return false;
  const Text copyPath = JoinPath(folder.path(), kCopyName);
  const std::wstring copyWide = ToWide(copyPath);
  // The folder admits no one else's file; the copy is new (it fails when anything is
  // there) and is deleted when its last handle, the one the copy inherits, has closed.
  // Where no copy can be made or started, the caller removes in place; what stays here
  // then is an empty folder at worst, and nothing in it to run.
  if (!CopyFileW(ToWide(OwnFile()).c_str(), copyWide.c_str(), TRUE)) {
    folder.RemoveIfEmpty();
    return false;
  }
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  FileHandle image(CreateFileW(copyWide.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, &inherit,
                               OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  if (!image) {
    DeleteFileW(copyWide.c_str());
    folder.RemoveIfEmpty();
    return false;
  }
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) return false;  // the copy goes with `image`
  KernelHandle answerRead(read), answerWrite(write);
  SetHandleInformation(answerRead.get(), HANDLE_FLAG_INHERIT, 0);
  KernelHandle self(Inheritable(GetCurrentProcess()));
  KernelHandle heldFolder(Inheritable(folder.handle()));
  if (!self || !heldFolder) return false;

  std::wstring command = L"\"" + copyWide + L"\"";
  if (silent) command += L" /S";
  command += kCopySwitch + HandleText(answerWrite.get()) + L"," + HandleText(self.get()) + L"," +
             HandleText(heldFolder.get()) + kDirSwitch + ToWide(installDir);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  wchar_t system[MAX_PATH];
  const bool haveSystem = GetSystemDirectoryW(system, MAX_PATH) != 0;
  if (!CreateProcessW(copyWide.c_str(), &command[0], nullptr, nullptr, TRUE, 0, nullptr,
                      haveSystem ? system : nullptr, &startup, &started))
    return false;  // the copy goes with `image`, the folder stays empty
  KernelHandle process(started.hProcess), thread(started.hThread);
  // Only the copy holds them now: its end closes the answer and deletes its file.
  answerWrite.reset();
  image.reset();
  folder.Close();
  char code = static_cast<char>(kExitIncomplete);
  DWORD got = 0;
  // A copy that ended without answering leaves a broken pipe: nothing says it is complete.
  if (!ReadFile(answerRead.get(), &code, 1, &got, nullptr) || got != 1) code = static_cast<char>(kExitIncomplete);
  exitCode = static_cast<unsigned char>(code);
  return true;
}

bool MoveOriginAside(const CopyHandover& handover) {
  const Text origin = JoinPath(handover.installDir, kCopyName);
  const Text aside = JoinPath(OwnFolder(), kOriginName);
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
  const Text folder = OwnFolder();
  if (movedAside) {
    DeleteFileW(ToWide(JoinPath(folder, kOriginName)).c_str());
  } else {
    DeleteFileW(ToWide(JoinPath(handover.installDir, kCopyName)).c_str());
    if (removeFolder) RemoveDirectoryW(ToWide(handover.installDir).c_str());
  }
  // This program's own file goes when it ends (delete-on-close); moved out of its folder
  // first, so that the folder can go now.
  const Text out = JoinPath(ParentFolder(folder), "LumoraUninstall_" + RandomLetters(8, 0) + ".tmp");
  MoveFileExW(ToWide(OwnFile()).c_str(), ToWide(out).c_str(), 0);
  CloseHandle(handover.folder);
  RemoveDirectoryW(ToWide(folder).c_str());
}

}  // namespace lumora
