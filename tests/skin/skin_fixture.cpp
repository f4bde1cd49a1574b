/*
 * Starts the skin module around the whole test program and gives the tests real windows, PNG bytes
 * made in memory, and ways to read frames back. The environment is registered while the program's
 * globals are initialised, so a test needs no start-up call of its own. Pictures are written and
 * compared as 32-bit ARGB, so a pixel given to MakePng can be compared directly with one read from
 * a decoded or composed frame.
 */
#include "tests/skin/skin_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "skin/gdiplus_objects.h"
#include "runtime/values/wide_text.h"
#include "skin/skin_module.h"

namespace lumora::test {
namespace {

class SkinEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { StartSkinModule(); }
  void TearDown() override { StopSkinModule(); }
};
// Runs before main, so the environment is known when the tests start. Googletest owns the object
// and deletes it; the pointer only gives the call a place at namespace scope.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new SkinEnvironment);

// Unicode windows, as the program's own are.
const wchar_t* TestWindowClass() {
  // The initialiser runs on the first call only, so the class is registered once however many
  // windows are made.
  static const wchar_t* name = [] {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = L"SkinTestWindow";
    RegisterClassW(&wc);
    return L"SkinTestWindow";
  }();
  return name;
}

}  // namespace

TestWindow::TestWindow(int x, int y, int width, int height, DWORD ex_style, WNDPROC procedure) {
  hwnd_ = CreateWindowExW(ex_style, TestWindowClass(), L"skin test", WS_POPUP | WS_VISIBLE, x, y,
                          width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  // Set after creation, so WM_NCCREATE, WM_CREATE and the other creation messages go to
  // DefWindowProcW and not to the given procedure.
  if (procedure) SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
}

TestWindow::~TestWindow() {
  // A test may have closed its window already. Destroying it takes its children along.
  if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

HWND CreateChild(HWND parent, const char* class_name, const char* text, int x, int y, int width,
                 int height, DWORD style) {
  return CreateWindowExW(0, ToWide(class_name).c_str(), ToWide(text).c_str(), WS_CHILD | style, x, y, width,
                         height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

ByteSet MakePng(int width, int height, const std::function<ARGB(int, int)>& pixel) {
  GpBitmap* created = nullptr;
  GDIP(GdipCreateBitmapFromScan0)(width, height, 0, PixelFormat32bppARGB, nullptr, &created);
  GdipImage bitmap(created);
  const Gdiplus::GpRect rect(0, 0, width, height);
  Gdiplus::BitmapData data = {};
  GDIP(GdipBitmapLockBits)(created, &rect, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data);
  for (int y = 0; y < height; ++y) {
    // Stride counts bytes, so the row offset is added to a byte pointer before the cast to pixels.
    auto* row = reinterpret_cast<ARGB*>(static_cast<uint8_t*>(data.Scan0) + y * data.Stride);
    for (int x = 0; x < width; ++x) row[x] = pixel(x, y);
  }
  GDIP(GdipBitmapUnlockBits)(created, &data);
  // The PNG encoder's class identifier.
  const CLSID png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
  PngMemoryStream stream;
  GDIP(GdipSaveImageToStream)(bitmap.get(), stream.Create(), &png, nullptr);
  return stream.ToBytes();
}

ARGB PixelAt(GpImage* frame, int x, int y) {
  ARGB color = 0;
  GDIP(GdipBitmapGetPixel)(AsBitmap(frame), x, y, &color);
  return color;
}

bool SameFrames(GpImage* a, GpImage* b, std::string* difference) {
  UINT aw = 0, ah = 0, bw = 0, bh = 0;
  GDIP(GdipGetImageWidth)(a, &aw);
  GDIP(GdipGetImageHeight)(a, &ah);
  GDIP(GdipGetImageWidth)(b, &bw);
  GDIP(GdipGetImageHeight)(b, &bh);
  if (aw != bw || ah != bh) {
    *difference = "sizes differ";
    return false;
  }
  const Gdiplus::GpRect rect(0, 0, static_cast<INT>(aw), static_cast<INT>(ah));
  Gdiplus::BitmapData da = {}, db = {};
  // Both locks ask for the same format, so rows compare value by value, alpha included.
  GDIP(GdipBitmapLockBits)(AsBitmap(a), &rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &da);
  GDIP(GdipBitmapLockBits)(AsBitmap(b), &rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &db);
  bool same = true;
  // The inner break leaves one row only; `same` ends the outer loop, and both bitmaps are still
  // unlocked below.
  for (UINT y = 0; y < ah && same; ++y) {
    const auto* ra = reinterpret_cast<const ARGB*>(static_cast<uint8_t*>(da.Scan0) + y * da.Stride);
    const auto* rb = reinterpret_cast<const ARGB*>(static_cast<uint8_t*>(db.Scan0) + y * db.Stride);
    for (UINT x = 0; x < aw; ++x) {
      if (ra[x] != rb[x]) {
        char text[96];
        snprintf(text, sizeof text, "(%u,%u): %08lX vs %08lX", x, y,
                 static_cast<unsigned long>(ra[x]), static_cast<unsigned long>(rb[x]));
        *difference = text;
        same = false;
        break;
      }
    }
  }
  GDIP(GdipBitmapUnlockBits)(AsBitmap(b), &db);
  GDIP(GdipBitmapUnlockBits)(AsBitmap(a), &da);
  return same;
}

void PumpMessages() {
  MSG msg;
  // Takes what is queued and returns; it does not wait for later messages.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace lumora::test
