// Direct access to a GDI+ bitmap's 32-bit pixels: a rectangle locked for as long as the
// owner lives (in write mode GDI+ takes the rows back when it ends), and bitmaps that
// read pixels the program already holds.
#pragma once
#include <windows.h>
#include <cstdint>

#include "skin/gdiplus_api.h"
#include "skin/skin_handles.h"

namespace lumora {

class LockedPixels {
 public:
  // Locks `rect` of `image` in `mode` (ImageLockModeRead and/or ImageLockModeWrite), its
  // pixels converted to `format` (32bppARGB or 32bppPARGB).
  LockedPixels(GpImage* image, const RECT& rect, UINT mode,
               Gdiplus::PixelFormat format = PixelFormat32bppARGB);
  ~LockedPixels();
  LockedPixels(const LockedPixels&) = delete;
  LockedPixels& operator=(const LockedPixels&) = delete;

  bool locked() const { return locked_; }
  // Row `y` of the rectangle, counted from its top.
  uint32_t* Row(int y) const {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data_.Scan0) +
                                       static_cast<ptrdiff_t>(y) * data_.Stride);
  }

 private:
  GpBitmap* bitmap_;
  Gdiplus::BitmapData data_ = {};
  bool locked_ = false;
};

// A new transparent 32bppARGB bitmap; 0 when GDI+ cannot make one.
GdipImage NewTransparentBitmap(int width, int height);

// A 32bppARGB bitmap over `pixels` (rows of `width`), read and written in place, without
// a copy: they must outlive it. 0 when GDI+ cannot make one.
GdipImage BitmapOverPixels(uint32_t* pixels, int width, int height);

}  // namespace lumora
