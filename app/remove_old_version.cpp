#include <iterator>
#include <vector>

#include "app/install_steps.h"
#include "app/installation_record.h"
#include "app/log.h"
#include "app/payload_entry_list.h"
#include "app/timed_wait.h"
#include "runtime/checked_folder.h"
#include "runtime/entry_removal.h"
#include "runtime/paths.h"

namespace lumora {

namespace {

const char* SourceName(EntrySource source) {
  switch (source) {
    case EntrySource::kRecord: return "按安装时记录的文件清单卸载旧版本";
    case EntrySource::kBuiltIn: return "旧版本没有文件清单，按安装包的文件清单卸载";
    case EntrySource::kDamagedRecord: return "旧版本的文件清单指向安装目录以外，已弃用，按安装包的文件清单卸载";
  }
  return "";
}

void LogList(const char* heading, const std::vector<Text>& items) {
  for (const Text& item : items) LogDetail(Text(heading) + item);
}

// Removes the old installation's own entries from `dir`; its folders go only when empty,
// so what a person put there stays. Nothing at all when `dir` holds no program of ours.
void RemoveOldInstallation(const Text& dir) {
  if (!IsDirectory(dir)) {
    LogDetail("旧版本目录已不存在：" + dir);
    return;
  }
  if (IsDriveRoot(dir)) {
    AppendLog("旧版本目录为磁盘根目录，已跳过卸载！");
    return;
  }
  if (!HoldsOurInstallation(dir)) {
    AppendLog("旧版本目录中没有找到本软件，已跳过卸载！");
    LogDetail("目录：" + dir);
    return;
  }
  // Held while its entries go: it cannot be swapped for a link between check and delete.
  CheckedFolder folder;
  const Result checked = folder.Open(dir);
  if (!checked) {
    AppendLog("旧版本目录不安全，已跳过卸载！");
    LogCause(checked);
    return;
  }
  const InstalledEntries installed = ReadInstalledEntries(dir, PayloadEntryList());
  LogDetail(Text(SourceName(installed.source)) + "：" + dir);
  RemovalReport report;
  // The new files are written next: a locked old file must not be deleted at restart.
  RemoveEntries(dir, installed.entries, LockedFile::kLeave, false, report);
  if (installed.removeFolder) RemoveFolderIfEmpty(folder, report);
  for (const Text& left : report.left()) AppendLog("旧版本文件无法删除：" + left);
  LogList("保留（含有其他文件）：", report.kept_folders());
}

}  // namespace

void RemoveOldVersion() {
  const Text old = RegisteredAppPath();
  if (old.empty()) return;
  AppendLog("发现旧版本存在，正在尝试卸载！......");
  RemoveOldInstallation(old);
  TimedWait(500);
}

}  // namespace lumora
