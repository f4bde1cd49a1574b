/*
 * Sets up the window the skin2 tests look at and gives its pixels in either mode through one call.
 * In direct mode a pixel is read from the control's own device context; in layered mode a new
 * frame is composed and the control's position is translated into it. A scene dispatches messages
 * briefly on creation, so that tests start with a settled window.
 */
#include "tests/skin2/scene.h"

#include "skin/composition.h"
#include "tests/skin2/input.h"

namespace lumora::test {
namespace {

LRESULT CALLBACK WhiteWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_ERASEBKGND) {
    RECT rect;
    GetClientRect(window, &rect);
    FillRect(reinterpret_cast<HDC>(wparam), &rect,
             static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // A nonzero result tells Windows that the background has been erased.
    return 1;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

Scene::Scene(Mode mode, WNDPROC procedure)
    : mode_(mode),
      window_(200, 150, 320, 200, 0, procedure ? procedure : WhiteWindowProc) {
  if (mode == Mode::kLayered) skin_.AttachWindow(window_.get());
  Dispatch(50);
}

COLORREF Scene::Shown(HWND control, int x, int y) {
  if (mode_ == Mode::kDirect) return WindowPixel(control, x, y);
  const POINT corner = WindowCorner(window(), control);
  GdipImage frame = CreateFrame(window());
  ComposeFrame(window(), frame.get());
  const ARGB pixel = PixelAt(frame.get(), corner.x + x, corner.y + y);
  // An RGB value has a zero top byte, so this marker cannot be mistaken for a colour: alpha 0x40
  // gives 0xFF000040.
  if (Alpha(pixel) != 255) return 0xFF000000u | static_cast<COLORREF>(Alpha(pixel));
  return RGB(Red(pixel), Green(pixel), Blue(pixel));
}

POINT WindowCorner(HWND window, HWND control) {
  RECT rect = {};
  GetWindowRect(control, &rect);
  POINT corner = {rect.left, rect.top};
  ScreenToClient(window, &corner);
  return corner;
}

ByteSet SolidPng(int width, int height, COLORREF color) {
  // COLORREF keeps red in the lowest byte and ARGB keeps blue there, so the channels are placed
  // one by one: RGB(0, 0, 255) becomes 0xFF0000FF.
  const ARGB argb = 0xFF000000u | (GetRValue(color) << 16) | (GetGValue(color) << 8) |
                    GetBValue(color);
  return MakePng(width, height, [argb](int, int) { return argb; });
}

}  // namespace lumora::test
