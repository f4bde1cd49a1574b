#include "app/steps/install_undo.h"

#include <windows.h>

#include "record/installation_record.h"
#include "runtime/checked_folder.h"
#include "runtime/entry_removal.h"
#include "runtime/paths.h"
#include "runtime/registry.h"
#include "runtime/wide_text.h"

namespace lumora {

void InstallUndo::NoteCreatedFolders(const std::vector<Text>& folders) {
  created_folders_.insert(created_folders_.end(), folders.begin(), folders.end());
}

void InstallUndo::NoteEntriesBefore(const Text& dir, const std::vector<Text>& entries) {
  dir_ = dir;
  for (const Text& entry : entries)
    if (!IsFolderEntry(entry) && !PathExists(JoinPath(dir, entry))) new_files_.push_back(entry);
  for (const Text& folder : FoldersOfEntries(entries))
    if (!PathExists(JoinPath(dir, folder))) new_folders_.push_back(folder);
}

std::vector<LeftItem> InstallUndo::Undo(CheckedFolder& folder) const {
  RemovalReport report;
  // Links this run made on the desktop and in the start menu: through a folder that is
  // still no link, as when they were made.
  for (const Text& file : created_files_) {
    const Result linkFree = RefuseLinksOnTheWay(ParentFolder(file));
    if (linkFree)
      RemoveInstalledFile(file, LockedFile::kLeave, report);
    else
      report.CouldNotRemove(file, linkFree);
  }
  const bool checked = folder.held() && IsSamePath(folder.path(), dir_);
  // Why an entry of the installation folder is not touched.
  auto notTouched = [checked](const Text& path) {
    return checked ? Result::Fail("路径经过符号链接或连接点，未删除：" + path)
                   : Result::Fail("安装目录未经检查，未删除：" + path);
  };
  for (const Text& file : new_files_) {
    if (checked && !MeetsLinkBelow(dir_, file, false))
      RemoveInstalledFile(JoinPath(dir_, file), LockedFile::kLeave, report);
    else
      report.CouldNotRemove(JoinPath(dir_, file), notTouched(JoinPath(dir_, file)));
  }
  for (const Text& below : new_folders_) {
    if (checked && !MeetsLinkBelow(dir_, below, true))
      RemoveFolderIfEmpty(JoinPath(dir_, below), report);
    else
      report.CouldNotRemove(JoinPath(dir_, below), notTouched(JoinPath(dir_, below)));
  }
  for (auto it = created_folders_.rbegin(); it != created_folders_.rend(); ++it) {
    if (folder.held() && IsSamePath(*it, folder.path())) {
      RemoveFolderIfEmpty(folder, report);
      continue;
    }
    const Result linkFree = RefuseLinksOnTheWay(*it);
    if (linkFree)
      RemoveFolderIfEmpty(*it, report);
    else
      report.CouldNotRemove(*it, linkFree);
  }
  std::vector<LeftItem> left = report.left();
  if (registration_begun_) {
    const Result deleted = DeleteRegistryKey(kRegistryRootLocalMachine, kUninstallKey);
    if (!deleted) left.push_back({Text("HKEY_LOCAL_MACHINE\\") + kUninstallKey, deleted});
  }
  return left;
}

}  // namespace lumora
