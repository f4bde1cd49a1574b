#include "runtime/files/entry_removal.h"

#include <windows.h>

#include <algorithm>

#include "runtime/files/paths.h"
#include "runtime/values/wide_text.h"
#include "runtime/values/win_handles.h"

namespace lumora {
namespace {

// The entry without its final separator, and each folder above it: "a/b/c.dll" gives
// "a/b" and "a".
std::vector<Text> FoldersOf(const Text& entry) {
  std::vector<Text> folders;
  std::vector<size_t> separators;
  for (GbkChar c : GbkChars(entry))
    if (c.Is('/') || c.Is('\\')) separators.push_back(c.pos);
  for (size_t at : separators) folders.push_back(Text(entry.str().substr(0, at)));
  return folders;
}

size_t Depth(const Text& relative) {
  size_t depth = 0;
  for (GbkChar c : GbkChars(relative))
    if (c.Is('/') || c.Is('\\')) ++depth;
  return depth;
}

Result ScheduleAtRestart(const Text& path, RemovalReport& report) {
  if (!MoveFileExW(ToWide(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT))
    return Result::FromLastError("无法安排在重新启动时删除 " + path);
  report.RemovesAtRestart(path);
  return Result::Ok();
}

// A file in use is renamed first (Windows lets a running program's file be renamed, not
// deleted), so that an installation into the same folder before the restart keeps its
// own file of that name instead of losing it then.
Result RemoveFileAtRestart(const Text& path, RemovalReport& report) {
  wchar_t unique[MAX_PATH];
  Text doomed = path;
  if (GetTempFileNameW(ToWide(ParentFolder(path)).c_str(), L"lum", 0, unique)) {
    if (MoveFileExW(ToWide(path).c_str(), unique, MOVEFILE_REPLACE_EXISTING))
      doomed = FromWideZ(unique);
    else
      DeleteFileW(unique);
  }
  const Result scheduled = ScheduleAtRestart(doomed, report);
  if (!scheduled && doomed != path) MoveFileExW(ToWide(doomed).c_str(), ToWide(path).c_str(), 0);  // keep its known name
  return scheduled;
}

// True when everything in the folder is already due for deletion at restart.
bool HoldsOnlyPendingItems(const Text& folder, const RemovalReport& report) {
  WIN32_FIND_DATAW found;
  FindHandle find(FindFirstFileW(ToWide(JoinPath(folder, "*")).c_str(), &found));
  if (!find) return false;
  do {
    const Text name = FromWideZ(found.cFileName);
    if (name == "." || name == "..") continue;
    if (!report.IsRemovedAtRestart(JoinPath(folder, name))) return false;
  } while (FindNextFileW(find.get(), &found));
  return true;
}

}  // namespace

bool IsFolderEntry(const Text& entry) {
  bool last = false;
  for (GbkChar c : GbkChars(entry)) last = c.Is('/') || c.Is('\\');
  return last;
}

std::vector<Text> RemovalReport::LeftPaths() const {
  std::vector<Text> paths;
  for (const LeftItem& item : left_) paths.push_back(item.path);
  return paths;
}

bool RemovalReport::IsRemovedAtRestart(const Text& path) const {
  for (const Text& pending : at_restart_)
    if (IsSamePath(pending, path)) return true;
  return false;
}

std::vector<Text> FoldersOfEntries(const std::vector<Text>& entries) {
  std::vector<Text> folders;
  for (const Text& entry : entries)
    for (const Text& above : FoldersOf(entry))
      if (std::find(folders.begin(), folders.end(), above) == folders.end()) folders.push_back(above);
  std::stable_sort(folders.begin(), folders.end(),
                   [](const Text& a, const Text& b) { return Depth(a) > Depth(b); });
  return folders;
}

bool AreEntriesInside(const std::vector<Text>& entries) {
  return std::all_of(entries.begin(), entries.end(), IsRelativeInside);
}

void RemoveInstalledFile(const Text& path, LockedFile locked, RemovalReport& report) {
  const std::wstring wide = ToWide(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
      report.CouldNotRemove(path, Result::FromError(error, "无法删除 " + path));
    return;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return;
  if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (DeleteFileW(wide.c_str())) return;
  // A running program's file cannot be deleted while it runs (ERROR_ACCESS_DENIED), nor a
  // file another program holds open (ERROR_SHARING_VIOLATION).
  Result cause = Result::FromLastError("无法删除 " + path);
  if (locked == LockedFile::kRemoveAtRestart) {
    cause = RemoveFileAtRestart(path, report);
    if (cause) return;
  }
  report.CouldNotRemove(path, cause);
}

void RemoveFolderIfEmpty(const Text& folder, RemovalReport& report) {
  if (folder.empty() || IsDriveRoot(folder)) return;
  DWORD attributes = GetFileAttributesW(ToWide(folder).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
  if (RemoveDirectoryW(ToWide(folder).c_str())) return;
  if (HoldsOnlyPendingItems(folder, report)) {
    const Result scheduled = ScheduleAtRestart(folder, report);
    if (!scheduled) report.CouldNotRemove(folder, scheduled);
    return;
  }
  report.KeptFolder(folder);
}

void RemoveFolderIfEmpty(CheckedFolder& folder, RemovalReport& report) {
  if (!folder.held()) return;
  const Text path = folder.path();
  const Result removed = folder.RemoveIfEmpty();
  if (removed.code() == ERROR_DIR_NOT_EMPTY) report.KeptFolder(path);
  else if (!removed) report.CouldNotRemove(path, removed);
}

void RemoveEntries(const Text& folder, const std::vector<Text>& entries, LockedFile locked,
                   bool removeFolder, RemovalReport& report) {
  if (folder.empty() || IsDriveRoot(folder)) return;
  if (!AreEntriesInside(entries)) {
    for (const Text& entry : entries)
      if (!IsRelativeInside(entry)) report.RefusedEntry(entry);
    return;
  }
  for (const Text& entry : entries) {
    // A link between the folder and the entry would lead elsewhere.
    if (IsFolderEntry(entry) || MeetsLinkBelow(folder, entry, false)) continue;
    RemoveInstalledFile(JoinPath(folder, entry), locked, report);
  }
  for (const Text& relative : FoldersOfEntries(entries)) {
    // The folder itself counts too: a link put where our folder was leads elsewhere, and
    // is not ours to remove.
    if (MeetsLinkBelow(folder, relative, true)) continue;
    RemoveFolderIfEmpty(JoinPath(folder, relative), report);
  }
  if (removeFolder) RemoveFolderIfEmpty(folder, report);
}

}  // namespace lumora
