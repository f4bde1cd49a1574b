// PngEditBox: an ordinary edit control painted by the skin layer with a background colour
// (with alpha), an optional picture, a one-pixel border (with alpha) and a text colour.
// Direct mode, on an ordinary parent: EditFrameProc paints the frame and background with
// GDI and the control draws its text over them. Layered mode, on a layered parent: the
// control is drawn only inside the parent's composed frame, and LayeredEditProc recomposes
// the parent after input and tracks the focus for the painted caret.
#pragma once
#include <windows.h>
#include <cstdint>
#include <memory>
#include <optional>

#include "runtime/values/byte_set.h"
#include "runtime/values/text.h"
#include "skin/control_base.h"
#include "skin/gdiplus_api.h"

namespace lumora {

// Defaults written by AttachEdit.
constexpr int32_t kDefaultEditBackColor = 0xFFFFFF;
constexpr int32_t kDefaultEditBorderColor = 0x7B8084;

class PngEditBox : public PngControlBase {
 public:
  PngEditBox() = default;
  std::unique_ptr<PngControlBase> Copy() const override;

  // Binds and skins the edit box with the defaults; nothing happens for a non-window.
  // Under a parent of kind 1 it goes straight to layered mode.
  virtual void AttachEdit(HWND edit);
  // Colour or kNoColor (-1: no fill / no border); an alpha outside 0..255 is clamped, an
  // omitted alpha keeps the stored one. None of these recomposes a layered parent.
  virtual void SetBackColor(int32_t color, std::optional<int> alpha = std::nullopt);
  virtual void SetBorderColor(int32_t color, std::optional<int> alpha = std::nullopt);
  virtual void SetTextColor(int32_t color);
  virtual void SetBackImage(GpImage* image);
  // Decodes the picture (0 when it cannot be) and stores it through SetBackImage.
  virtual void LoadBackImage(ByteSpan bytes);
  // 1 stretch, 2 fit and centre, anything else natural size.
  virtual void SetBackType(int mode);
  virtual Text GetText() const;

 protected:
  PngEditBox(const PngEditBox&) = default;
};

// Direct mode: paints the frame area (WM_NCPAINT) and the cached background
// (WM_ERASEBKGND) itself, passes everything else on.
LRESULT CALLBACK EditFrameProc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam);
// Layered mode: passes every message on first, then recomposes the parent after input
// and focus changes; keeps FocusWindow/FocusEdit/CaretVisible for the painted caret.
LRESULT CALLBACK LayeredEditProc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam);

// Fills, pictures and frames the whole window area and caches its client part as the
// background the control's text is drawn over.
void PaintEditFrame(HWND edit);
// Copies the cached background into `dc` and invalidates the control without erasing.
void PaintEditBackground(HWND edit, HDC dc);

}  // namespace lumora
