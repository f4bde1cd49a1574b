#include "skin/presentation.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/frame/screen_dpi.h"
#include "skin/back_image_preparation.h"
#include "skin/composition.h"
#include "skin/layered_window.h"
#include "skin/layered_surface.h"
#include "skin/skin_handles.h"
#include "skin/skin_helpers.h"
#include "skin/skin_properties.h"

namespace lumora {
namespace {

struct WindowSurface {
  HWND window;
  std::unique_ptr<LayeredSurface> surface;
  // The LastFrame whose pixels the surface holds unchanged, by its number; 0: none.
  uint64_t holds_kept_frame;
  // The window shows exactly the surface's pixels (not, say, a caret drawn and taken out
  // again): a change of one area then needs only that area shown.
  bool shows_surface = false;
};

// Counts the frames that became LastFrame: a number is never reused, where a disposed
// frame's address may be.
uint64_t g_kept_frame_number = 0;

std::vector<WindowSurface>& Surfaces() {
  static std::vector<WindowSurface> surfaces;
  return surfaces;
}

// The window's surface at its present size, made anew when the size changed; 0 when no
// DIB section can be made.
WindowSurface* SurfaceOf(HWND window) {
  const SIZE size = WindowSize(window);
  auto& surfaces = Surfaces();
  WindowSurface* found = nullptr;
  for (auto it = surfaces.begin(); it != surfaces.end();) {
    if (!IsWindow(it->window)) {
      it = surfaces.erase(it);
    } else {
      if (it->window == window) found = &*it;
      ++it;
    }
  }
  if (found && found->surface->size().cx == size.cx && found->surface->size().cy == size.cy) {
    return found;
  }
  std::unique_ptr<LayeredSurface> surface = TakePreparedSurface(size);
  if (!surface) surface = std::make_unique<LayeredSurface>(size);
  if (!surface->valid()) return nullptr;
  if (found) {
    found->surface = std::move(surface);
    found->holds_kept_frame = 0;
    found->shows_surface = false;
    return found;
  }
  surfaces.push_back({window, std::move(surface), 0, false});
  return &surfaces.back();
}

bool HoldsKeptFrame(const WindowSurface& surface, GpImage* frame) {
  return frame == LastFrame.get() && surface.holds_kept_frame != 0 &&
         surface.holds_kept_frame == g_kept_frame_number;
}

void DrawCaretOver(HWND window, const LayeredSurface& surface) {
  GpGraphics* created = nullptr;
  GDIP(GdipCreateFromHDC)(surface.dc(), &created);
  GdipGraphics graphics(created);
  if (graphics) DrawCaretLine(window, FocusEdit, graphics.get());
}

}  // namespace

void PresentComposed(HWND window, GpImage* frame, bool kept) {
  if (!IsWindow(window) || !frame) return;
  // A new LastFrame: whatever held the one before holds it no more.
  const uint64_t number = kept ? ++g_kept_frame_number : 0;
  WindowSurface* surface = SurfaceOf(window);
  if (!surface) return;
  surface->holds_kept_frame = 0;
  if (!surface->surface->Load(frame)) return;
  surface->shows_surface = surface->surface->ShowOn(window);
  surface->holds_kept_frame = number;
}

void PresentChangedArea(HWND window, GpImage* frame, const RECT& area) {
  if (!IsWindow(window) || !frame) return;
  WindowSurface* surface = SurfaceOf(window);
  if (!surface) return;
  const bool complete = HoldsKeptFrame(*surface, frame);
  const bool kept = frame == LastFrame.get();
  if (kept) ++g_kept_frame_number;  // its pixels changed: any other copy is out of date
  surface->holds_kept_frame = 0;
  if (!surface->surface->Load(frame, complete ? &area : nullptr)) return;
  const bool only_area = complete && surface->shows_surface;
  surface->shows_surface = surface->surface->ShowOn(window, only_area ? &area : nullptr);
  if (kept) surface->holds_kept_frame = g_kept_frame_number;
}

void PresentLayered(HWND window, GpImage* frame, int caret) {
  if (!IsWindow(window) || !frame) return;
  WindowSurface* surface = SurfaceOf(window);
  if (!surface) return;
  if (!HoldsKeptFrame(*surface, frame)) {
    surface->holds_kept_frame = 0;
    if (!surface->surface->Load(frame)) return;
    if (frame == LastFrame.get()) surface->holds_kept_frame = g_kept_frame_number;
  }
  if (!caret) {
    surface->shows_surface = surface->surface->ShowOn(window);
    return;
  }
  DrawCaretOver(window, *surface->surface);
  surface->surface->ShowOn(window);
  surface->shows_surface = false;
  // The line goes again: the surface keeps holding the frame alone.
  RECT line = CaretLineBounds(window, FocusEdit);
  InflateRect(&line, 2, 2);
  if (!surface->surface->Load(frame, &line)) surface->holds_kept_frame = 0;
}

RECT CaretLineBounds(HWND window, HWND edit) {
  RECT rect = {};
  GetWindowRect(edit, &rect);
  POINT corner = {rect.left, rect.top};
  ScreenToClient(window, &corner);
  const int edit_height = rect.bottom - rect.top;
  POINT caret = {};
  GetCaretPos(&caret);
  const int dpi = WindowDpi(window);
  const int height = ScaleToDpi(kCaretHeight, dpi);
  const int x = static_cast<int>(corner.x + caret.x + ScaleToDpi(5, dpi));
  const int y = static_cast<int>(corner.y + (edit_height - height) / 2.0);
  return {x, y, x + ScaleToDpi(1, dpi), y + height + 1};
}

void DrawCaretLine(HWND window, HWND edit, GpGraphics* graphics) {
  const RECT line = CaretLineBounds(window, edit);
  // In the box's own text colour: a black line is invisible on a dark box, and the text
  // colour is the one chosen to stand out from the box's background.
  GpPen* created = nullptr;
  const int width = line.right - line.left;
  GDIP(GdipCreatePen1)(ToArgb(static_cast<uint32_t>(GetSkinNumber(edit, PngControl_TextColor)), 255),
                       static_cast<Gdiplus::REAL>(width), Gdiplus::UnitWorld, &created);
  GdipPen pen(created);
  // A wider pen is centred on its line: its left edge goes to the line's left.
  const int x = line.left + width / 2;
  GDIP(GdipDrawLineI)(graphics, pen.get(), x, line.top, x, line.bottom - 1);
}

uint64_t KeptFrameNumber() { return g_kept_frame_number; }

void ReleaseSurfaces() { Surfaces().clear(); }

}  // namespace lumora
