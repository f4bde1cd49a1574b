#include "skin/layered_surface.h"

#include <algorithm>
#include <cstring>

#include "skin/skin_handles.h"

namespace lumora {

LayeredSurface::LayeredSurface(SIZE size) : size_(size), dc_(CreateCompatibleDC(nullptr)) {
  if (!dc_ || size.cx <= 0 || size.cy <= 0) return;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = size.cx;
  info.bmiHeader.biHeight = -size.cy;  // top-down: rows in the order GDI+ hands them out
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  dib_.reset(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dib_ || !bits) return;
  previous_ = SelectObject(dc_.get(), dib_.get());
  bits_ = static_cast<uint32_t*>(bits);
}

LayeredSurface::~LayeredSurface() {
  if (previous_ && previous_ != HGDI_ERROR) SelectObject(dc_.get(), previous_);
}

bool LayeredSurface::Load(GpImage* frame, const RECT* area) {
  if (!valid() || !frame) return false;
  RECT part = {0, 0, size_.cx, size_.cy};
  if (area) {
    part.left = std::max(area->left, 0L);
    part.top = std::max(area->top, 0L);
    part.right = std::min(area->right, size_.cx);
    part.bottom = std::min(area->bottom, size_.cy);
    if (part.left >= part.right || part.top >= part.bottom) return true;
  }
  GdiFlush();  // GDI may still owe drawing (the caret line) to the bits written here
  const Gdiplus::GpRect rect(part.left, part.top, part.right - part.left, part.bottom - part.top);
  Gdiplus::BitmapData data = {};
  // The same conversion GDI+ applies when it draws an ARGB frame onto a 32-bit DIB.
  if (GDIP(GdipBitmapLockBits)(AsBitmap(frame), &rect, Gdiplus::ImageLockModeRead,
                               PixelFormat32bppPARGB, &data) != Gdiplus::Ok) {
    return false;
  }
  const size_t row_bytes = static_cast<size_t>(rect.Width) * 4;
  for (int y = 0; y < rect.Height; ++y) {
    memcpy(bits_ + static_cast<ptrdiff_t>(rect.Y + y) * size_.cx + rect.X,
           static_cast<const uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
           row_bytes);
  }
  GDIP(GdipBitmapUnlockBits)(AsBitmap(frame), &data);
  return true;
}

bool LayeredSurface::ShowOn(HWND window) const {
  if (!valid()) return false;
  POINT source = {0, 0};
  SIZE size = size_;
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  return UpdateLayeredWindow(window, nullptr, nullptr, &size, dc_.get(), &source, 0, &blend,
                             ULW_ALPHA) != FALSE;
}

}  // namespace lumora
