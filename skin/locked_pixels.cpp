/*
 * Ties a GDI+ pixel lock to an object's lifetime and builds bitmaps, reporting a refused GDI+ call
 * as an unlocked object or an empty handle.
 */
#include "skin/locked_pixels.h"

namespace lumora {

LockedPixels::LockedPixels(GpImage* image, const RECT& rect, UINT mode,
                           Gdiplus::PixelFormat format)
    : bitmap_(AsBitmap(image)) {
  // GpRect takes a width and height, not edges: left 10 and right 50 give 40.
  const Gdiplus::GpRect area(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  locked_ = GDIP(GdipBitmapLockBits)(bitmap_, &area, mode, format, &data_) == Gdiplus::Ok;
}

LockedPixels::~LockedPixels() {
  if (locked_) GDIP(GdipBitmapUnlockBits)(bitmap_, &data_);
}

GdipImage NewTransparentBitmap(int width, int height) {
  GpBitmap* bitmap = nullptr;
  if (GDIP(GdipCreateBitmapFromScan0)(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap) !=
      Gdiplus::Ok) {
    return GdipImage();
  }
  return GdipImage(bitmap);
}

GdipImage BitmapOverPixels(uint32_t* pixels, int width, int height) {
  GpBitmap* bitmap = nullptr;
  // The stride is in bytes, with no padding between rows: 100 pixels make 400.
  if (GDIP(GdipCreateBitmapFromScan0)(width, height, width * 4, PixelFormat32bppARGB,
                                      reinterpret_cast<BYTE*>(pixels), &bitmap) != Gdiplus::Ok) {
    return GdipImage();
  }
  return GdipImage(bitmap);
}

}  // namespace lumora
