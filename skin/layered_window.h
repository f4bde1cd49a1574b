// PngWindow: binds the skin layer to a top-level window and turns it into a layered
// window whose whole look is one per-pixel-alpha picture (ComposeWindow). Owns what
// belongs to the window rather than to a control: the background picture, the caret
// timer, and the switch of the skinned children to their layered procedures (Refresh).
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "runtime/values/byte_set.h"
#include "skin/gdiplus_api.h"

namespace lumora {

// Identifier and period of the caret timer.
constexpr UINT_PTR kCaretTimerId = 64;
constexpr UINT kCaretTimerPeriod = 500;
// Height of the caret made for the window.
constexpr int kCaretHeight = 12;

class PngWindow {
 public:
  PngWindow() = default;
  // Destroying an instance leaves its window layered, timed and skinned.
  virtual ~PngWindow() = default;
  virtual std::unique_ptr<PngWindow> Copy() const;

  // Makes the window layered (no other extended style) with a 1x12 caret and the one
  // caret timer. 1 when bound, 0 (binding kept) for a handle that is not a window.
  virtual int AttachWindow(HWND window);
  // Stores the background (never disposed) and composes at once when the window is
  // visible (a hidden one gets its first frame from Refresh); 0 for image 0 or when the
  // bound window is gone.
  virtual int SetBackImage(GpImage* image);
  // SetBackImage of the decoded bytes; takes what PrepareBackImage made of them.
  virtual int LoadBackImage(ByteSpan bytes);
  // Hands every skinned child to its layered procedure (once) and recomposes.
  virtual void Refresh();
  // Refresh after a change that only `child` shows (its text): when no child was new to
  // the layered procedures, composes again only where the child reaches.
  virtual void RefreshChild(HWND child);
  virtual void SetBounds(std::optional<int> x, std::optional<int> y, std::optional<int> width,
                         std::optional<int> height, bool no_redraw = false);
  virtual HWND GetHwnd() const { return window_; }
  virtual int IsValid() const;
  virtual LRESULT SendMsgResult(UINT message, WPARAM wparam, LPARAM lparam);

 protected:
  PngWindow(const PngWindow&) = default;
  PngWindow& operator=(const PngWindow&) = default;

 private:
  HWND window_ = nullptr;
  // SkinPropertyWrites when the children were last handed to their layered procedures;
  // ~0: not yet. A log line's refresh then skips the walk.
  uint64_t children_handed_at_ = ~uint64_t{0};
};

// Every 500 ms: shows LastFrame again on FocusWindow with the caret line drawn or left
// out, alternately, while a layered edit box of that window has the focus.
void CALLBACK CaretTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

}  // namespace lumora
