// Owners for the GDI+ objects and device contexts the skin layer creates within a call.
#pragma once
#include "runtime/values/win_handles.h"
#include "skin/gdiplus_api.h"

namespace lumora {

struct GdipImageTraits {
  static GpImage* Invalid() { return nullptr; }
  static bool Valid(GpImage* h) { return h != nullptr; }
  static void Close(GpImage* h) { GDIP(GdipDisposeImage)(h); }
};
struct GdipGraphicsTraits {
  static GpGraphics* Invalid() { return nullptr; }
  static bool Valid(GpGraphics* h) { return h != nullptr; }
  static void Close(GpGraphics* h) { GDIP(GdipDeleteGraphics)(h); }
};
struct GdipBrushTraits {
  static GpBrush* Invalid() { return nullptr; }
  static bool Valid(GpBrush* h) { return h != nullptr; }
  static void Close(GpBrush* h) { GDIP(GdipDeleteBrush)(h); }
};
struct GdipPenTraits {
  static GpPen* Invalid() { return nullptr; }
  static bool Valid(GpPen* h) { return h != nullptr; }
  static void Close(GpPen* h) { GDIP(GdipDeletePen)(h); }
};

using GdipImage = UniqueHandle<GpImage*, GdipImageTraits>;
using GdipGraphics = UniqueHandle<GpGraphics*, GdipGraphicsTraits>;
using GdipBrush = UniqueHandle<GpBrush*, GdipBrushTraits>;
using GdipPen = UniqueHandle<GpPen*, GdipPenTraits>;

// A GDI+ bitmap seen as an image (GpBitmap derives from GpImage).
inline GpBitmap* AsBitmap(GpImage* image) { return static_cast<GpBitmap*>(image); }

}  // namespace lumora
