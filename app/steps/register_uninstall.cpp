#include "app/steps/register_uninstall.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "app/log/log.h"
#include "assets/assets.h"
#include "record/installation_record.h"
#include "record/suite_contract.h"
#include "runtime/files/folder_size.h"
#include "runtime/files/paths.h"
#include "runtime/system/registry.h"
#include "runtime/values/text_ops.h"
#include "runtime/values/wide_text.h"
#include "runtime/values/win_handles.h"

namespace lumora {

namespace {

// Icon shown in the list: icon 0 of the uninstaller.
constexpr char kValueDisplayIcon[] = "DisplayIcon";
// Name shown in the list.
constexpr char kValueDisplayName[] = "DisplayName";
// Command the list runs to uninstall, the uninstaller's path in quotes.
constexpr char kValueUninstallString[] = "UninstallString";
// Version text shown in the list.
constexpr char kValueDisplayVersion[] = "DisplayVersion";
// Publisher shown in the list.
constexpr char kValuePublisher[] = "Publisher";
// The publisher's web address.
constexpr char kValueUrlInfoAbout[] = "URLInfoAbout";
// Where to get help: the same address.
constexpr char kValueHelpLink[] = "HelpLink";
// Where updates are announced.
constexpr char kValueUrlUpdateInfo[] = "URLUpdateInfo";
// Size of the installed directory in KiB (DWORD).
constexpr char kValueEstimatedSize[] = "EstimatedSize";
// Day of installation, "YYYYMMDD" in local time.
constexpr char kValueInstallDate[] = "InstallDate";
// First part of the version (DWORD), under the installer's own name.
constexpr char kValueMajorVersion[] = "MajorVersion";
// Second part of the version (DWORD), under the installer's own name.
constexpr char kValueMinorVersion[] = "MinorVersion";
// Installed directory with a trailing backslash.
constexpr char kValueInstallLocation[] = "InstallLocation";
// First part of the version (DWORD), under the name Windows reads.
constexpr char kValueVersionMajor[] = "VersionMajor";
// Second part of the version (DWORD), under the name Windows reads.
constexpr char kValueVersionMinor[] = "VersionMinor";
// 1: the list offers no "change" (DWORD).
constexpr char kValueNoModify[] = "NoModify";
// 1: the list offers no "repair" (DWORD).
constexpr char kValueNoRepair[] = "NoRepair";
// Command that uninstalls without asking: the quoted uninstaller and its silent switch.
constexpr char kValueQuietUninstallString[] = "QuietUninstallString";

// The uninstaller's switch for removing without questions or report.
constexpr char kUninstallerSilentSwitch[] = "/S";

Result WriteUninstallValue(const char* name, const RegistryValue& value) {
  return StoreRegistryValue(kRegistryRootLocalMachine, UninstallValuePath(name), value);
}

// Part `index` (0-based) of the split version as a number; 0 when it is missing.
int32_t VersionPart(const std::vector<Text>& parts, size_t index) {
  return index < parts.size() ? ToInt(parts[index]) : 0;
}

Text LocalDateText() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char date[16];
  std::snprintf(date, sizeof date, "%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
  return Text(date);
}

}  // namespace

Result RegisterUninstall(const Text& version, const Text& dir, const std::vector<Text>& entries,
                         bool createdFolder) {
  const std::vector<Text> parts = SplitText(version, ".", 3);
  const Text uninstaller = JoinPath(dir, kUninstallProgram);
  const Text forum(ForumUrl);
  const int64_t size = GetFolderSize(dir);
  const struct {
    const char* name;
    RegistryValue value;
  } values[] = {
      {kValueDisplayIcon, uninstaller + ",-0"},
      {kValueDisplayName, "VantorLumora"},
      {kValueAppPath, dir},
      {kValueUninstallString, "\"" + uninstaller + "\""},
      {kValueDisplayVersion, version},
      {kValuePublisher, "Lumora网络工作室"},
      {kValueUrlInfoAbout, forum},
      {kValueHelpLink, forum},
      {kValueUrlUpdateInfo, forum + "/box"},
      {kValueEstimatedSize, static_cast<double>(size) / 1024.0},
      {kValueInstallDate, LocalDateText()},
      {kValueMajorVersion, VersionPart(parts, 0)},
      {kValueMinorVersion, VersionPart(parts, 1)},
      {kValueInstallLocation, WithTrailingBackslash(dir)},
      {kValueVersionMajor, VersionPart(parts, 0)},
      {kValueVersionMinor, VersionPart(parts, 1)},
      {kValueNoModify, int32_t{1}},
      {kValueNoRepair, int32_t{1}},
      {kValueQuietUninstallString, "\"" + uninstaller + "\" " + kUninstallerSilentSwitch},
      {kValueInstalledEntries, entries},
      {kValueCreatedFolder, int32_t{createdFolder ? 1 : 0}},
  };
  for (const auto& v : values) {
    // A size that could not be measured is left out rather than written as 0.
    if (v.name == kValueEstimatedSize && size < 0) {
      LogDetail("无法测量安装目录的大小，未写入 " + Text(kValueEstimatedSize));
      continue;
    }
    Result written = WriteUninstallValue(v.name, v.value);
    if (!written) return written;
  }
  return Result::Ok();
}

}  // namespace lumora
