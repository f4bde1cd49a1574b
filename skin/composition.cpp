#include "skin/composition.h"

#include <cstring>
#include <optional>
#include <vector>

#include "runtime/frame/screen_dpi.h"
#include "runtime/watch/work_span.h"
#include "skin/bilinear_stretch.h"
#include "skin/child_recomposition.h"
#include "skin/edit_text.h"
#include "skin/focus_cues.h"
#include "skin/gdiplus_objects.h"
#include "skin/locked_pixels.h"
#include "skin/picture_scale.h"
#include "skin/presentation.h"
#include "skin/scaled_pictures.h"
#include "skin/skin_helpers.h"
#include "skin/skin_properties.h"
#include "skin/solid_fill.h"

namespace lumora {

int CaretVisible = 0;
HWND FocusWindow = nullptr;
HWND FocusEdit = nullptr;
GdipImage LastFrame;
HWND KeptWindow = nullptr;

namespace {

GdipGraphics GraphicsOf(GpImage* image) {
  GpGraphics* graphics = nullptr;
  if (GDIP(GdipGetImageGraphicsContext)(image, &graphics) != Gdiplus::Ok) graphics = nullptr;
  return GdipGraphics(graphics);
}

void StretchBackground(GpGraphics* graphics, GpImage* picture, SIZE size) {
  GDIP(GdipDrawImageRect)(graphics, picture, 0, 0, static_cast<Gdiplus::REAL>(size.cx),
                          static_cast<Gdiplus::REAL>(size.cy));
}

// A picture as large as the frame is not stretched: its pixels are copied, as drawing it
// over the transparent frame would leave them (a pixel of alpha 0 leaves the frame's 0).
bool CopyPictureOfFrameSize(GpImage* frame, GpImage* picture, SIZE size) {
  Gdiplus::REAL width = 0, height = 0;
  Gdiplus::PixelFormat format = 0;
  GDIP(GdipGetImageDimension)(picture, &width, &height);
  GDIP(GdipGetImagePixelFormat)(picture, &format);
  if (width != size.cx || height != size.cy || format != PixelFormat32bppARGB) return false;
  const RECT whole = {0, 0, size.cx, size.cy};
  const LockedPixels from(picture, whole, Gdiplus::ImageLockModeRead);
  if (!from.locked()) return false;
  const LockedPixels to(frame, whole, Gdiplus::ImageLockModeWrite);
  if (!to.locked()) return false;
  for (int y = 0; y < size.cy; ++y) {
    const uint32_t* source = from.Row(y);
    uint32_t* target = to.Row(y);
    for (int x = 0; x < size.cx; ++x) target[x] = (source[x] >> 24) ? source[x] : 0;
  }
  return true;
}

void StretchBackground(GpImage* frame, GpImage* picture, SIZE size) {
  if (CopyPictureOfFrameSize(frame, picture, size)) return;
  GdipGraphics graphics = GraphicsOf(frame);
  if (graphics) StretchBackground(graphics.get(), picture, size);
}

// Each layered window keeps its background stretched once onto a transparent frame-sized
// bitmap: exactly what the first step of a composition produces. A composition copies
// those pixels instead of stretching again.
GpImage* ScaledBackgroundOf(HWND window, GpImage* picture, SIZE size) {
  if (GpImage* kept = KeptScaledPicture(picture, size, window)) return kept;
  return KeepScaledPicture(picture, ScaledPicture(picture, size), window);
}

// Copies the pixels of `area` from `source` into `target`, both 32-bit ARGB; without a
// source the area becomes transparent.
bool CopyPixels(GpImage* source, GpImage* target, const RECT& area) {
  std::optional<LockedPixels> from;
  if (source) {
    from.emplace(source, area, Gdiplus::ImageLockModeRead);
    if (!from->locked()) return false;
  }
  const LockedPixels to(target, area, Gdiplus::ImageLockModeWrite);
  if (!to.locked()) return false;
  const size_t row_bytes = static_cast<size_t>(area.right - area.left) * 4;
  for (int y = 0; y < area.bottom - area.top; ++y) {
    if (from) {
      memcpy(to.Row(y), from->Row(y), row_bytes);
    } else {
      memset(to.Row(y), 0, row_bytes);
    }
  }
  return true;
}

RECT WholeArea(SIZE size) { return {0, 0, size.cx, size.cy}; }

// Draws the skinned children, bottom of the z-order first, that reach into `area` (all
// of them without one), in `layers` around `split`. From the bottom up, so that where
// children overlap the one on top, the one that gets the clicks, is also the one seen on
// top (the installer's path box and Browse lie inside the log box, which would otherwise
// darken and cover them).
void DrawChildren(HWND window, GpGraphics* graphics, GpImage* frame, const RECT* area,
                  AreaLayers layers = kAllLayers, HWND split = nullptr) {
  bool drawing = layers != kSplitAndAbove && layers != kSplitTextAndAbove;
  const HWND top = GetWindow(window, GW_CHILD);
  for (HWND child = top ? GetWindow(top, GW_HWNDLAST) : nullptr; child;
       child = GetWindow(child, GW_HWNDPREV)) {
    ChildParts parts = kWholeChild;
    if (child == split) {
      if (layers == kBeneathSplit) return;
      if (layers == kBeneathSplitText) parts = kChildBody;
      if (layers == kSplitTextAndAbove) parts = kChildText;
      drawing = true;
    }
    if (!drawing || ControlKindOf(child) == kNotSkinned) continue;
    RECT reach = ChildReach(window, child), common;
    if (!area || IntersectRect(&common, &reach, area)) DrawSkinnedChild(window, child, graphics, frame, area, parts);
    if (parts == kChildBody) return;
  }
}

}  // namespace

void DrawSkinnedChild(HWND window, HWND child, GpGraphics* graphics, GpImage* frame,
                      const RECT* clip, ChildParts parts) {
  RECT rect = {};
  GetWindowRect(child, &rect);
  POINT corner = {rect.left, rect.top};
  ScreenToClient(window, &corner);
  const int x = corner.x, y = corner.y;
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  const int kind = ControlKindOf(child);
  if (parts == kChildText) {
    if (kind == kEditBox) DrawEditText(child, graphics, x, y, w, h);
    return;
  }

  GpImage* picture = nullptr;
  if (kind == kPicture) {
    picture = GetSkinImage(child, PngControl_BackImage);
  } else if (kind == kImageButton) {
    picture = GetStateImage(child, GetSkinNumber(child, Halcot_DrawState));
  } else if (kind == kEditBox) {
    picture = GetSkinImage(child, PngControl_BackImage);
    const int32_t back_color = GetSkinNumber(child, PngControl_BackColor);
    if (back_color != kNoColor) {
      const ARGB color = ToArgb(static_cast<uint32_t>(back_color),
                                static_cast<uint32_t>(GetSkinNumber(child, PngControl_BackAlpha)));
      RECT box = {x, y, x + w, y + h};
      if (clip && !IntersectRect(&box, &box, clip)) box = RECT();
      // Whatever the graphics drew so far is in the frame's pixels before they are read.
      const bool filled = frame &&
                          GDIP(GdipFlush)(graphics, Gdiplus::FlushIntentionSync) == Gdiplus::Ok &&
                          FillLikeGdiplus(frame, box, color);
      if (!filled) {
        GpSolidFill* fill = nullptr;
        GDIP(GdipCreateSolidFill)(color, &fill);
        GdipBrush brush(fill);
        GDIP(GdipFillRectangle)(graphics, brush.get(), static_cast<Gdiplus::REAL>(x),
                                static_cast<Gdiplus::REAL>(y), static_cast<Gdiplus::REAL>(w),
                                static_cast<Gdiplus::REAL>(h));
      }
    }
  }
  const int dpi = WindowDpi(window);
  if (picture) {
    GpImage* scaled = PictureForDpi(picture, dpi);
    ImagePlacement(graphics, scaled, GetSkinNumber(child, PngControl_BackType), x, y, w, h);
    if (kind == kImageButton && ShowsFocusRing(child))
      DrawFocusRing(graphics, scaled, GetSkinNumber(child, PngControl_BackType), x, y, w, h);
  }
  if (kind != kEditBox) return;

  const int32_t border_color = GetSkinNumber(child, PngControl_OrderColor);
  if (border_color != kNoColor) {
    GpPen* created = nullptr;
    GDIP(GdipCreatePen1)(ToArgb(static_cast<uint32_t>(border_color),
                                static_cast<uint32_t>(GetSkinNumber(child, PngControl_OrderAlpha))),
                         static_cast<Gdiplus::REAL>(ScaleToDpi(1, dpi)), Gdiplus::UnitWorld, &created);
    GdipPen pen(created);
    GDIP(GdipDrawRectangle)(graphics, pen.get(), static_cast<Gdiplus::REAL>(x),
                            static_cast<Gdiplus::REAL>(y), static_cast<Gdiplus::REAL>(w),
                            static_cast<Gdiplus::REAL>(h));
  }
  if (parts == kWholeChild) DrawEditText(child, graphics, x, y, w, h);
}

GdipImage CreateFrame(HWND window) {
  const SIZE size = WindowSize(window);
  return NewTransparentBitmap(size.cx, size.cy);
}

GdipImage CreateWrittenFrame(SIZE size) {
  GdipImage frame = NewTransparentBitmap(size.cx, size.cy);
  if (frame && !CopyPixels(nullptr, frame.get(), WholeArea(size))) return GdipImage();
  return frame;
}

GdipImage ScaledPicture(GpImage* picture, SIZE size) {
  GdipImage scaled = StretchLikeGdiplus(picture, size);
  if (scaled) return scaled;
  scaled = NewTransparentBitmap(size.cx, size.cy);
  if (scaled) StretchBackground(scaled.get(), picture, size);
  return scaled;
}

GdipImage& SpareFrame();

void AdoptScaledBackground(HWND window, GpImage* picture, GdipImage scaled, GdipImage frame) {
  KeepScaledPicture(picture, std::move(scaled), window);
  if (frame && !SpareFrame()) SpareFrame() = std::move(frame);
}

namespace {

// The window's background picture for its dpi, or 0.
GpImage* BackgroundOf(HWND window) {
  GpImage* picture = GetSkinImage(window, PngControl_BackImage);
  return picture ? PictureVariantForDpi(picture, WindowDpi(window)) : nullptr;
}

}  // namespace

void ComposeFrame(HWND window, GpImage* frame, bool reuse_scaled_background) {
  const SIZE size = WindowSize(window);
  GpImage* picture = BackgroundOf(window);
  GpImage* scaled = picture && reuse_scaled_background ? ScaledBackgroundOf(window, picture, size) : nullptr;
  if (!scaled || !CopyPixels(scaled, frame, WholeArea(size))) {
    // A frame used before holds its old picture: transparent first, as a new one is.
    CopyPixels(nullptr, frame, WholeArea(size));
    if (picture) StretchBackground(frame, picture, size);
  }
  GdipGraphics graphics = GraphicsOf(frame);
  if (graphics) DrawChildren(window, graphics.get(), frame, nullptr);
}

void ComposeArea(HWND window, GpImage* frame, const RECT& area, AreaLayers layers, HWND split) {
  const SIZE size = WindowSize(window);
  RECT part = {};
  const RECT whole = WholeArea(size);
  if (!IntersectRect(&part, &area, &whole)) return;
  GdipGraphics graphics = GraphicsOf(frame);
  if (!graphics) return;
  // Every draw is cut to the area: what it gives there does not depend on the cut.
  GDIP(GdipSetClipRectI)(graphics.get(), part.left, part.top, part.right - part.left,
                         part.bottom - part.top, Gdiplus::CombineModeReplace);
  if (layers != kSplitAndAbove && layers != kSplitTextAndAbove) {
    GpImage* picture = BackgroundOf(window);
    GpImage* scaled = picture ? ScaledBackgroundOf(window, picture, size) : nullptr;
    if (!CopyPixels(scaled, frame, part)) return;
    if (picture && !scaled) StretchBackground(graphics.get(), picture, size);
  }
  DrawChildren(window, graphics.get(), frame, &part, layers, split);
}

// The frame that was LastFrame before the current one, kept for the next composition of
// a window of its size: writing a window's worth of newly allocated memory first costs its
// pages (several milliseconds under Wine), where reused pixels are already there.
GdipImage& SpareFrame() {
  static GdipImage spare;
  return spare;
}

namespace {

GdipImage FrameFor(HWND window) {
  GdipImage& spare = SpareFrame();
  const SIZE size = WindowSize(window);
  if (spare) {
    const SIZE spare_size = ImageSize(spare.get());
    // Every pixel is written again: the background copy or, without one, a clearing.
    if (spare_size.cx == size.cx && spare_size.cy == size.cy) return std::move(spare);
    spare.reset();
  }
  return CreateFrame(window);
}

}  // namespace

void ComposeWindow(HWND window) {
  GdipImage frame = FrameFor(window);
  if (!frame) return;
  static bool first = true;  // start-up's steps, for a build that watches them
  ComposeFrame(window, frame.get());
  if (first) MarkSinceStart("start_first_composition");
  const bool keep = window == FocusWindow || !FocusWindow;
  PresentComposed(window, frame.get(), keep);
  if (first) MarkSinceStart("start_first_present");
  first = false;
  if (!keep) {
    SpareFrame() = std::move(frame);
    return;
  }
  SpareFrame() = std::move(LastFrame);
  LastFrame = std::move(frame);
  KeptWindow = window;
}

RECT ChildReach(HWND window, HWND child) {
  RECT rect = {};
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
  const int margin = ScaleToDpi(2, WindowDpi(window));
  InflateRect(&rect, margin, margin);
  return rect;
}

void ReleaseCompositionState() {
  ForgetEditFonts();
  ForgetKeptBeneath();
  ReleaseSurfaces();
  LastFrame.reset();
  SpareFrame().reset();
  KeptWindow = nullptr;
  ForgetScaledPictures();
}

}  // namespace lumora
