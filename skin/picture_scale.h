// Pictures for a window's scaling. Every picture is made for 96 dpi; the program may add
// variants of it painted for larger scales. Drawn at another dpi, a picture is replaced by
// the variant made for that dpi, else by the next larger one (else the largest) scaled
// down to the picture's 96-dpi size scaled to the dpi; without variants (replaced
// assets) the 96-dpi picture itself is stretched, with the skin's bilinear stretch. At
// 96 dpi nothing is replaced.
#pragma once
#include <windows.h>

#include "runtime/values/byte_set.h"
#include "skin/gdiplus_api.h"

namespace lumora {

// `variant` is `picture` (both encoded, alive for the whole run) painted for `dpi`.
void AddPictureVariant(ByteSpan picture, int dpi, ByteSpan variant);
// The bytes to decode for `picture` at `dpi`: the variant chosen as above, or `picture`.
ByteSpan PictureBytesForDpi(ByteSpan picture, int dpi);

// `picture` (decoded from bytes by LoadImageFromBytes, or another image) as drawn at
// `dpi`: the chosen variant at exactly the 96-dpi size scaled. Kept for the run; 96 dpi
// gives a picture of the 96-dpi bytes back unchanged.
GpImage* PictureForDpi(GpImage* picture, int dpi);
// The chosen variant (or the 96-dpi picture) at its own size, for a picture that is
// stretched over its place anyway: a window's background.
GpImage* PictureVariantForDpi(GpImage* picture, int dpi);

}  // namespace lumora
