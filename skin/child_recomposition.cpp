#include "skin/child_recomposition.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "skin/composition.h"
#include "skin/locked_pixels.h"
#include "skin/presentation.h"
#include "skin/skin_handles.h"
#include "skin/skin_helpers.h"

namespace lumora {
namespace {

// The pixels of LastFrame beneath one child, where it reaches. They stay right while
// LastFrame is changed by nothing but this child: its number in the presentation (which
// any other composition of it moves on) is the one noted after the child was last drawn.
struct Beneath {
  HWND window = nullptr;
  HWND child = nullptr;
  RECT area = {};
  uint64_t kept_frame = 0;
  std::vector<uint32_t> pixels;
};

Beneath& Kept() {
  static Beneath beneath;
  return beneath;
}

// Copies the area's pixels out of the frame (`into_frame` false) or back into it.
bool CopyArea(GpImage* frame, const RECT& area, std::vector<uint32_t>& pixels, bool into_frame) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  pixels.resize(static_cast<size_t>(width) * height);
  const LockedPixels locked(frame, area,
                            into_frame ? Gdiplus::ImageLockModeWrite : Gdiplus::ImageLockModeRead);
  if (!locked.locked()) return false;
  const size_t row_bytes = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    uint32_t* kept = pixels.data() + static_cast<size_t>(y) * width;
    if (into_frame) {
      memcpy(locked.Row(y), kept, row_bytes);
    } else {
      memcpy(kept, locked.Row(y), row_bytes);
    }
  }
  return true;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

void RecomposeChild(HWND window, HWND child) {
  const SIZE size = WindowSize(window);
  const SIZE kept_size = LastFrame ? ImageSize(LastFrame.get()) : SIZE{0, 0};
  RECT area = ChildReach(window, child);
  const RECT whole = {0, 0, size.cx, size.cy};
  if (window != KeptWindow || kept_size.cx != size.cx || kept_size.cy != size.cy ||
      !IntersectRect(&area, &area, &whole)) {
    ComposeWindow(window);
    return;
  }
  Beneath& beneath = Kept();
  const bool still_beneath = beneath.window == window && beneath.child == child &&
                             SameRect(beneath.area, area) &&
                             beneath.kept_frame == KeptFrameNumber() &&
                             CopyArea(LastFrame.get(), area, beneath.pixels, true);
  if (!still_beneath) {
    ComposeArea(window, LastFrame.get(), area, kBeneathSplit, child);
    beneath.window = window;
    beneath.child = child;
    beneath.area = area;
    if (!CopyArea(LastFrame.get(), area, beneath.pixels, false)) beneath.window = nullptr;
  }
  ComposeArea(window, LastFrame.get(), area, kSplitAndAbove, child);
  PresentChangedArea(window, LastFrame.get(), area);
  beneath.kept_frame = KeptFrameNumber();
}

void ForgetKeptBeneath() {
  Beneath& beneath = Kept();
  beneath = Beneath();
  beneath.pixels.shrink_to_fit();
}

}  // namespace lumora
