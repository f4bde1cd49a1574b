#include <windows.h>

#include "runtime/frame_internal.h"
#include "runtime/program_frame.h"

namespace lumora {
namespace {

bool g_loop_running = false;

bool IsTabStop(const LoadedUnit& unit) {
  return unit.hwnd && IsWindowVisible(unit.hwnd) && IsWindowEnabled(unit.hwnd) &&
         (GetWindowLongPtrW(unit.hwnd, GWL_STYLE) & WS_TABSTOP);
}

// Next (or previous) tab stop after the control holding the focus, in layout order.
void MoveFocus(LoadedWindow& window, bool backwards) {
  const int count = static_cast<int>(window.units.size());
  if (count < 2) return;
  HWND focus = GetFocus();
  int current = 0;  // the window's own unit: start before the first control
  for (int i = 1; i < count; ++i) {
    HWND h = window.units[i].hwnd;
    if (h && focus && (h == focus || IsChild(h, focus))) current = i;
  }
  for (int step = 1; step < count; ++step) {
    const int i = backwards ? (current - step + count) % count : (current + step) % count;
    if (i == 0) continue;
    if (IsTabStop(window.units[i])) {
      SetFocus(window.units[i].hwnd);
      return;
    }
  }
}

}  // namespace

bool IsMessageLoopRunning() { return g_loop_running; }

bool PreTranslateKey(const MSG& msg) {
  // With no control focused (one was just disabled or destroyed) keys reach the active
  // window as WM_SYSKEYDOWN; Alt held down makes a real system key, left alone.
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  if (msg.message == WM_SYSKEYDOWN && (msg.lParam & (1 << 29))) return false;
  LoadedWindow* window = LoadedWindowOf(msg.hwnd);
  if (!window || !window->hwnd) return false;
  switch (msg.wParam) {
    case VK_ESCAPE:
      if (!window->layout->esc_closes) return false;
      SendMessageW(window->hwnd, WM_CLOSE, 0, 0);
      return true;
    case VK_RETURN:
      if (!window->layout->enter_moves_focus) return false;
      MoveFocus(*window, false);
      return true;
    case VK_TAB:
      if (GetKeyState(VK_CONTROL) < 0) return false;
      MoveFocus(*window, GetKeyState(VK_SHIFT) < 0);
      return true;
    default:
      return false;
  }
}

void DispatchWithPreTranslation(const MSG& msg) {
  if (PreTranslateKey(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void RunMessageLoop() {
  g_loop_running = true;
  if (!AnyWindowLoaded()) return;
  MSG msg;
  // No idle processing: the program relies on none.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchWithPreTranslation(msg);
}

void ProcessEvents() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT) {
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) break;
    if (msg.message == WM_QUIT) {  // arrived in between: leave it for the loop
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    DispatchWithPreTranslation(msg);
  }
}

}  // namespace lumora
