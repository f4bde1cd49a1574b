#include "app/flow/wizard.h"

#include "app/flow/installation_flow.h"
#include "app/globals.h"
#include "app/log/log.h"
#include "app/steps/install_files.h"
#include "app/steps/target_folder.h"
#include "app/ui/leaving.h"
#include "app/ui/main_window.h"
#include "app/ui/skin_wiring.h"
#include "app/ui/timed_wait.h"
#include "app/ui/wizard_focus.h"
#include "assets/assets.h"
#include "record/suite_contract.h"
#include "runtime/frame/browse_folder.h"
#include "runtime/frame/delay.h"
#include "runtime/system/desktop_launch.h"
#include "runtime/frame/message_box.h"
#include "runtime/files/paths.h"
#include "runtime/frame/program_frame.h"
#include "runtime/values/text_ops.h"
#include "runtime/watch/work_span.h"

namespace lumora {

namespace {

void EnableNext(bool enabled) {
  SetControlProperty(kMainWindow, kNextButton, kPropertyDisabled, !enabled);
  if (enabled) FocusForNextPress();
}

// Between two changes of the picture, each a composition of the window: the messages
// that came meanwhile are answered, so that a stage's opening or end never keeps the
// window silent for long. Only while Next is disabled: a press now would start a stage
// inside this one.
void AnswerMessages() { ProcessEvents(); }

void ShowTitleLine() {
  SetControlProperty(kMainWindow, kLogBox, kPropertyContent, BytesToText(TitleLine));
}

// Stage 0: stop a running copy, release the archive, remove an older installation, then
// offer the target directory.
void PrepareStage() {
  EnableNext(false);
  AnswerMessages();
  ShowTitleLine();
  TimedWait(500);
  if (!PrepareInstallation()) return;
  TimedWait(500);
  SetControlProperty(kMainWindow, kPathBox, kPropertyContent, InstallDir);
  ShowPathChoice();
  SkinPathControls();
  TimedWait(500);
  AppendLog("选择安装路径！按下一步开始安装！");
  WizardStage = 1;
  EnableNext(true);
}

// The path box's folder, checked and normalised; a box saying what is wrong otherwise.
// Nothing has been written then, and the wizard stays at the path choice.
bool TakeTargetPath() {
  const PropertyValue typed = GetControlProperty(kMainWindow, kPathBox, kPropertyContent);
  Result usable = TakeTargetFolder(typed.text, typed.exact);
  if (usable) return true;
  ShowMessageBox(usable.message(), MB_ICONWARNING, "安装路径");
  FocusForNextPress();  // back to the path box, to put it right
  return false;
}

// Stage 1: install into whatever the path box holds.
void InstallStage() {
  WorkSpan span("stage1");
  if (!TakeTargetPath()) return;
  InstallingScope installing;
  EnableNext(false);
  AnswerMessages();
  ShowTitleLine();
  TimedWait(1000);
  if (LeaveRequested()) {  // nothing written yet
    CloseAfterLeaving();
    return;
  }
  DestroyWindowOrControl(kMainWindow, kBrowseButton);
  DestroyWindowOrControl(kMainWindow, kPathBox);
  SkinRefresh();
  if (!InstallIntoTarget()) return;
  AnswerMessages();
  SkinNextAfterInstall();
  AnswerMessages();
  if (LeaveRequested()) {  // installed, and the person asked to go meanwhile
    CloseAfterLeaving();
    return;
  }
  WizardStage = 2;
  EnableNext(true);
}

// Stage 2: start the installed program and close. The desktop shell starts it, so that
// it runs with the person's normal rights. Without the shell nothing is started: anything
// the installer itself started would run with its elevated rights.
void LaunchStage() {
  EnableNext(false);
  const Text program = JoinPath(InstallDir, kSuiteProgram);
  Result asUser = StartAsDesktopUser(program);
  if (asUser) {
    LogDetail("已通过桌面外壳启动：" + program);
  } else {
    AppendLog("无法通过桌面外壳启动Lumora，请从开始菜单或桌面上的快捷方式启动！");
    LogCause(asUser);
  }
  DelayWithEvents(3000);
  DestroyWindowOrControl(kMainWindow, WindowSelf);
}

}  // namespace

void NextButton_Click() {
  PlaySoundBytes(ClickSound);
  switch (WizardStage) {
    case 0:
      PrepareStage();
      break;
    case 1:
      InstallStage();
      break;
    case 2:
      LaunchStage();
      break;
    default:
      break;
  }
}

void BrowseButton_Click() {
  bool exact = true;
  Text folder = BrowseForFolder("请选择VantorLumora的安装目录", false, &exact);
  if (folder.empty()) return;
  if (!exact) {
    ShowMessageBox(kUnrepresentablePath, MB_ICONWARNING, "安装路径");
    return;
  }
  InstallDir = WithTrailingBackslash(folder) + "VantorLumora";
  SetControlProperty(kMainWindow, kPathBox, kPropertyContent, InstallDir);
  SkinRefresh();
}

}  // namespace lumora
