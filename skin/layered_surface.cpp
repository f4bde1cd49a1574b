#include "skin/layered_surface.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "skin/locked_pixels.h"
#include "skin/skin_handles.h"

namespace lumora {
namespace {

// What GDI+ makes of a colour channel under an alpha when it premultiplies a pixel, by
// [alpha * 256 + channel], read once from GDI+ itself: a probe holding every pair, locked
// as premultiplied pixels. A lock converts a frame at the pace of GDI+'s general pixel
// conversion; the table does the same in a fraction of the time. Empty when the probe
// shows something a table of one channel cannot say; frames are then locked as before.
const std::vector<uint8_t>& PremultipliedByGdiplus() {
  static const std::vector<uint8_t> table = [] {
    std::vector<uint32_t> probe(256 * 256);
    for (uint32_t alpha = 0; alpha < 256; ++alpha)
      for (uint32_t value = 0; value < 256; ++value)
        probe[alpha * 256 + value] = alpha << 24 | value << 16 | value << 8 | value;
    GdipImage bitmap = BitmapOverPixels(probe.data(), 256, 256);
    if (!bitmap) return std::vector<uint8_t>();
    const LockedPixels premultiplied(bitmap.get(), {0, 0, 256, 256}, Gdiplus::ImageLockModeRead,
                                     PixelFormat32bppPARGB);
    if (!premultiplied.locked()) return std::vector<uint8_t>();
    std::vector<uint8_t> learned(256 * 256);
    bool one_table = true;
    for (uint32_t alpha = 0; alpha < 256; ++alpha) {
      const uint32_t* row = premultiplied.Row(static_cast<int>(alpha));
      for (uint32_t value = 0; value < 256; ++value) {
        const uint32_t pixel = row[value], blue = pixel & 0xFF;
        one_table = one_table && pixel >> 24 == alpha && ((pixel >> 16) & 0xFF) == blue &&
                    ((pixel >> 8) & 0xFF) == blue;
        learned[alpha * 256 + value] = static_cast<uint8_t>(blue);
      }
    }
    return one_table ? learned : std::vector<uint8_t>();
  }();
  return table;
}

}  // namespace

void LearnPremultiplication() { PremultipliedByGdiplus(); }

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

void LayeredSurface::Clear() {
  if (valid()) memset(bits_, 0, static_cast<size_t>(size_.cx) * size_.cy * 4);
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
  // The same conversion GDI+ applies when it draws an ARGB frame onto a 32-bit DIB: its
  // premultiplication, from the table or from a premultiplying lock.
  const std::vector<uint8_t>& premultiplied = PremultipliedByGdiplus();
  const LockedPixels pixels(frame, part, Gdiplus::ImageLockModeRead,
                            premultiplied.empty() ? PixelFormat32bppPARGB : PixelFormat32bppARGB);
  if (!pixels.locked()) return false;
  const int width = part.right - part.left;
  for (int y = 0; y < part.bottom - part.top; ++y) {
    uint32_t* out = bits_ + static_cast<ptrdiff_t>(part.top + y) * size_.cx + part.left;
    const uint32_t* in = pixels.Row(y);
    if (premultiplied.empty()) {
      memcpy(out, in, static_cast<size_t>(width) * 4);
      continue;
    }
    for (int x = 0; x < width; ++x) {
      const uint32_t pixel = in[x], alpha = pixel >> 24;
      const uint8_t* under_alpha = premultiplied.data() + alpha * 256;
      out[x] = alpha << 24 | uint32_t{under_alpha[(pixel >> 16) & 0xFF]} << 16 |
               uint32_t{under_alpha[(pixel >> 8) & 0xFF]} << 8 | under_alpha[pixel & 0xFF];
    }
  }
  return true;
}

bool LayeredSurface::ShowOn(HWND window, const RECT* changed) const {
  if (!valid()) return false;
  POINT source = {0, 0};
  SIZE size = size_;
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UPDATELAYEREDWINDOWINFO info = {};
  info.cbSize = sizeof info;
  info.psize = &size;
  info.hdcSrc = dc_.get();
  info.pptSrc = &source;
  info.pblend = &blend;
  info.dwFlags = ULW_ALPHA;
  info.prcDirty = changed;
  return UpdateLayeredWindowIndirect(window, &info) != FALSE;
}

}  // namespace lumora
