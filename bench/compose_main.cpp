// One composition of the installer-sized layered window (stretched background, two edit
// boxes with text, three image buttons) against presenting the kept frame alone.
// Prints "compose_ms=<x> present_ms=<y> scratch_ms=<z>"; scratch stretches the
// background again every frame, for comparison. With "present" after the pictures it
// prints "present_ms=<x> floor_ms=<y>" instead: presenting the kept frame against
// UpdateLayeredWindow of a premultiplied frame of the same size made ready beforehand,
// the least any present can do.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "skin/composition.h"
#include "skin/layered_surface.h"
#include "skin/skin_helpers.h"
#include "skin/skin_module.h"
#include "skin/skin_properties.h"

using namespace lumora;

namespace {

ByteSet ReadFileBytes(const char* path) {
  ByteSet bytes;
  if (FILE* f = fopen(path, "rb")) {
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(f);
  }
  return bytes;
}

double Now() {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

HWND Edit(HWND parent, const char* text, int x, int y, int w, int h, DWORD style) {
  HWND edit = CreateWindowExA(0, "Edit", text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                              nullptr, nullptr, nullptr);
  SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
  SetSkinProperty(edit, PngControl_Type, kEditBox);
  SetSkinProperty(edit, PngControl_BackColor, 0);
  SetSkinProperty(edit, PngControl_BackAlpha, 100);
  SetSkinProperty(edit, PngControl_OrderColor, 0x7B8084);
  SetSkinProperty(edit, PngControl_OrderAlpha, 255);
  SetSkinProperty(edit, PngControl_TextColor, 0x00FFFF);
  return edit;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Our present of the kept frame and the bare UpdateLayeredWindow of the same pixels,
// taking turns, so that both see the same load on the machine.
void TimePresentAgainstFloor(HWND window, int rounds) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  SIZE size = {rect.right - rect.left, rect.bottom - rect.top};
  LayeredSurface ready(size);
  ready.Load(LastFrame.get());
  POINT origin = {0, 0};
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  std::vector<double> ours, floor;
  for (int i = 0; i < rounds; ++i) {
    const double t0 = Now();
    PresentLayered(window, LastFrame.get());
    const double t1 = Now();
    UpdateLayeredWindow(window, nullptr, nullptr, &size, ready.dc(), &origin, 0, &blend, ULW_ALPHA);
    const double t2 = Now();
    ours.push_back(t1 - t0);
    floor.push_back(t2 - t1);
  }
  printf("present_ms=%.3f floor_ms=%.3f\n", Median(ours), Median(floor));
  fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    printf("usage: compose_bench background.png button.png [rounds] [present]\n");
    return 2;
  }
  const int rounds = argc > 3 ? atoi(argv[3]) : 30;
  const bool present_only = argc > 4 && strcmp(argv[4], "present") == 0;
  StartSkinModule();
  GpImage* background = LoadImageFromBytes(ReadFileBytes(argv[1]));
  GpImage* button = LoadImageFromBytes(ReadFileBytes(argv[2]));
  if (!background || !button) {
    printf("pictures did not load\n");
    return 1;
  }
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "ComposeBench";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(WS_EX_LAYERED, wc.lpszClassName, "bench", WS_POPUP | WS_VISIBLE,
                                50, 50, 830, 533, nullptr, nullptr, nullptr, nullptr);
  SetSkinImage(window, PngControl_BackImage, background);
  Edit(window, "\r\n11时02分33秒：正在准备安装...\r\n11时02分34秒：选择安装路径！按下一步开始安装！", 60, 130,
       710, 230, ES_MULTILINE | ES_READONLY);
  Edit(window, "C:\\Program Files\\VantorLumora", 60, 390, 560, 26, ES_AUTOHSCROLL);
  for (int i = 0; i < 3; ++i) {
    HWND b = CreateWindowExA(WS_EX_TRANSPARENT, "Button", "", WS_CHILD | WS_VISIBLE, 320 + 160 * i,
                             450, 140, 50, window, nullptr, nullptr, nullptr);
    SetSkinProperty(b, PngControl_Type, kImageButton);
    SetSkinImage(b, PngControl_NormalImage, button);
  }
  FocusWindow = window;  // keeps LastFrame, as while an edit box has the focus

  for (int i = 0; i < 3; ++i) ComposeWindow(window);  // warm-up: codecs, fonts, scaling
  if (present_only) {
    TimePresentAgainstFloor(window, rounds);
    DestroyWindow(window);
    StopSkinModule();
    return 0;
  }
  double compose = 0, present = 0;
  for (int i = 0; i < rounds; ++i) {
    const double t0 = Now();
    ComposeWindow(window);
    const double t1 = Now();
    PresentLayered(window, LastFrame.get());
    const double t2 = Now();
    compose += t1 - t0;
    present += t2 - t1;
  }
  double scratch = 0;
  const int scratch_rounds = 3;
  for (int i = 0; i < scratch_rounds; ++i) {
    const double t0 = Now();
    GdipImage frame = CreateFrame(window);
    ComposeFrame(window, frame.get(), false);
    PresentLayered(window, frame.get());
    scratch += Now() - t0;
  }
  printf("compose_ms=%.2f present_ms=%.2f scratch_ms=%.2f\n", compose / rounds, present / rounds,
         scratch / scratch_rounds);
  fflush(stdout);
  DestroyWindow(window);
  StopSkinModule();
  return 0;
}
