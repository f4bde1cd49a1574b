// What the installer's window costs before any picture: its layered top window and its
// controls (from the installer's own layout, the log box with its introduction), one
// present of a plain frame of the window's size, then shown. No GDI+, no decoding, no
// text of its own drawn. startup.py times it beside the minimal window: the part of the
// installer's start-up that no work on pictures can remove.
#include <windows.h>

#include "app/ui/main_window.h"
#include "runtime/frame/program_frame.h"
#include "runtime/frame/screen_dpi.h"
#include "runtime/values/wide_text.h"
#include "runtime/values/win_handles.h"

namespace {

LRESULT CALLBACK FloorProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// One present of an opaque frame, as the installer's first present is one of its frame.
void PresentPlainFrame(HWND hwnd, int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const lumora::MemoryDc dc(CreateCompatibleDC(nullptr));
  const lumora::Bitmap bitmap(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dc || !bitmap) return;
  lumora::SelectObjectScope select(dc.get(), bitmap.get());
  auto* pixels = static_cast<DWORD*>(bits);
  for (int i = 0; i < width * height; ++i) pixels[i] = 0xFF202020;
  POINT source = {0, 0};
  SIZE size = {width, height};
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UpdateLayeredWindow(hwnd, nullptr, nullptr, &size, dc.get(), &source, 0, &blend, ULW_ALPHA);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const lumora::WindowLayout& layout = lumora::MainWindowLayout();
  WNDCLASSW wc = {};
  wc.lpfnWndProc = FloorProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = L"SkinlessWindow";
  RegisterClassW(&wc);
  const int dpi = lumora::SystemDpi();
  const int width = lumora::ScaleToDpi(layout.window.width, dpi);
  const int height = lumora::ScaleToDpi(layout.window.height, dpi);
  HWND hwnd = CreateWindowExW(layout.window.ex_style | WS_EX_LAYERED, wc.lpszClassName, L"", layout.window.style,
                              (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
                              width, height, nullptr, nullptr, instance, nullptr);
  const HFONT font = lumora::ControlFontForDpi(dpi);
  for (size_t i = 0; i < layout.control_count; ++i) {
    const lumora::UnitLayout& control = layout.controls[i];
    const wchar_t* window_class = control.kind == lumora::unit_kind::kButton    ? L"BUTTON"
                                  : control.kind == lumora::unit_kind::kEditBox ? L"EDIT"
                                                                                : nullptr;
    if (!window_class) continue;
    HWND h = CreateWindowExW(control.ex_style, window_class, L"", WS_CHILD | control.style,
                             lumora::ScaleToDpi(control.left, dpi), lumora::ScaleToDpi(control.top, dpi),
                             lumora::ScaleToDpi(control.width, dpi), lumora::ScaleToDpi(control.height, dpi), hwnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + i)), instance, nullptr);
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (!control.text.empty()) SetWindowTextW(h, lumora::ToWide(control.text).c_str());
  }
  PresentPlainFrame(hwnd, width, height);
  ShowWindow(hwnd, SW_SHOW);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
