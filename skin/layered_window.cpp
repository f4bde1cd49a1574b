#include "skin/layered_window.h"

#include "runtime/frame/screen_dpi.h"
#include "skin/back_image_preparation.h"
#include "skin/child_proc.h"
#include "skin/child_recomposition.h"
#include "skin/composition.h"
#include "skin/edit_box.h"
#include "skin/focus_cues.h"
#include "skin/image_button.h"
#include "skin/picture_scale.h"
#include "skin/skin_helpers.h"
#include "skin/skin_properties.h"

namespace lumora {

std::unique_ptr<PngWindow> PngWindow::Copy() const {
  return std::unique_ptr<PngWindow>(new PngWindow(*this));
}

int PngWindow::AttachWindow(HWND window) {
  if (!IsWindow(window)) return 0;
  window_ = window;
  SetWindowLongPtrW(window, GWL_EXSTYLE, WS_EX_LAYERED);
  // A layered window shows no system caret; the painted one follows it.
  CreateCaret(window, nullptr, 1, kCaretHeight);
  if (HasSkinProperty(window, PngControl_Time)) return 1;
  SetTimer(window, kCaretTimerId, kCaretTimerPeriod, CaretTimerProc);
  SetSkinProperty(window, PngControl_Time, static_cast<INT_PTR>(kCaretTimerId));
  return 1;
}

int PngWindow::SetBackImage(GpImage* image) {
  if (!IsWindow(window_) || !image) return 0;
  SetSkinImage(window_, PngControl_BackImage, image);
  // A hidden window shows no frame: the Refresh before it is shown composes its first.
  if (IsWindowVisible(window_)) ComposeWindow(window_);
  return 1;
}

int PngWindow::LoadBackImage(ByteSpan bytes) {
  if (!IsWindow(window_)) return 0;
  // On a scaled screen the picture painted for it stands for the picture itself.
  const ByteSpan shown = PictureBytesForDpi(bytes, WindowDpi(window_));
  RECT rect = {};
  GetWindowRect(window_, &rect);
  GdipImage scaled, frame;
  GpImage* prepared =
      TakePreparedBackImage(shown, {rect.right - rect.left, rect.bottom - rect.top}, &scaled, &frame);
  if (prepared && scaled) AdoptScaledBackground(window_, prepared, std::move(scaled), std::move(frame));
  return SetBackImage(prepared ? prepared : LoadImageFromBytes(shown));
}

namespace {

// Hands every skinned child of the window to its layered procedure; true when one was
// new to them (it joins the picture: a whole composition is due).
bool HandChildrenToLayeredProcs(HWND window) {
  bool joined = false;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const int kind = ControlKindOf(child);
    if (kind == kNotSkinned) continue;
    if (HasSkinProperty(child, PngControl_WndProc)) {
      // Unhooks the direct-mode procedure (ButtonProc, EditFrameProc).
      SetWindowLongPtrW(child, GWLP_WNDPROC, GetSkinProperty(child, PngControl_WndProc));
      RemovePropA(child, PngControl_WndProc);
      joined = true;
    }
    if (HasSkinProperty(child, PngControl_ChildWndProc)) continue;
    if (kind == kImageButton) InstallChildWndProc(child, LayeredButtonProc);
    if (kind == kEditBox) InstallChildWndProc(child, LayeredEditProc);
    joined = true;
  }
  return joined;
}

}  // namespace

void PngWindow::Refresh() {
  if (!IsWindow(window_)) return;
  HandChildrenToLayeredProcs(window_);
  children_handed_at_ = SkinPropertyWrites;
  ComposeWindow(window_);
}

void PngWindow::RefreshChild(HWND child) {
  if (!IsWindow(window_)) return;
  // A child skinned since the last walk has written its properties; none written: none new.
  const bool joined = children_handed_at_ != SkinPropertyWrites && HandChildrenToLayeredProcs(window_);
  children_handed_at_ = SkinPropertyWrites;
  if (joined || !IsWindow(child) || GetParent(child) != window_) {
    ComposeWindow(window_);
    return;
  }
  RecomposeChild(window_, child);  // itself composes whole when the kept frame is another's
}

void PngWindow::SetBounds(std::optional<int> x, std::optional<int> y, std::optional<int> width,
                          std::optional<int> height, bool no_redraw) {
  RECT rect = {};
  GetWindowRect(window_, &rect);
  UINT flags = SWP_NOZORDER;
  if (no_redraw) flags |= SWP_NOREDRAW;
  if (!x && !y) flags |= SWP_NOMOVE;
  if (!width && !height) flags |= SWP_NOSIZE;
  SetWindowPos(window_, nullptr, x.value_or(rect.left), y.value_or(rect.top),
               width.value_or(rect.right - rect.left), height.value_or(rect.bottom - rect.top),
               flags);
}

int PngWindow::IsValid() const { return IsWindow(window_) ? 1 : 0; }

LRESULT PngWindow::SendMsgResult(UINT message, WPARAM wparam, LPARAM lparam) {
  return SendMessageW(window_, message, wparam, lparam);
}

void CALLBACK CaretTimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
  if (id != kCaretTimerId) return;
  if (window != FocusWindow || !FocusEdit || !LastFrame || !ShowsCaret(FocusEdit)) return;
  CaretVisible = 1 - (CaretVisible & 1);
  PresentLayered(FocusWindow, LastFrame.get(), CaretVisible);
}

}  // namespace lumora
