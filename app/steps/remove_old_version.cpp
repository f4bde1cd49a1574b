#include <iterator>
#include <vector>

#include "app/steps/remove_old_version.h"

#include "app/log/log.h"
#include "app/steps/payload_entry_list.h"
#include "app/ui/timed_wait.h"
#include "record/installation_record.h"
#include "record/registration_removal.h"
#include "record/suite_links.h"
#include "runtime/checked_folder.h"
#include "runtime/entry_removal.h"
#include "runtime/folder_identity.h"
#include "runtime/paths.h"

namespace lumora {

namespace {

// The installation stage 0 found registered, remembered after its registration is gone:
// installing into its folder again is an upgrade of ours.
Text previousFolder;
bool previousCreated = false;

const char* SourceName(EntrySource source) {
  switch (source) {
    case EntrySource::kRecord: return "按安装时记录的文件清单卸载旧版本";
    case EntrySource::kBuiltIn: return "旧版本没有文件清单，按安装包的文件清单卸载";
    case EntrySource::kDamagedRecord: return "旧版本的文件清单指向安装目录以外，已弃用，按安装包的文件清单卸载";
    case EntrySource::kUnreadableRecord: return "旧版本的文件清单无法读取，按安装包的文件清单卸载";
  }
  return "";
}

void LogList(const char* heading, const std::vector<Text>& items) {
  for (const Text& item : items) LogDetail(Text(heading) + item);
}

// Removes the old installation's own entries from `dir`; its folders go only when empty,
// so what a person put there stays. Nothing at all when `dir` holds no program of ours.
// False when something of ours stayed: its registration then stays too, so that what is
// left can still be uninstalled.
bool RemoveOldInstallation(const Text& dir) {
  if (!IsDirectory(dir)) {
    LogDetail("旧版本目录已不存在：" + dir);
    return true;
  }
  if (IsDriveRoot(dir)) {
    AppendLog("旧版本目录为磁盘根目录，已跳过卸载！");
    return false;
  }
  if (!HoldsOurInstallation(dir)) {
    AppendLog("旧版本目录中没有找到本软件，已跳过卸载！");
    LogDetail("目录：" + dir);
    return true;
  }
  // Held while its entries go: it cannot be swapped for a link between check and delete.
  CheckedFolder folder;
  const Result checked = folder.Open(dir);
  if (!checked) {
    AppendLog("旧版本目录不安全，已跳过卸载！");
    LogCause(checked);
    return false;
  }
  const InstalledEntries installed = ReadInstalledEntries(dir, PayloadEntryList());
  LogDetail(Text(SourceName(installed.source)) + "：" + dir);
  RemovalReport report;
  // The new files are written next: a locked old file must not be deleted at restart.
  RemoveEntries(dir, installed.entries, LockedFile::kLeave, false, report);
  if (installed.removeFolder) RemoveFolderIfEmpty(folder, report);
  for (const LeftItem& left : report.left()) {
    AppendLog("旧版本文件无法删除：" + left.path);
    LogCause(left.cause);
  }
  LogList("保留（含有其他文件）：", report.kept_folders());
  return report.complete();
}

// Its links and its entry in the list of programs go with its files: a person who leaves
// now has the old version uninstalled, not listed with an uninstaller that is gone.
void RemoveOldLinksAndRegistration(const Text& dir) {
  RemovalReport report;
  RemoveShortcuts(dir, report);
  RemoveRegistration(dir, report);
  for (const LeftItem& left : report.left()) {
    AppendLog("旧版本的快捷方式或注册信息无法删除：" + left.path);
    LogCause(left.cause);
  }
}

}  // namespace

void RemoveOldVersion() {
  Text old;
  const Result read = ReadRegisteredAppPath(old);
  if (!read) {
    LogDetail("无法读取旧版本的安装位置");
    LogCause(read);
  }
  if (old.empty()) return;
  previousFolder = old;
  previousCreated = RecordedAsCreated(old);
  AppendLog("发现旧版本存在，正在尝试卸载！......");
  if (RemoveOldInstallation(old))
    RemoveOldLinksAndRegistration(old);
  else
    LogDetail("旧版本未能完全卸载，保留其注册信息");
  TimedWait(500);
}

bool IsOurInstallation(const Text& folder) {
  const Text ours = previousFolder.empty() ? RegisteredAppPath() : previousFolder;
  return !ours.empty() && IsSameFolder(ours, folder);
}

bool OurInstallationCreated(const Text& folder) {
  if (previousFolder.empty()) return RecordedAsCreated(folder);
  return previousCreated && IsSameFolder(previousFolder, folder);
}

}  // namespace lumora
