// Real input for the skin2 tests: the pointer, the left button and keys through
// SendInput (Wine passes it on to the X display), and waits that keep dispatching.
#pragma once
#include <windows.h>
#include <functional>

#include "skin/gdiplus_api.h"

namespace lumora::test {

void MovePointer(int screen_x, int screen_y);
void PressLeft();
void ReleaseLeft();
void TypeKey(WORD virtual_key);
// One notch of the wheel towards the person (down) or away (up) per count.
void TurnWheel(int notches_down);

// Dispatches messages until `done` holds or `timeout_ms` have passed; returns `done()`.
bool WaitUntil(const std::function<bool()>& done, DWORD timeout_ms = 3000);
// Dispatches messages for `ms` milliseconds.
void Dispatch(DWORD ms);

// Pixel (x, y) of the window's whole-window DC, as a COLORREF.
COLORREF WindowPixel(HWND window, int x, int y);
// Pixel of the screen (what the display shows: layered windows blended).
COLORREF ScreenPixel(int x, int y);

// A top-left client point of `window` in screen coordinates, moved by (dx, dy).
POINT ScreenPoint(HWND window, int dx, int dy);

}  // namespace lumora::test
