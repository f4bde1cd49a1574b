// Stretched copies of pictures, so that a picture is stretched once for a size: a stretch
// of a large picture costs a couple of hundred milliseconds in some GDI+ implementations
// (Wine's among them). A copy is kept for every window (0), as the pictures drawn at a
// dpi are, or for one window, as its background stretched to its frame is: a window keeps
// one such copy, replaced when its picture or size changes.
#pragma once
#include <windows.h>

#include "skin/gdiplus_api.h"
#include "skin/skin_handles.h"

namespace lumora {

// The copy of `picture` at `size` kept for `window`, or 0.
GpImage* KeptScaledPicture(GpImage* picture, SIZE size, HWND window = nullptr);
// Keeps `scaled` (a copy of `picture` at its own size) for `window` and gives it back;
// for a window, its earlier copy and those of windows that are gone are dropped.
GpImage* KeepScaledPicture(GpImage* picture, GdipImage scaled, HWND window = nullptr);
// Drops the copies made from `picture`, which is about to be disposed (a new picture may
// later get the same address); without an argument all of them (at exit, before GDI+
// stops).
void ForgetScaledPictures(GpImage* picture = nullptr);

}  // namespace lumora
