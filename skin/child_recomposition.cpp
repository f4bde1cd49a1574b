#include "skin/child_recomposition.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "skin/composition.h"
#include "skin/locked_pixels.h"
#include "skin/presentation.h"
#include "skin/skin_handles.h"
#include "skin/skin_helpers.h"
#include "skin/skin_properties.h"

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
  // An edit box's body (fill, picture, border) is kept with what lies beneath it, as it
  // was drawn from these properties: only its text is drawn again.
  std::vector<int32_t> body;
  std::vector<uint32_t> pixels;
};

// What an edit box's body is drawn from; empty for any other child, kept whole.
std::vector<int32_t> BodyOf(HWND child) {
  if (ControlKindOf(child) != kEditBox) return {};
  const auto picture = reinterpret_cast<intptr_t>(GetSkinImage(child, PngControl_BackImage));
  return {GetSkinNumber(child, PngControl_BackColor), GetSkinNumber(child, PngControl_BackAlpha),
          GetSkinNumber(child, PngControl_OrderColor), GetSkinNumber(child, PngControl_OrderAlpha),
          GetSkinNumber(child, PngControl_BackType), static_cast<int32_t>(picture),
          static_cast<int32_t>(static_cast<uint64_t>(picture) >> 32)};
}

// One for each child recomposed so far (a window has a handful).
std::vector<Beneath>& KeptBeneath() {
  static std::vector<Beneath> kept;
  return kept;
}

Beneath& KeptFor(HWND window, HWND child) {
  for (Beneath& beneath : KeptBeneath())
    if (beneath.window == window && beneath.child == child) return beneath;
  KeptBeneath().emplace_back();
  return KeptBeneath().back();
}

bool Overlap(const RECT& a, const RECT& b) {
  RECT common;
  return IntersectRect(&common, &a, &b) != FALSE;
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
  auto& kept = KeptBeneath();
  kept.erase(std::remove_if(kept.begin(), kept.end(), [](const Beneath& b) { return !IsWindow(b.child); }),
             kept.end());
  Beneath& beneath = KeptFor(window, child);
  std::vector<int32_t> body = BodyOf(child);
  const bool text_apart = !body.empty();
  const bool still_beneath = beneath.window == window && beneath.child == child &&
                             SameRect(beneath.area, area) && beneath.body == body &&
                             beneath.kept_frame == KeptFrameNumber() &&
                             CopyArea(LastFrame.get(), area, beneath.pixels, true);
  if (!still_beneath) {
    ComposeArea(window, LastFrame.get(), area, text_apart ? kBeneathSplitText : kBeneathSplit, child);
    beneath.window = window;
    beneath.child = child;
    beneath.area = area;
    beneath.body = std::move(body);
    if (!CopyArea(LastFrame.get(), area, beneath.pixels, false)) beneath.window = nullptr;
  }
  ComposeArea(window, LastFrame.get(), area, text_apart ? kSplitTextAndAbove : kSplitAndAbove, child);
  const uint64_t before = KeptFrameNumber();
  PresentChangedArea(window, LastFrame.get(), area);
  // The frame changed only in this area: what lies beneath another child elsewhere stays.
  for (Beneath& other : kept) {
    if (&other == &beneath || (other.kept_frame == before && !Overlap(other.area, area)))
      other.kept_frame = KeptFrameNumber();
  }
}

void ForgetKeptBeneath() {
  KeptBeneath().clear();
  KeptBeneath().shrink_to_fit();
}

}  // namespace lumora
