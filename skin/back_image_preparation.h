// Decoding a window's background picture and stretching it to the window's size take
// much of a start-up's work (several tens of milliseconds under Wine), yet need nothing
// the program sets up before its window exists. PrepareBackImage starts both on a thread
// of their own as soon as the size is known; PngWindow::LoadBackImage of the same bytes
// then waits for them and takes them instead of making them again. The same thread then
// makes the GDI+ font of the edit boxes' GDI font (looking its family up among the
// installed fonts is the slowest part of the first composition), which the first drawing
// of an edit box's text takes, and last the layered surface of the window's size that the
// first present copies the frame into.
#pragma once
#include <windows.h>

#include <memory>

#include "runtime/values/byte_set.h"
#include "skin/gdiplus_api.h"
#include "skin/gdiplus_objects.h"
#include "skin/layered_surface.h"
#include "skin/skin_handles.h"

namespace lumora {

// Starts decoding `bytes` (which must stay as they are) and stretching the picture to
// `size`, then making the GDI+ font of `text_font` (none when null; the GDI font must stay).
// One preparation at a time: a second call while one is held does nothing.
void PrepareBackImage(ByteSpan bytes, SIZE size, HFONT text_font = nullptr);

// The prepared picture of these very bytes, kept (KeepPicture), after waiting for the
// preparation; its stretched copy goes to `scaled` when it was made for `size`, with a
// transparent frame of that size for the first composition to `frame` (when given). 0 (and nothing
// waited for) when nothing was prepared from these bytes.
GpImage* TakePreparedBackImage(ByteSpan bytes, SIZE size, GdipImage* scaled, GdipImage* frame = nullptr);

// The GDI+ font prepared for a GDI font described by `described`, after waiting for the
// preparation; 0 (and nothing waited for) when none was prepared for such a font.
std::unique_ptr<PngFont> TakePreparedFont(const LOGFONTW& described);

// The prepared surface when it has `size`, after waiting for the preparation to end; 0 (and
// nothing waited for) when none is held, or it was asked for already.
std::unique_ptr<LayeredSurface> TakePreparedSurface(SIZE size);

// Waits for a preparation nobody took and drops it (before GDI+ stops).
void DropPreparedBackImage();

}  // namespace lumora
