/*
 * Feeds the skin2 tests real input and reads back the pixels it leads to. SendInput only queues
 * the events, so a test must dispatch messages afterwards, through the waits here, before its
 * windows react. The pixel readers borrow a device context and give it back within the same call.
 */
#include "tests/skin2/input.h"

namespace lumora::test {
namespace {

void Send(INPUT input) { SendInput(1, &input, sizeof input); }

INPUT MouseInput(DWORD flags, LONG dx = 0, LONG dy = 0) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dx = dx;
  input.mi.dy = dy;
  input.mi.dwFlags = flags;
  return input;
}

}  // namespace

// With a width of 1920, x = 1 gives 67455 / 1920 = 35, which maps back to pixel 1; rounding down
// would give 34 and pixel 0. The products fit an int for coordinates from 0 to 32767.
void MovePointer(int screen_x, int screen_y) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  // Absolute coordinates run from 0 to 65535 across the screen; round up so the
  // pointer lands on the pixel asked for.
  const LONG dx = static_cast<LONG>((screen_x * 65536 + width - 1) / width);
  const LONG dy = static_cast<LONG>((screen_y * 65536 + height - 1) / height);
  Send(MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, dx, dy));
}

void PressLeft() { Send(MouseInput(MOUSEEVENTF_LEFTDOWN)); }
void ReleaseLeft() { Send(MouseInput(MOUSEEVENTF_LEFTUP)); }

void TypeKey(WORD virtual_key) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtual_key;
  Send(input);
  input.ki.dwFlags = KEYEVENTF_KEYUP;
  Send(input);
}

void TurnWheel(int notches_down) {
  INPUT input = MouseInput(MOUSEEVENTF_WHEEL);
  // Positive wheel data means a turn away from the person, hence the sign: one notch down is -120,
  // stored as 0xFFFFFF88.
  input.mi.mouseData = static_cast<DWORD>(-notches_down * WHEEL_DELTA);
  Send(input);
}

bool WaitUntil(const std::function<bool()>& done, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (done()) return true;
    // Unsigned subtraction stays right when the tick count wraps. `done` is tested before this, so
    // even a timeout of 0 tests it once.
    if (GetTickCount() - start > timeout_ms) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

void Dispatch(DWORD ms) {
  WaitUntil([] { return false; }, ms);
}

COLORREF WindowPixel(HWND window, int x, int y) {
  HDC dc = GetWindowDC(window);
  const COLORREF color = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return color;
}

COLORREF ScreenPixel(int x, int y) {
  HDC dc = GetDC(nullptr);
  const COLORREF color = GetPixel(dc, x, y);
  ReleaseDC(nullptr, dc);
  return color;
}

POINT ScreenPoint(HWND window, int dx, int dy) {
  POINT point = {dx, dy};
  ClientToScreen(window, &point);
  return point;
}

}  // namespace lumora::test
