#include "skin/focus_cues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "skin/child_proc.h"
#include "skin/child_recomposition.h"
#include "skin/composition.h"
#include "skin/image_button.h"
#include "skin/locked_pixels.h"
#include "skin/skin_helpers.h"
#include "skin/skin_properties.h"

namespace lumora {
namespace {

// Set on an edit box the person clicked or typed into since it got the focus.
constexpr char kEditUsed[] = "Lumora_EditUsed";
// Set on a button a key holds down: the state it showed before, plus one.
constexpr char kKeyPressed[] = "Lumora_KeyPressed";

// The ring: warm gold, as the log's yellow text and the buttons' lit faces, two pixels
// solid and a third fading, just outside the picture's opaque outline.
constexpr uint32_t kRingColor = 0xFFCC33;  // RGB
constexpr int kRingReach = 3;
constexpr float kRingSolid = 2.0f;
constexpr uint8_t kOpaque = 128;  // a picture pixel at least this opaque is its body

uint32_t RingPixel(float distance) {
  const float coverage = std::clamp(kRingSolid + 1.0f - distance, 0.0f, 1.0f);
  const auto alpha = static_cast<uint32_t>(std::lround(coverage * 255.0f));
  return alpha ? (alpha << 24) | kRingColor : 0;
}

// Distance from (x, y) to the nearest pixel whose body flag is `body`, within the reach;
// pixels outside the picture count as not body.
float DistanceTo(const std::vector<uint8_t>& is_body, int width, int height, int x, int y, bool body) {
  float nearest = kRingReach + 1.0f;
  for (int dy = -kRingReach; dy <= kRingReach; ++dy) {
    for (int dx = -kRingReach; dx <= kRingReach; ++dx) {
      const int px = x + dx, py = y + dy;
      const bool inside = px >= 0 && py >= 0 && px < width && py < height;
      const bool found = inside ? (is_body[static_cast<size_t>(py) * width + px] != 0) == body : !body;
      if (found) nearest = std::min(nearest, std::sqrt(static_cast<float>(dx * dx + dy * dy)));
    }
  }
  return nearest;
}

// The ring for a picture, in the picture's own pixels: outside its body; a picture whose
// body fills it to the edges gets the band just inside instead.
GdipImage RingFor(GpImage* picture) {
  const SIZE size = ImageSize(picture);
  const int width = size.cx, height = size.cy;
  if (width <= 0 || height <= 0) return GdipImage();
  std::vector<uint8_t> is_body(static_cast<size_t>(width) * height);
  {
    const LockedPixels pixels(picture, {0, 0, width, height}, Gdiplus::ImageLockModeRead);
    if (!pixels.locked()) return GdipImage();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        is_body[static_cast<size_t>(y) * width + x] = (pixels.Row(y)[x] >> 24) >= kOpaque;
  }
  GdipImage ring = NewTransparentBitmap(width, height);
  if (!ring) return ring;
  const LockedPixels out(ring.get(), {0, 0, width, height}, Gdiplus::ImageLockModeWrite);
  if (!out.locked()) return GdipImage();
  bool any = false;
  for (int pass = 0; pass < 2 && !any; ++pass) {
    const bool inside = pass == 1;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        uint32_t pixel = 0;
        if ((is_body[static_cast<size_t>(y) * width + x] != 0) == inside)
          pixel = RingPixel(DistanceTo(is_body, width, height, x, y, !inside));
        out.Row(y)[x] = pixel;
        any = any || pixel;
      }
    }
  }
  return ring;
}

int DrawStateOf(HWND button) { return GetSkinNumber(button, Halcot_DrawState); }

// BM_SETSTATE from the Button class itself while the mouse button is down belongs to a
// click, whose pictures LayeredButtonProc already shows; any other comes from a key.
int StateAfterKey(HWND button, WPARAM pushed) {
  const int state = DrawStateOf(button);
  if (pushed) {
    if (GetKeyState(VK_LBUTTON) < 0 || state == kStateDisabled || state == kStatePressed) return state;
    SetSkinProperty(button, kKeyPressed, state + 1);
    return kStatePressed;
  }
  const INT_PTR before = GetSkinProperty(button, kKeyPressed);
  if (!before) return state;
  RemovePropA(button, kKeyPressed);
  return state == kStatePressed ? static_cast<int>(before - 1) : state;
}

}  // namespace

// Asked of the top-level window, which holds the state for all its controls.
bool FocusCuesShown(HWND control) {
  HWND window = GetAncestor(control, GA_ROOT);
  return (SendMessageW(window ? window : control, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) == 0;
}

bool ShowsFocusRing(HWND button) {
  return GetFocus() == button && IsWindowEnabled(button) && FocusCuesShown(button);
}

void DrawFocusRing(GpGraphics* graphics, GpImage* picture, int mode, int x, int y, int w, int h) {
  GdipImage ring = RingFor(picture);
  if (ring) ImagePlacement(graphics, ring.get(), mode, x, y, w, h);
}

bool ShowsCaret(HWND edit) {
  return GetSkinProperty(edit, kEditUsed) != 0 || FocusCuesShown(edit);
}

void NoteEditUse(HWND edit, bool used) {
  if (used) {
    SetSkinProperty(edit, kEditUsed, 1);
  } else {
    RemovePropA(edit, kEditUsed);
  }
}

LRESULT ButtonFocusMessage(HWND button, UINT message, WPARAM wparam, LPARAM lparam) {
  bool changed = false;
  if (message == BM_SETSTATE) {
    const int state = StateAfterKey(button, wparam);
    changed = state != DrawStateOf(button);
    SetSkinProperty(button, Halcot_DrawState, state);
  }
  if (message == WM_KILLFOCUS && GetSkinProperty(button, kKeyPressed)) {
    // Let go without a click (the Button class sends BM_SETSTATE too; this is for Enter).
    SetSkinProperty(button, Halcot_DrawState, StateAfterKey(button, FALSE));
    changed = true;
  }
  const LRESULT result = CallChildWndProc(button, message, wparam, lparam);
  if (!IsWindow(button)) return result;
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      changed = changed || FocusCuesShown(button);
      break;
    case WM_UPDATEUISTATE:
      changed = GetFocus() == button;
      break;
    default:
      break;
  }
  if (changed) RecomposeChild(GetParent(button), button);
  return result;
}

}  // namespace lumora
