// GDI+ stretches a picture with a bilinear filter of its own. In some implementations
// (Wine's) that takes a couple of hundred milliseconds for a window-sized background, most
// of a start-up. StretchLikeGdiplus makes the very same pixels in a few milliseconds: the
// source pixels and weights of every column and row are read back from GDI+ itself (a
// stretch of probe pictures one pixel high and one pixel wide), and the result is used only
// when the GDI+ at hand is seen to give exactly those pixels for a probe of random colours
// and alphas. Otherwise it gives 0 and the caller stretches with GDI+.
#pragma once
#include <windows.h>

#include "skin/gdiplus_api.h"
#include "skin/skin_handles.h"

namespace lumora {

// `picture` stretched over a transparent 32-bit ARGB bitmap of `size`, pixel for pixel as
// GdipDrawImageRect(0, 0, size) onto a fresh transparent bitmap gives it; 0 when that
// cannot be vouched for.
GdipImage StretchLikeGdiplus(GpImage* picture, SIZE size);

}  // namespace lumora
