// uninstall.exe: removes the VantorLumora installation it sits in.
//
//   uninstall.exe       asks first, reports at the end
//   uninstall.exe /S    silent: no questions, no report; the exit code tells
//
// Exit codes: 0 removed (the uninstaller itself and its emptied folder go at the next
// restart), 1 the user said no, 2 something stayed behind.
#include <windows.h>
#include <objbase.h>

#include <string>
#include <vector>

#include "record/registration_removal.h"
#include "record/run_journal.h"
#include "record/suite_contract.h"
#include "record/suite_links.h"
#include "runtime/checked_folder.h"
#include "runtime/entry_removal.h"
#include "runtime/message_box.h"
#include "runtime/paths.h"
#include "runtime/processes.h"
#include "uninstall/installed_files.h"

namespace lumora {
namespace {

constexpr int kExitRemoved = 0;
constexpr int kExitDeclined = 1;
constexpr int kExitIncomplete = 2;
constexpr size_t kListedItemsMax = 8;
// ShowMessageBox counts the buttons from 0 (OK): Yes is 5.
constexpr int kAnsweredYes = IDYES - 1;

constexpr char kTitle[] = "VantorLumora 卸载";
constexpr char kConfirmText[] =
    "确定要从您的计算机中卸载 VantorLumora 吗？\r\n\r\n"
    "正在运行的 Lumora 将被关闭，程序文件、快捷方式和注册信息将被删除。";
constexpr char kDoneText[] = "VantorLumora 已成功从您的计算机中卸载。";
constexpr char kAtRestartText[] = "卸载程序本身等少量文件将在下次重新启动计算机时删除。";
constexpr char kKeptFolderText[] = "以下文件夹中还有其他文件，已予以保留：";
constexpr char kIncompleteText[] = "VantorLumora 未能完全卸载。";
constexpr char kStillRunningText[] = "无法关闭正在运行的 Lumora。";
constexpr char kLeftText[] = "以下项目无法删除：";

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
  std::vector<Text> left = report.LeftPaths();
  left.insert(left.end(), report.refused().begin(), report.refused().end());
  AppendList(text, kLeftText, left);
  AppendList(text, kKeptFolderText, report.kept_folders());
  if (!report.at_restart().empty()) text += std::string("\r\n\r\n") + kAtRestartText;
  ShowMessageBox(text, MB_OK | (outcome.complete() ? MB_ICONINFORMATION : MB_ICONWARNING), kTitle);
}

Outcome Uninstall(const Text& install_dir) {
  Outcome outcome;
  // Only this installation's program: a copy of another installation keeps running.
  // Programs that cannot be listed may still be running: that is no complete removal.
  std::vector<RunningProgram> running;
  if (!FindProgramsIn(kSuiteProgram, {install_dir}, running) || !StopPrograms(running, kProgramExitWaitMs))
    outcome.program_still_running = true;
  // Shell links are read through COM.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  RemoveShortcuts(install_dir, outcome.report);
  if (SUCCEEDED(com)) CoUninitialize();
  // The record is read before the registration that holds it goes. The folder is checked
  // and held while its files go, the same check the installer makes: a folder reached
  // through a link is not removed from.
  CheckedFolder folder;
  const Result checked = folder.Open(install_dir);
  if (checked)
    RemoveInstalledFiles(install_dir, outcome.report);
  else
    outcome.report.CouldNotRemove(install_dir, checked);
  folder.Close();
  RemoveRegistration(install_dir, outcome.report);
  return outcome;
}

}  // namespace
}  // namespace lumora

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  using namespace lumora;
  const bool silent = HasSilentSwitch(GetCommandLineW());
  const Text install_dir = OwnFolder();
  if (install_dir.empty()) return kExitIncomplete;
  if (!silent && ShowMessageBox(kConfirmText, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, kTitle) != kAnsweredYes)
    return kExitDeclined;

  // A folder that is some process's current directory cannot be removed, ours included.
  wchar_t system_dir[MAX_PATH];
  if (GetSystemDirectoryW(system_dir, MAX_PATH)) SetCurrentDirectoryW(system_dir);

  // An installation or upgrade that was killed midway is taken back first: the old
  // version's files come back from aside, or the killed run's files go.
  std::vector<LeftItem> notTakenBack;
  if (FinishInterruptedRun(notTakenBack) && !notTakenBack.empty() && !silent)
    ShowMessageBox("上次未完成的安装未能完全撤销。", MB_OK | MB_ICONWARNING, kTitle);

  const Outcome outcome = Uninstall(install_dir);
  if (!silent) ShowResult(outcome);
  return outcome.complete() ? kExitRemoved : kExitIncomplete;
}
