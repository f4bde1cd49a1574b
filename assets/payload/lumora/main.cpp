// Lumora.exe: the suite's main window, showing the product's name and version.
#include <windows.h>

#include "runtime/values/win_handles.h"
#include "lumora_version.h"

namespace {

// Wide texts, so that they read the same on every Windows language.
constexpr wchar_t kWindowClass[] = L"VantorLumoraMain";
constexpr wchar_t kTitle[] = L"VantorLumora " LUMORA_VERSION_WIDE;
constexpr wchar_t kProductName[] = L"VantorLumora";
constexpr wchar_t kVersionLine[] = L"版本 " LUMORA_VERSION_WIDE;

lumora::Font MakeFont(int height, int weight) {
  LOGFONTW lf = {};
  // A negative height asks for the character height without internal leading, a positive one for
  // the whole cell: 40 becomes -40.
  lf.lfHeight = -height;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  lstrcpynW(lf.lfFaceName, L"Microsoft YaHei", LF_FACESIZE);
  return lumora::Font(CreateFontIndirectW(&lf));
}

// BeginPaint also validates the update region; without it and its matching EndPaint, Windows would
// go on sending WM_PAINT.
void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  lumora::Brush background(CreateSolidBrush(RGB(0x1f, 0x3b, 0x38)));
  FillRect(dc, &client, background.get());
  SetBkMode(dc, TRANSPARENT);

  RECT upper = client, lower = client;
  // The two texts meet just below the middle: in a client area 360 high, the name sits on 190 and
  // the version hangs from 196, so their gap stays at 6 pixels whatever the window's size.
  upper.bottom = client.bottom / 2 + 10;
  lower.top = upper.bottom + 6;
  lumora::Font big = MakeFont(40, FW_BOLD);
  lumora::Font small = MakeFont(18, FW_NORMAL);
  {
    // This block ends before the fonts are destroyed on leaving Paint, because GDI does not allow
    // a font to be deleted while it is selected into a device context.
    lumora::SelectObjectScope use(dc, big.get());
    SetTextColor(dc, RGB(0xf4, 0xf1, 0xd0));
    DrawTextW(dc, kProductName, -1, &upper, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
  }
  {
    lumora::SelectObjectScope use(dc, small.get());
    SetTextColor(dc, RGB(0x9f, 0xd6, 0xcc));
    DrawTextW(dc, kVersionLine, -1, &lower, DT_CENTER | DT_TOP | DT_SINGLELINE);
  }
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_SIZE:
      // Both texts are centred on the client area, so a new size moves them and the whole window
      // must be repainted, not just the uncovered strip. FALSE skips erasing, since Paint fills
      // the background itself.
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_DESTROY:
      // Puts WM_QUIT in the queue, which makes GetMessageW return 0 and ends the loop in WinMain.
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = MainWindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&wc)) return 1;

  HWND hwnd = CreateWindowExW(0, kWindowClass, kTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, 640, 400, nullptr, nullptr, instance, nullptr);
  if (!hwnd) return 1;
  ShowWindow(hwnd, show);
  UpdateWindow(hwnd);

  MSG msg;
  // GetMessageW returns -1 on an error, so the test is for more than 0 rather than for non-zero.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
