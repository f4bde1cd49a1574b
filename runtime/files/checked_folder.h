// The one folder an elevated run writes into or removes from, checked once and then held.
// A folder that a person can change (a typed C:\Games, their profile) could otherwise be
// replaced, between the check and the write, by a junction to a folder of the system.
#pragma once
#include <windows.h>

#include <string>

#include "runtime/values/result.h"
#include "runtime/values/text.h"
#include "runtime/values/win_handles.h"

namespace lumora {

// What the check asks of the system. Tests present reparse points and other final paths
// through it where the system cannot make them (Wine makes no junctions).
struct FolderQueries {
  // GetFileAttributesW: by name, so that a link reports itself, not its target.
  DWORD (*attributes)(const std::wstring& path);
  // The reparse tag at the name (0: none or unreadable).
  DWORD (*reparseTag)(const std::wstring& path);
  // GetFileInformationByHandle's attributes of the opened folder itself.
  DWORD (*handleAttributes)(HANDLE folder);
  // The opened folder's reparse tag (FileAttributeTagInfo; 0: none or unreadable).
  DWORD (*handleTag)(HANDLE folder);
  // GetFinalPathNameByHandleW, in its "\\?\C:\..." or "\\?\UNC\..." form; false when none.
  bool (*finalPath)(HANDLE folder, std::wstring& path);
};
const FolderQueries& SystemFolderQueries();

// Refuses, with its path, a junction or symbolic link at `folder` or at any folder above
// it: writing there would land wherever that link points. Reparse points that name no
// other place (a folder a sync client keeps) are plain folders here.
Result RefuseLinksOnTheWay(const Text& folder, const FolderQueries& queries = SystemFolderQueries());

class CheckedFolder {
 public:
  CheckedFolder() = default;
  CheckedFolder(const CheckedFolder&) = delete;
  CheckedFolder& operator=(const CheckedFolder&) = delete;

  // Opens the existing `folder` (the link itself, were it one) and holds it without
  // sharing delete, so that it can be neither renamed nor removed, nor a link put in its
  // place, while held. Refused: a reparse point at the folder or above it, or a folder
  // whose final path is not the one named (a link resolved on the way, another drive
  // substituted). Ok when held.
  Result Open(const Text& folder, const FolderQueries& queries = SystemFolderQueries());

  bool held() const { return handle_.valid(); }
  // The folder as named, full, without a final backslash (a root keeps its own).
  const Text& path() const { return path_; }
  HANDLE handle() const { return handle_.get(); }

  // Lets go of the folder and removes it when it is empty; ERROR_DIR_NOT_EMPTY when it
  // holds anything.
  Result RemoveIfEmpty();
  void Close() { handle_.reset(); }

 private:
  FileHandle handle_;
  Text path_;
};

}  // namespace lumora
