// Starts the installer's main window exactly as the product does, then runs one
// scenario (argv[1]) and reports what it sees as "key=value" lines on stdout.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/globals.h"
#include "app/log/log.h"
#include "app/steps/release_archive.h"
#include "app/ui/main_window.h"
#include "app/ui/skin_wiring.h"
#include "app/ui/wizard_focus.h"
#include "runtime/values/fatal_error.h"
#include "runtime/frame/program_frame.h"
#include "runtime/values/text_ops.h"

using namespace lumora;

namespace {

// Line breaks inside a value are written as \r and \n, so each report stays one line.
void Report(const char* key, const std::string& value) {
  std::string escaped;
  for (char c : value) escaped += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
  printf("%s=%s\n", key, escaped.c_str());
  fflush(stdout);
}
void Check(const char* name, bool ok) { Report(name, ok ? "ok" : "FAIL"); }

void ProbeCleanup() { Report("cleanup", "ran"); }

const uint32_t kControls[] = {kZipControl, kBrowseButton, kPathBox, kExitButton, kNextButton, kLogBox};

void ReportLayout() {
  HWND main = GetWindowHandle(kMainWindow, WindowSelf);
  RECT r;
  GetWindowRect(main, &r);
  char line[400];
  snprintf(line, sizeof line, "%ld,%ld,%ld,%ld,%lx,%lx,%d", r.left, r.top, r.right - r.left,
           r.bottom - r.top, static_cast<long>(GetWindowLongPtrA(main, GWL_STYLE)),
           static_cast<long>(GetWindowLongPtrA(main, GWL_EXSTYLE)), IsWindowVisible(main) ? 1 : 0);
  Report("window", line);
  Report("owner", GetWindow(main, GW_OWNER) ? "1" : "0");
  snprintf(line, sizeof line, "%d,%d", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  Report("screen", line);
  // Stacking order of the child windows = creation order.
  std::string order;
  for (HWND c = GetWindow(main, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    for (uint32_t n : kControls)
      if (GetWindowHandle(kMainWindow, n) == c) order += (order.empty() ? "" : ",") + std::to_string(n);
  }
  Report("order", order);
  for (uint32_t n : kControls) {
    HWND h = GetWindowHandle(kMainWindow, n);
    char key[32];
    snprintf(key, sizeof key, "unit.%08X", n);
    if (!h) {
      Report(key, "none");
      continue;
    }
    char cls[64] = {};
    GetClassNameA(h, cls, sizeof cls);
    RECT c;
    GetWindowRect(h, &c);
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&c), 2);
    snprintf(line, sizeof line, "%s,%ld,%ld,%ld,%ld,%lx,%lx,%d,%d", cls, c.left, c.top, c.right - c.left,
             c.bottom - c.top, static_cast<long>(GetWindowLongPtrA(h, GWL_STYLE)),
             static_cast<long>(GetWindowLongPtrA(h, GWL_EXSTYLE)), IsWindowVisible(h) ? 1 : 0,
             IsWindowEnabled(h) ? 1 : 0);
    Report(key, line);
  }
  char text[64];
  GetWindowTextA(GetWindowHandle(kMainWindow, kNextButton), text, sizeof text);
  Report("next.caption", text);
  GetWindowTextA(GetWindowHandle(kMainWindow, kBrowseButton), text, sizeof text);
  Report("browse.caption", text);
  Report("installdir", InstallDir.str());
  LOGFONTW font = {};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(GetWindowHandle(kMainWindow, kLogBox), WM_GETFONT, 0, 0)),
             sizeof font, &font);
  Report("font.height", std::to_string(font.lfHeight));
}

// Operations on the loaded window, checked here; ends by destroying the window.
void RunOperations() {
  const Text wide = "中文";
  SetControlProperty(kMainWindow, kLogBox, kPropertyContent, wide);
  AppendEditText(kMainWindow, kLogBox, {"ab", "c"});
  Check("append_after_multibyte", GetControlProperty(kMainWindow, kLogBox, kPropertyContent).text == Text("中文abc"));
  SetControlProperty(kMainWindow, kLogBox, kPropertyContent, "");
  Check("content_emptied", GetControlProperty(kMainWindow, kLogBox, kPropertyContent).text.empty());

  Check("exit_enabled_at_start", !GetControlProperty(kMainWindow, kExitButton, kPropertyDisabled).truth);
  SetControlProperty(kMainWindow, kExitButton, kPropertyDisabled, true);
  Check("disable_sets_window", !IsWindowEnabled(GetWindowHandle(kMainWindow, kExitButton)) &&
                                   GetControlProperty(kMainWindow, kExitButton, kPropertyDisabled).truth);
  SetControlProperty(kMainWindow, kExitButton, kPropertyDisabled, false);

  AppendLog("消息");
  Report("log", GetControlProperty(kMainWindow, kLogBox, kPropertyContent).text.str());

  // Tab walks the shown controls in reading order and wraps. Enter in the path box goes
  // down on the default button (Next) and leaves the focus; leaving the window lets the
  // button go without a click.
  ShowPathChoice();
  SetFocus(GetWindowHandle(kMainWindow, kPathBox));
  std::string walk;
  for (int i = 0; i < 5; ++i) {
    PostMessageA(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
    ProcessEvents();
    for (uint32_t n : kControls)
      if (GetWindowHandle(kMainWindow, n) == GetFocus() && GetFocus()) walk += std::to_string(n) + " ";
  }
  Report("tab_walk", walk);
  HWND next = GetWindowHandle(kMainWindow, kNextButton);
  SetFocus(GetWindowHandle(kMainWindow, kPathBox));
  PostMessageA(GetFocus(), WM_KEYDOWN, VK_RETURN, 1);
  ProcessEvents();
  Check("enter_presses_default", GetFocus() == GetWindowHandle(kMainWindow, kPathBox) &&
                                     (SendMessageA(next, BM_GETSTATE, 0, 0) & BST_PUSHED));
  SendMessageA(GetWindowHandle(kMainWindow, WindowSelf), WM_ACTIVATE, WA_INACTIVE, 0);
  PostMessageA(GetFocus(), WM_KEYUP, VK_RETURN, 1);
  ProcessEvents();
  Check("enter_let_go_unclicked", !(SendMessageA(next, BM_GETSTATE, 0, 0) & BST_PUSHED) && WizardStage == 0);

  PostQuitMessage(0);
  ProcessEvents();
  MSG msg;
  Check("quit_left_queued", PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE);

  HWND path_box = GetWindowHandle(kMainWindow, kPathBox);
  DestroyWindowOrControl(kMainWindow, kPathBox);
  Check("control_destroyed_at_once", !IsWindow(path_box));

  // Destroying the window is posted: the box still takes text in the same handler.
  DestroyWindowOrControl(kMainWindow, WindowSelf);
  AppendEditText(kMainWindow, kLogBox, "之后");
  Check("append_after_destroy_request",
        TextRight(GetControlProperty(kMainWindow, kLogBox, kPropertyContent).text, 4) == Text("之后") &&
            IsWindow(GetWindowHandle(kMainWindow, WindowSelf)));
  Report("before_dispatch", "reached");
  ProcessEvents();  // runs the destruction: MainWindow_Destroying ends the process
  Report("after_dispatch", "reached");
}

// Answers the fatal error's box from another thread, reporting its text.
DWORD WINAPI AnswerErrorBox(void*) {
  for (int i = 0; i < 1000; ++i) {
    HWND box = FindWindowA("#32770", "错误");
    if (box) {
      char text[512] = {};
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      Report("box", text);
      Check("box_text", Text(text) == FatalErrorBoxText("指定窗口或窗口组件不存在或尚未载入", 0));
      Sleep(300);  // the box waits for its answer
      Check("box_stayed", IsWindow(box) && IsWindowVisible(box));
      PostMessageA(box, WM_COMMAND, IDOK, 0);
      return 0;
    }
    Sleep(20);
  }
  return 0;
}

// A 0.2 s 8 kHz mono 8-bit tone.
std::string SmallWave() {
  const uint32_t samples = 1600;
  std::string w = "RIFF....WAVEfmt ";
  auto u32 = [&w](uint32_t v) { for (int i = 0; i < 4; ++i) w += static_cast<char>(v >> (8 * i)); };
  auto u16 = [&w](uint16_t v) { w += static_cast<char>(v); w += static_cast<char>(v >> 8); };
  u32(16); u16(1); u16(1); u32(8000); u32(8000); u16(1); u16(8);
  w += "data";
  u32(samples);
  for (uint32_t i = 0; i < samples; ++i) w += static_cast<char>((i / 10) % 2 ? 0xC0 : 0x40);
  const uint32_t riff = static_cast<uint32_t>(w.size() - 8);
  std::memcpy(&w[4], &riff, 4);
  return w;
}

// Inside a handler while the loop runs: the window's destruction is still pending when the
// fatal error's box opens, and the box's own loop dispatches it.
VOID CALLBACK FatalWithDestroyPending(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  CloseHandle(CreateThread(nullptr, 0, AnswerErrorBox, nullptr, 0, nullptr));
  DestroyWindowOrControl(kMainWindow, kBrowseButton);
  DestroyWindowOrControl(kMainWindow, WindowSelf);
  GetWindowHandle(kMainWindow, kBrowseButton);
  Report("after_fatal", "reached");
}

VOID CALLBACK ReportPosition(HWND, UINT, UINT_PTR, DWORD) {
  RECT r;
  GetWindowRect(GetWindowHandle(kMainWindow, WindowSelf), &r);
  Report("pos", std::to_string(r.left) + "," + std::to_string(r.top));
}

VOID CALLBACK ReportButtons(HWND, UINT, UINT_PTR, DWORD) {
  char line[64];
  snprintf(line, sizeof line, "%lu,%d,%d,%d", GetTickCount(),
           IsWindowEnabled(GetWindowHandle(kMainWindow, kExitButton)) ? 1 : 0,
           IsWindowEnabled(GetWindowHandle(kMainWindow, kNextButton)) ? 1 : 0,
           IsWindowEnabled(GetWindowHandle(kMainWindow, kBrowseButton)) ? 1 : 0);
  Report("buttons", line);
}

}  // namespace

int main(int argc, char** argv) {
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  const std::string scenario = argc > 1 ? argv[1] : "layout";
  if (scenario == "plain-load") {  // proves the planted libraries would be picked up
    LoadLibraryExA("winmm.dll", nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
    LoadLibraryExA("gdiplus.dll", nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
    return 0;
  }
  StartRuntime({&MainWindowLayout()});
  CreateGlobals();
  RegisterCleanup(ReleaseGlobals);
  RegisterCleanup(ProbeCleanup);
  SkinStartModules();
  LoadStartWindow(kMainWindow);
  Report("archive", ArchivePath.str());

  if (scenario == "layout") {  // then a drag, and Esc with the focus in the log box
    ReportLayout();
    SetTimer(nullptr, 0, 200, ReportPosition);
    // Released as stage 0 releases it: read and held where it lies, nothing written.
    ReleaseArchive();
    SetFocus(GetWindowHandle(kMainWindow, kLogBox));
  } else if (scenario == "nofocus") {  // Esc after the focused button was disabled
    ReportLayout();
    HWND exit_button = GetWindowHandle(kMainWindow, kExitButton);
    SetFocus(exit_button);
    SetControlProperty(kMainWindow, kExitButton, kPropertyDisabled, true);
    Report("focus_on_next", GetFocus() == GetWindowHandle(kMainWindow, kNextButton) ? "yes" : "no");
  } else if (scenario == "exit") {
    SetTimer(nullptr, 0, 300, ReportButtons);
    ReportLayout();
  } else if (scenario == "dpi") {  // moved to a screen at 200% and back
    ReportLayout();
    HWND main = GetWindowHandle(kMainWindow, WindowSelf);
    for (const int dpi : {192, 96}) {
      RECT r;
      GetWindowRect(main, &r);
      RECT suggested = {r.left + 10, r.top + 20, r.left + 10 + MulDiv(830, dpi, 96),
                        r.top + 20 + MulDiv(533, dpi, 96)};
      SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
      ReportLayout();
    }
  } else if (scenario == "operations") {
    RunOperations();
  } else if (scenario == "fatal") {
    CloseHandle(CreateThread(nullptr, 0, AnswerErrorBox, nullptr, 0, nullptr));
    DestroyWindowOrControl(kMainWindow, kBrowseButton);
    GetWindowHandle(kMainWindow, kBrowseButton);
    Report("after_fatal", "reached");
  } else if (scenario == "fatal-pending") {
    SetTimer(nullptr, 0, 100, FatalWithDestroyPending);
  } else if (scenario == "sound") {
    const std::string wave = SmallWave();
    const ByteSpan span(reinterpret_cast<const uint8_t*>(wave.data()), wave.size());
    Check("wave_plays", PlaySoundBytes(span));
    Check("second_wave_overlaps", PlaySoundBytes(span));
    std::string broken = wave;
    broken[8] = 'X';  // not "WAVE"
    Check("not_wave_refused", !PlaySoundBytes(ByteSpan(reinterpret_cast<const uint8_t*>(broken.data()), broken.size())));
    Check("short_refused", !PlaySoundBytes(ByteSpan(span.data, 35)));
    Check("no_data_refused", !PlaySoundBytes(ByteSpan(span.data, 44)));
    ExitProgram(0);  // stops and joins the players
  }
  Report("ready", "1");
  RunMessageLoop();
  RunExitSequence();
  return 0;
}
