// Shows a composed layered window and writes the frame it presented to a file
// (width, height as 32-bit numbers, then 0xAARRGGBB pixels row by row), prints "ready"
// and stays until it is closed, so that the screen can be compared with the frame.
#include <windows.h>

#include <cstdio>

#include "skin/composition.h"
#include "skin/gdiplus_objects.h"
#include "skin/skin_helpers.h"
#include "skin/skin_module.h"
#include "skin/skin_properties.h"
#include "tests/skin/skin_fixture.h"

using namespace lumora;

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  StartSkinModule();
  {
    const int kWidth = 320, kHeight = 200;
    test::TestWindow window(40, 40, kWidth, kHeight, WS_EX_LAYERED);
    // An opaque picture with detail, stretched: every pixel of the frame is opaque.
    SetSkinImage(window.get(), PngControl_BackImage,
                 LoadImageFromBytes(test::MakePng(150, 90, [](int x, int y) -> ARGB {
                   return 0xFF000000u | ((x * 5 & 0xFF) << 16) | ((y * 7 & 0xFF) << 8) | ((x + y) & 0xFF);
                 })));
    HWND edit = test::CreateChild(window.get(), "Edit", "Hello, 你好", 20, 30, 200, 28, WS_VISIBLE);
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    SetSkinProperty(edit, PngControl_Type, kEditBox);
    SetSkinProperty(edit, PngControl_BackColor, 0);
    SetSkinProperty(edit, PngControl_BackAlpha, 100);
    SetSkinProperty(edit, PngControl_OrderColor, 0x7B8084);
    SetSkinProperty(edit, PngControl_OrderAlpha, 255);
    SetSkinProperty(edit, PngControl_TextColor, 0x00FFFF);
    HWND button = test::CreateChild(window.get(), "Button", "", 200, 120, 100, 50, WS_VISIBLE);
    SetSkinProperty(button, PngControl_Type, kImageButton);
    SetSkinImage(button, PngControl_NormalImage,
                 LoadImageFromBytes(test::MakePng(100, 50, [](int x, int y) -> ARGB {
                   return (x + y) % 9 < 4 ? 0xFF2060C0u : 0xFFE0E0E0u;
                 })));

    FocusWindow = window.get();  // keeps the presented frame as LastFrame
    ComposeWindow(window.get());
    FocusWindow = nullptr;
    FILE* out = fopen(argv[1], "wb");
    if (!out) return 3;
    const int32_t size[2] = {kWidth, kHeight};
    fwrite(size, sizeof size, 1, out);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const ARGB pixel = test::PixelAt(LastFrame.get(), x, y);
        fwrite(&pixel, sizeof pixel, 1, out);
      }
    }
    fclose(out);
    printf("ready\n");
    fflush(stdout);
    const DWORD until = GetTickCount() + 60000;
    MSG msg;
    while (IsWindow(window.get()) && GetTickCount() < until) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
  }
  StopSkinModule();
  return 0;
}
