// A half-transparent solid fill of a rectangle, as an edit box's back colour is drawn. Some
// GDI+ implementations (Wine's) blend such a fill one pixel at a time through the
// bitmap's pixel accessors: several milliseconds for an installer-sized edit box, at every
// composition. Yet what the fill makes of a pixel depends only on that pixel's alpha and,
// channel by channel, on its colour. FillLikeGdiplus has GDI+ fill a probe holding every
// channel value under each alpha the rectangle holds, and gives each pixel of the
// rectangle what GDI+ gave the same pixel in the probe: the very pixels GDI+ would give.
#pragma once
#include <windows.h>

#include "skin/gdiplus_api.h"

namespace lumora {

// Fills `area` of `frame` (a 32-bit ARGB bitmap; the area is cut to the frame) with
// `color` as GdipFillRectangle with a solid brush of that colour, on a graphics of the frame
// with its default settings, gives it. False, with the frame untouched, when that cannot
// be done here (another pixel format, a failed lock, a probe whose alpha is not one value
// per alpha): the caller then fills with GDI+.
bool FillLikeGdiplus(GpImage* frame, const RECT& area, ARGB color);

}  // namespace lumora
