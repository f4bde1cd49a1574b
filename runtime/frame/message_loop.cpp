#include <windows.h>

#include "runtime/frame/frame_internal.h"
#include "runtime/frame/keyboard_navigation.h"
#include "runtime/frame/program_frame.h"

namespace lumora {
namespace {

bool g_loop_running = false;

}  // namespace

bool IsMessageLoopRunning() { return g_loop_running; }

bool PreTranslateKey(const MSG& msg) {
  // With no control focused (one was just disabled or destroyed) keys reach the active
  // window as WM_SYSKEYDOWN; Alt held down makes a real system key, left alone.
  const bool key_up = msg.message == WM_KEYUP;
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN && !key_up) return false;
  if (msg.message == WM_SYSKEYDOWN && (msg.lParam & (1 << 29))) return false;
  LoadedWindow* window = LoadedWindowOf(msg.hwnd);
  if (!window || !window->hwnd) return false;
  if (msg.wParam == VK_ESCAPE && !key_up) {
    if (!window->layout->esc_closes) return false;
    SendMessageW(window->hwnd, WM_CLOSE, 0, 0);
    return true;
  }
  return HandleNavigationKey(*window, msg);
}

void DispatchWithPreTranslation(const MSG& msg) {
  if (PreTranslateKey(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void RunMessageLoop() {
  g_loop_running = true;
  EnterOleApartment();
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
