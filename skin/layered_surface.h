// LayeredSurface: the picture a layered window shows, kept as premultiplied 32-bit pixels
// in a DIB section that stays selected into a memory DC. A frame is copied in once,
// premultiplied exactly as GDI+ premultiplies it; showing it again is UpdateLayeredWindow
// alone.
// Drawing the frame through GDI+ on every present would blend every pixel anew.
#pragma once
#include <windows.h>
#include <cstdint>

#include "runtime/values/win_handles.h"
#include "skin/gdiplus_api.h"

namespace lumora {

class LayeredSurface {
 public:
  explicit LayeredSurface(SIZE size);
  ~LayeredSurface();
  LayeredSurface(const LayeredSurface&) = delete;
  LayeredSurface& operator=(const LayeredSurface&) = delete;

  bool valid() const { return bits_ != nullptr; }
  SIZE size() const { return size_; }
  HDC dc() const { return dc_.get(); }
  // Premultiplied BGRA rows, top row first, size().cx pixels each.
  uint32_t* bits() const { return bits_; }

  // Makes every pixel transparent: the DIB's pages are then written once, which new
  // memory costs when first written (a window's worth, several milliseconds in Wine).
  void Clear();
  // Copies `frame` (32-bit ARGB, the surface's size) in, premultiplied: the whole frame,
  // or only `area` (clipped to the surface). False when GDI+ cannot lock the frame.
  bool Load(GpImage* frame, const RECT* area = nullptr);
  // Hands the surface to the window as its per-pixel-alpha picture. With `changed`, only
  // that part differs from what the window shows: the system copies that part alone.
  bool ShowOn(HWND window, const RECT* changed = nullptr) const;

 private:
  SIZE size_;
  MemoryDc dc_;
  Bitmap dib_;
  HGDIOBJ previous_ = nullptr;  // selected back before the DIB is deleted
  uint32_t* bits_ = nullptr;
};

// Reads GDI+'s premultiplication once, ahead of the first Load that needs it (from any
// thread).
void LearnPremultiplication();

}  // namespace lumora
