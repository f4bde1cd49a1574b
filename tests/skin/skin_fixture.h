// Shared pieces of the skin tests: GDI+ started once per program, real windows, pictures
// generated in memory, frames read back pixel by pixel.
#pragma once
#include <windows.h>
#include <cstdint>
#include <functional>
#include <string>

#include "runtime/values/byte_set.h"
#include "skin/gdiplus_api.h"
#include "skin/skin_handles.h"

namespace lumora::test {

// A top-level popup (optionally layered) of the given client size at (x, y); destroyed
// with the object. Its procedure is DefWindowProc unless one is given.
class TestWindow {
 public:
  TestWindow(int x, int y, int width, int height, DWORD ex_style = 0, WNDPROC procedure = nullptr);
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
  HWND get() const { return hwnd_; }
 private:
  HWND hwnd_;
};

// A child window of a system class; destroyed with its parent.
HWND CreateChild(HWND parent, const char* class_name, const char* text, int x, int y, int width,
                 int height, DWORD style = WS_VISIBLE);

// PNG bytes of a width x height picture whose pixel (x, y) is pixel(x, y) (0xAARRGGBB).
ByteSet MakePng(int width, int height, const std::function<ARGB(int, int)>& pixel);

// Pixel (x, y) of a frame as 0xAARRGGBB.
ARGB PixelAt(GpImage* frame, int x, int y);
inline int Alpha(ARGB c) { return (c >> 24) & 0xFF; }
inline int Red(ARGB c) { return (c >> 16) & 0xFF; }
inline int Green(ARGB c) { return (c >> 8) & 0xFF; }
inline int Blue(ARGB c) { return c & 0xFF; }

// True when both frames have the same size and every pixel equal; else reports the first
// difference in `difference`.
bool SameFrames(GpImage* a, GpImage* b, std::string* difference);

// Runs the window's pending messages.
void PumpMessages();

}  // namespace lumora::test
