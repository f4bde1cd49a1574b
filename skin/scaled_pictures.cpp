/*
 * Keeps stretched pictures in one static list, searched from the front by window, source picture
 * and size. The list owns the copies, so callers hold borrowed pointers that go stale once a later
 * keep for the same window, or a forget, erases the entry.
 */
#include "skin/scaled_pictures.h"

#include <utility>
#include <vector>

#include "skin/skin_helpers.h"

namespace lumora {
namespace {

struct ScaledCopy {
  HWND window;  // 0: for every window
  GpImage* from;
  SIZE size;
  GdipImage scaled;
};

std::vector<ScaledCopy>& ScaledCopies() {
  static std::vector<ScaledCopy> copies;
  return copies;
}

}  // namespace

GpImage* KeptScaledPicture(GpImage* picture, SIZE size, HWND window) {
  for (const ScaledCopy& copy : ScaledCopies()) {
    if (copy.window == window && copy.from == picture && copy.size.cx == size.cx &&
        copy.size.cy == size.cy) {
      return copy.scaled.get();
    }
  }
  return nullptr;
}

GpImage* KeepScaledPicture(GpImage* picture, GdipImage scaled, HWND window) {
  if (!scaled) return nullptr;
  auto& copies = ScaledCopies();
  if (window) {
    for (auto it = copies.begin(); it != copies.end();) {
      // Copies kept for window 0 are passed over here; they stay until their picture is forgotten.
      const bool dropped = it->window && (it->window == window || !IsWindow(it->window));
      it = dropped ? copies.erase(it) : it + 1;
    }
  }
  // The key is the size the copy really has, not one the caller asked for.
  const SIZE size = ImageSize(scaled.get());
  copies.push_back({window, picture, size, std::move(scaled)});
  return copies.back().scaled.get();
}

void ForgetScaledPictures(GpImage* picture) {
  auto& copies = ScaledCopies();
  for (auto it = copies.begin(); it != copies.end();) {
    it = (!picture || it->from == picture) ? copies.erase(it) : it + 1;
  }
}

}  // namespace lumora
