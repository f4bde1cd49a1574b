#include "uninstall/file_removal.h"

#include <windows.h>

#include "runtime/win_handles.h"
#include "uninstall/install_paths.h"

namespace lumora {
namespace {

bool ScheduleAtRestart(const std::string& path, UninstallReport& report) {
  if (!MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) return false;
  report.RemovesAtRestart(path);
  return true;
}

// A file in use is renamed first (Windows lets a running program's file be renamed, not
// deleted), so that an installation into the same folder before the restart keeps its
// own file of that name instead of losing it then.
bool RemoveFileAtRestart(const std::string& path, UninstallReport& report) {
  char unique[MAX_PATH];
  std::string doomed = path;
  if (GetTempFileNameA(ParentFolder(path).c_str(), "lum", 0, unique)) {
    if (MoveFileExA(path.c_str(), unique, MOVEFILE_REPLACE_EXISTING))
      doomed = unique;
    else
      DeleteFileA(unique);
  }
  if (ScheduleAtRestart(doomed, report)) return true;
  if (doomed != path) MoveFileExA(doomed.c_str(), path.c_str(), 0);  // keep its known name
  return false;
}

// True when everything in the folder is already due for deletion at restart.
bool HoldsOnlyPendingItems(const std::string& folder, const UninstallReport& report) {
  WIN32_FIND_DATAA found;
  FindHandle find(FindFirstFileA(JoinPath(folder, "*").c_str(), &found));
  if (!find) return false;
  do {
    std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if (!report.IsRemovedAtRestart(JoinPath(folder, name))) return false;
  } while (FindNextFileA(find.get(), &found));
  return true;
}

}  // namespace

void RemoveFile(const std::string& path, UninstallReport& report) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) report.CouldNotRemove(path);
    return;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return;
  if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (DeleteFileA(path.c_str())) return;
  // A running program's file cannot be deleted while it runs (ERROR_ACCESS_DENIED), nor a
  // file another program holds open (ERROR_SHARING_VIOLATION): Windows deletes it at restart.
  if (!RemoveFileAtRestart(path, report)) report.CouldNotRemove(path);
}

void RemoveFolderIfEmpty(const std::string& folder, UninstallReport& report) {
  if (folder.empty() || IsDriveRoot(folder)) return;
  DWORD attributes = GetFileAttributesA(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  if (RemoveDirectoryA(folder.c_str())) return;
  if (HoldsOnlyPendingItems(folder, report)) {
    if (!ScheduleAtRestart(folder, report)) report.CouldNotRemove(folder);
    return;
  }
  report.KeptFolder(folder);
}

}  // namespace lumora
