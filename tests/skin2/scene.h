// A window for the skin2 tests: a white ordinary window (direct mode) or a layered one
// bound to a PngWindow (layered mode), and what it shows at a client point.
#pragma once
#include <windows.h>
#include <memory>

#include "skin/layered_window.h"
#include "tests/skin/skin_fixture.h"

namespace lumora::test {

enum class Mode { kDirect, kLayered };
inline const char* ModeName(Mode mode) { return mode == Mode::kDirect ? "Direct" : "Layered"; }

constexpr COLORREF kWhite = RGB(255, 255, 255);

class Scene {
 public:
  // At (200, 150) on the screen, 320 x 200; a parent procedure may be given.
  explicit Scene(Mode mode, WNDPROC procedure = nullptr);
  HWND window() const { return window_.get(); }
  PngWindow& skin() { return skin_; }
  Mode mode() const { return mode_; }
  // (x, y) in the control's window rectangle. Direct mode: the control's own pixels (its whole-window DC). Layered mode: a frame
  // composed now, as RGB when the pixel is opaque, else 0xFF000000 | alpha.
  COLORREF Shown(HWND control, int x, int y);

 private:
  Mode mode_;
  TestWindow window_;
  PngWindow skin_;
};

// The top-left corner of the control's window rectangle in the window's client area.
POINT WindowCorner(HWND window, HWND control);

// Solid PNG byte sets.
ByteSet SolidPng(int width, int height, COLORREF color);

}  // namespace lumora::test
