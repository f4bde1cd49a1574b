#include "app/ui/main_window.h"

#include <windows.h>

#include "app/exit_codes.h"
#include "app/flow/installation_flow.h"
#include "app/flow/wizard.h"
#include "app/globals.h"
#include "app/log/log.h"
#include "app/log/log_file.h"
#include "app/steps/install_failure.h"
#include "app/steps/install_undo.h"
#include "app/steps/release_archive.h"
#include "app/ui/accessible_names.h"
#include "app/ui/leaving.h"
#include "app/ui/skin_wiring.h"
#include "app/ui/timed_wait.h"
#include "assets/assets.h"
#include "runtime/frame/program_frame.h"
#include "runtime/values/random_letters.h"
#include "runtime/values/text_ops.h"
#include "runtime/watch/work_span.h"

namespace lumora {
namespace {

constexpr DWORD kControl = WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kPushButton = kControl | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER;
// The path box and Browse show from the path choice on (ShowPathChoice).
constexpr DWORD kLater = ~static_cast<DWORD>(WS_VISIBLE);

UnitLayout Unit(uint32_t kind, uint32_t number, const char* name, int left, int top, int width,
                int height, Text text, DWORD style, DWORD ex_style = 0, EventBinding event = {}) {
  UnitLayout unit;
  unit.kind = kind;
  unit.number = number;
  unit.name = name;
  unit.left = left;
  unit.top = top;
  unit.width = width;
  unit.height = height;
  unit.text = std::move(text);
  unit.style = style;
  unit.ex_style = ex_style;
  unit.events[0] = event;
  return unit;
}

// The start sound goes with the window's first appearance: it starts on the first pass
// of the message loop, once the window is on screen, rather than before it is shown.

void CALLBACK PlayStartSound(HWND window, UINT, UINT_PTR id, DWORD) {
  KillTimer(window, id);
  PlaySoundBytes(StartSound);
}

}  // namespace

const WindowLayout& MainWindowLayout() {
  static const UnitLayout controls[] = {
      Unit(unit_kind::kZipComponent, kZipControl, "ZIP压缩1", 112, 456, 40, 40, Text(), 0),
      Unit(unit_kind::kButton, kBrowseButton, "打开目录", 702, 412, 60, 30, "寻找", kPushButton & kLater, 0,
           {unit_event::kClicked, BrowseButton_Click}),
      Unit(unit_kind::kEditBox, kPathBox, "路径选择", 329, 414, 367, 25, Text(), (kControl | ES_LEFT | ES_AUTOHSCROLL) & kLater,
           WS_EX_CLIENTEDGE),
      Unit(unit_kind::kButton, kExitButton, "退出安装", 392, 448, 140, 50, "退出安装", kPushButton, 0,
           {unit_event::kClicked, ExitButton_Click}),
      Unit(unit_kind::kButton, kNextButton, "下一步", 592, 448, 140, 50, "下一步", kPushButton, 0,
           {unit_event::kClicked, NextButton_Click}),
      Unit(unit_kind::kEditBox, kLogBox, "编辑框1", 328, 104, 440, 336, BytesToText(IntroText),
           kControl | ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_READONLY,
           WS_EX_CLIENTEDGE),
  };
  // Reading order; the log box is read by screen readers, not walked to.
  static const uint32_t tab_order[] = {kPathBox, kBrowseButton, kExitButton, kNextButton};
  static const WindowLayout layout = [] {
    WindowLayout w;
    w.number = kMainWindow;
    // No frame; the system-menu flag has no caption to show on. WS_EX_APPWINDOW: a
    // taskbar button.
    w.window = Unit(unit_kind::kWindow, WindowSelf, "", 50, 50, 830, 533, Text(), WS_POPUP | WS_SYSMENU,
                    WS_EX_APPWINDOW, {unit_event::kCreated, MainWindow_Created});
    w.window.events[1] = {unit_event::kDestroying, MainWindow_Destroying};
    w.window.events[2] = {unit_event::kDpiChanged, SkinDpiChanged};
    w.controls = controls;
    w.control_count = sizeof controls / sizeof controls[0];
    w.esc_closes = true;
    w.enter_moves_focus = false;
    w.centred = true;
    w.may_close = MainWindow_MayClose;
    w.tab_order = tab_order;
    w.tab_order_count = sizeof tab_order / sizeof tab_order[0];
    w.default_button = kNextButton;
    return w;
  }();
  return layout;
}

void MainWindow_Created() {
  // The window and its controls exist (the display's first connection included).
  MarkSinceStart("start_window_created");
  FinishInterruptedRunAtStart();
  ChooseDefaultPaths();
  NameControlsForScreenReaders();
  SkinMainWindow();
  SetTimer(GetWindowHandle(kMainWindow, WindowSelf), kStartSoundTimer, 0, PlayStartSound);
}

void ExitButton_Click() {
  SetControlProperty(kMainWindow, kExitButton, kPropertyDisabled, true);
  PlaySoundBytes(ExitSound);
  // During the installation: it stops, takes back what it wrote, then closes the window.
  if (Installing()) {
    RequestLeave(true);
    return;
  }
  TimedWait(4500);
  DestroyWindowOrControl(kMainWindow, WindowSelf);
}

void MainWindow_Destroying() {
  // Left or failed midway: whatever the run still has recorded is taken back.
  LogNotTakenBack(TakeBackUnfinishedRun());
  CloseReleasedArchive();
  // Kept when the installation failed: its path is in the error box.
  CloseLogFile(InstallationFailed());
  ExitProgram(RunExitCode());
}

}  // namespace lumora
