// Stands in for the suite's main program while it is asked to close. `save FILE`: on
// WM_CLOSE it writes "saved" to FILE, as a program saves an open document, and closes.
// `ignore`: it answers WM_CLOSE by staying open. Its window is titled "Stand-in".
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

const char* g_saveTo = nullptr;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_CLOSE) {
    if (!g_saveTo) return 0;
    if (FILE* out = fopen(g_saveTo, "wb")) {
      fputs("saved", out);
      fclose(out);
    }
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wp, lp);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && strcmp(argv[1], "save") == 0) g_saveTo = argv[2];
  else if (argc < 2 || strcmp(argv[1], "ignore") != 0) return 2;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "LumoraStandIn";
  if (!RegisterClassA(&wc)) return 3;
  HWND window = CreateWindowA("LumoraStandIn", "Stand-in", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                              nullptr, nullptr, wc.hInstance, nullptr);
  if (!window) return 3;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}
