#include "app/steps/install_undo.h"

#include <windows.h>

#include "record/installation_record.h"
#include "runtime/checked_folder.h"
#include "runtime/entry_removal.h"
#include "runtime/paths.h"
#include "runtime/registry.h"
#include "runtime/wide_text.h"

namespace lumora {

namespace {

bool Exists(const Text& path) { return GetFileAttributesW(ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

void InstallUndo::NoteCreatedFolders(const std::vector<Text>& folders) {
  created_folders_.insert(created_folders_.end(), folders.begin(), folders.end());
}

void InstallUndo::NoteEntriesBefore(const Text& dir, const std::vector<Text>& entries) {
  dir_ = dir;
  for (const Text& entry : entries)
    if (!IsFolderEntry(entry) && !Exists(JoinPath(dir, entry))) new_files_.push_back(entry);
  for (const Text& folder : FoldersOfEntries(entries))
    if (!Exists(JoinPath(dir, folder))) new_folders_.push_back(folder);
}

std::vector<Text> InstallUndo::Undo(CheckedFolder& folder) const {
  RemovalReport report;
  // Links this run made on the desktop and in the start menu: through a folder that is
  // still no link, as when they were made.
  for (const Text& file : created_files_) {
    if (RefuseLinksOnTheWay(ParentFolder(file)))
      RemoveInstalledFile(file, LockedFile::kLeave, report);
    else
      report.CouldNotRemove(file);
  }
  const bool checked = folder.held() && IsSamePath(folder.path(), dir_);
  for (const Text& file : new_files_) {
    if (checked && !MeetsLinkBelow(dir_, file, false))
      RemoveInstalledFile(JoinPath(dir_, file), LockedFile::kLeave, report);
    else
      report.CouldNotRemove(JoinPath(dir_, file));
  }
  for (const Text& below : new_folders_) {
    if (checked && !MeetsLinkBelow(dir_, below, true))
      RemoveFolderIfEmpty(JoinPath(dir_, below), report);
    else
      report.CouldNotRemove(JoinPath(dir_, below));
  }
  for (auto it = created_folders_.rbegin(); it != created_folders_.rend(); ++it) {
    if (folder.held() && IsSamePath(*it, folder.path())) {
      RemoveFolderIfEmpty(folder, report);
    } else if (RefuseLinksOnTheWay(*it)) {
      RemoveFolderIfEmpty(*it, report);
    } else {
      report.CouldNotRemove(*it);
    }
  }
  std::vector<Text> left = report.left();
  if (registration_begun_ && !DeleteRegistryKey(kRegistryRootLocalMachine, kUninstallKey))
    left.push_back(Text("HKEY_LOCAL_MACHINE\\") + kUninstallKey);
  return left;
}

}  // namespace lumora
