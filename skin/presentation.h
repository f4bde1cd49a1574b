// How composed frames reach the screen: each layered window keeps a LayeredSurface with
// the premultiplied pixels of the frame it shows (composition.h declares PresentLayered).
#pragma once
#include <windows.h>
#include <cstdint>

#include "skin/gdiplus_api.h"

namespace lumora {

// Presents a frame just composed for the window; with `kept` it is about to become
// LastFrame, and presenting LastFrame again then copies nothing.
void PresentComposed(HWND window, GpImage* frame, bool kept);

// Copies `area` of `frame`, which holds new pixels there only, into what the window shows
// and presents it; `frame` is LastFrame when it is the kept one.
void PresentChangedArea(HWND window, GpImage* frame, const RECT& area);

// Moves on whenever LastFrame is replaced or changed: what was noted with one number is
// out of date once the number is another.
uint64_t KeptFrameNumber();

// Where DrawCaretLine draws for that edit box, in the window's client coordinates.
RECT CaretLineBounds(HWND window, HWND edit);

// Drops every window's surface (at exit, and with the kept frame).
void ReleaseSurfaces();

}  // namespace lumora
