// uninstall.exe: removes the VantorLumora installation it sits in.
//
//   uninstall.exe       asks first, reports at the end
//   uninstall.exe /S    silent: no questions, no report; the exit code tells
//
// It works from a copy of itself (temporary_copy.h), so that the installation folder is
// gone when it has ended. Exit codes: exit_codes.h.
#include <windows.h>
#include <objbase.h>

#include <string>
#include <vector>

#include "record/one_run.h"
#include "record/registration_removal.h"
#include "record/run_journal.h"
#include "record/suite_contract.h"
#include "record/suite_links.h"
#include "runtime/files/checked_folder.h"
#include "runtime/files/entry_removal.h"
#include "runtime/frame/message_box.h"
#include "runtime/files/paths.h"
#include "runtime/system/processes.h"
#include "uninstall/exit_codes.h"
#include "uninstall/installed_files.h"
#include "uninstall/temporary_copy.h"

namespace lumora {
namespace {

constexpr size_t kListedItemsMax = 8;
// ShowMessageBox counts the buttons from 0 (OK): Yes is 5.
constexpr int kAnsweredYes = IDYES - 1;

constexpr const char* kTitle = kUninstallTitle;
constexpr char kConfirmText[] =
    "确定要从您的计算机中卸载 VantorLumora 吗？\r\n\r\n"
    "正在运行的 Lumora 将被关闭，程序文件、快捷方式和注册信息将被删除。";
constexpr char kDoneText[] = "VantorLumora 已成功从您的计算机中卸载。";
constexpr char kAtRestartText[] = "卸载程序本身等少量文件将在下次重新启动计算机时删除。";
constexpr char kKeptFolderText[] = "以下文件夹中还有其他文件，已予以保留：";
constexpr char kIncompleteText[] = "VantorLumora 未能完全卸载。";
constexpr char kStillRunningText[] = "无法关闭正在运行的 Lumora。";
constexpr char kLeftText[] = "以下项目无法删除：";
constexpr char kForcedText[] = "Lumora 未在限定时间内自行关闭，已被强制结束。";
constexpr char kAlreadyRunningText[] =
    "VantorLumora 的安装程序或卸载程序已在运行！\r\n\r\n请等待它结束后再试。";

// Read from the wide command line: the ANSI one turns every character of the folder's
// name that the system's code page lacks into "?".
bool HasSilentSwitch(const wchar_t* cmdline) {
  const wchar_t* p = cmdline;
  while (*p) {
    while (*p == L' ' || *p == L'\t') ++p;
    const wchar_t* start = p;
    while (*p && *p != L' ' && *p != L'\t') ++p;
    const std::wstring token(start, p);
    if (token == L"/S" || token == L"/s" || token == L"-S" || token == L"-s") return true;
  }
  return false;
}

struct Outcome {
  RemovalReport report;
  bool program_still_running = false;
  bool program_forced = false;
  bool moved_aside = false;    // the origin's file, out of the folder (a copy's run)
  bool remove_folder = true;   // the folder was the installation's own
  bool complete() const { return report.complete() && !program_still_running; }
};

void AppendList(std::string& text, const char* heading, const std::vector<Text>& items) {
  if (items.empty()) return;
  text += "\r\n\r\n";
  text += heading;
  for (size_t i = 0; i < items.size() && i < kListedItemsMax; ++i) text += "\r\n" + items[i].str();
  if (items.size() > kListedItemsMax) text += "\r\n……";
}

void ShowResult(const Outcome& outcome) {
  const RemovalReport& report = outcome.report;
  std::string text = outcome.complete() ? kDoneText : kIncompleteText;
  if (outcome.program_still_running) text += std::string("\r\n\r\n") + kStillRunningText;
  else if (outcome.program_forced) text += std::string("\r\n\r\n") + kForcedText;
  std::vector<Text> left = report.LeftPaths();
  left.insert(left.end(), report.refused().begin(), report.refused().end());
  AppendList(text, kLeftText, left);
  AppendList(text, kKeptFolderText, report.kept_folders());
  if (!report.at_restart().empty()) text += std::string("\r\n\r\n") + kAtRestartText;
  ShowMessageBox(text, MB_OK | (outcome.complete() ? MB_ICONINFORMATION : MB_ICONWARNING), kTitle);
}

// `handover`: run as the origin's copy, which moves the origin's file aside first.
Outcome Uninstall(const Text& install_dir, const CopyHandover* handover) {
  Outcome outcome;
  // Only this installation's program: a copy of another installation keeps running.
  // Programs that cannot be listed may still be running: that is no complete removal.
  // Asked to close first, so that it may save what is open; forced after the wait.
  std::vector<RunningProgram> running;
  ProgramsEnded ended = ProgramsEnded::kThemselves;
  if (!FindProgramsIn(kSuiteProgram, {install_dir}, running) ||
      !ClosePrograms(running, kProgramCloseWaitMs, kProgramExitWaitMs, ended))
    outcome.program_still_running = true;
  outcome.program_forced = !running.empty() && ended == ProgramsEnded::kForced;
  // Shell links are read through COM.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  RemoveShortcuts(install_dir, outcome.report);
  if (SUCCEEDED(com)) CoUninitialize();
  // The record is read before the registration that holds it goes. The folder is checked
  // and held while its files go, the same check the installer makes: a folder reached
  // through a link is not removed from.
  CheckedFolder folder;
  const Result checked = folder.Open(install_dir);
  if (checked) {
    // From a copy nothing is left for the next restart: a file another program holds is
    // reported as left. The origin's file, when it cannot be moved aside (another drive),
    // goes with its folder once the origin has ended.
    if (handover) outcome.moved_aside = MoveOriginAside(*handover);
    const bool originStays = handover && !outcome.moved_aside;
    outcome.remove_folder = RemoveInstalledFiles(install_dir, handover ? LockedFile::kLeave : LockedFile::kRemoveAtRestart,
                                                 originStays, handover != nullptr, outcome.report);
  } else {
    outcome.report.CouldNotRemove(install_dir, checked);
  }
  // While the folder still exists: the registration knows it by its identity.
  RemoveRegistration(install_dir, outcome.report);
  // The held folder goes through its handle; in place it is left to the restart that
  // takes the uninstaller's own file.
  if (checked && outcome.moved_aside && outcome.remove_folder) RemoveFolderIfEmpty(folder, outcome.report);
  folder.Close();
  return outcome;
}

int RunAsCopy(const CopyHandover& handover, bool silent) {
  const Outcome outcome = Uninstall(handover.installDir, &handover);
  if (!silent) ShowResult(outcome);
  const int code = outcome.complete() ? kExitRemoved : kExitIncomplete;
  FinishCopyRun(handover, code, outcome.moved_aside, outcome.remove_folder);
  return code;
}

}  // namespace
}  // namespace lumora

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  using namespace lumora;
  const std::wstring line = GetCommandLineW();
  CopyHandover handover;
  const bool copy = IsCopyRun(line.c_str(), handover);
  const bool silent = HasSilentSwitch(SwitchesOf(line).c_str());
  // A folder that is some process's current directory cannot be removed, ours included.
  wchar_t system_dir[MAX_PATH];
  if (GetSystemDirectoryW(system_dir, MAX_PATH)) SetCurrentDirectoryW(system_dir);
  // The origin holds the lock for the copy's whole run.
  if (copy) return RunAsCopy(handover, silent);

  const Text install_dir = OwnFolder();
  if (install_dir.empty()) return kExitIncomplete;
  // One installer or uninstaller at a time. A lock that cannot be had, or a name someone
  // else took, proves no other run: then it goes on.
  SingleRunLock lock;
  if (TakeRunLock(lock) && lock.state() == SingleRunLock::State::kHeldElsewhere) {
    if (!silent) {
      ShowOtherRun();
      ShowMessageBox(kAlreadyRunningText, MB_OK | MB_ICONINFORMATION, kTitle);
    }
    return kExitAlreadyRunning;
  }
  if (!silent && ShowMessageBox(kConfirmText, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, kTitle) != kAnsweredYes)
    return kExitDeclined;

  // An installation or upgrade that was killed midway is taken back first: the old
  // version's files come back from aside, or the killed run's files go.
  std::vector<LeftItem> notTakenBack;
  if (FinishInterruptedRun(notTakenBack) && !notTakenBack.empty() && !silent)
    ShowMessageBox("上次未完成的安装未能完全撤销。", MB_OK | MB_ICONWARNING, kTitle);

  int code = kExitIncomplete;
  if (RunFromCopy(install_dir, silent, code)) return code;
  // Without a copy it removes in place: its own file then goes at the next restart.
  const Outcome outcome = Uninstall(install_dir, nullptr);
  if (!silent) ShowResult(outcome);
  return outcome.complete() ? kExitRemoved : kExitIncomplete;
}
