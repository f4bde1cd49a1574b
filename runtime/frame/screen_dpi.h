// Screen scaling. The layout, the pictures and the skin's measures are made for 96 dots
// per inch (100%); a window on a screen scaled to 125%, 150% or 200% has them scaled to
// its own dots per inch, rounded as Windows rounds (MulDiv).
#pragma once
#include <windows.h>

namespace lumora {

constexpr int kDesignDpi = 96;

// The dots per inch of the system (of the primary screen when the program started).
int SystemDpi();
// The dots per inch a window (or the top-level window it lies in) is laid out for: the
// value noted by SetLayoutDpi, else that of the screen it is on, else the system's where
// Windows has no per-window value (before Windows 10 1607).
int WindowDpi(HWND window);
// Notes the dots per inch a top-level window and its controls are laid out for (from its
// creation and every WM_DPICHANGED on), so that whatever draws them scales alike;
// ForgetLayoutDpi before the window goes.
void SetLayoutDpi(HWND window, int dpi);
void ForgetLayoutDpi(HWND window);

// A length of the 96-dpi layout at `dpi`.
inline int ScaleToDpi(int length, int dpi) { return MulDiv(length, dpi, kDesignDpi); }

}  // namespace lumora
