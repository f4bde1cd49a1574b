// PngButton: an ordinary push button shown as one of four pictures (normal, hover,
// pressed, disabled) over whatever lies behind it. Direct mode: ButtonProc keeps the
// visual state in Halcot_DrawState and paints the button on its own window. Layered mode
// (after PngWindow::Refresh): LayeredButtonProc keeps the state and recomposes the parent.
#pragma once
#include <windows.h>
#include <memory>
#include <optional>

#include "runtime/values/byte_set.h"
#include "runtime/values/text.h"
#include "skin/control_base.h"
#include "skin/gdiplus_api.h"

namespace lumora {

// Values of Halcot_DrawState.
enum ButtonDrawState : int { kStateNormal = 0, kStateHover = 1, kStatePressed = 2, kStateDisabled = 3 };

class PngButton : public PngControlBase {
 public:
  PngButton() = default;
  std::unique_ptr<PngControlBase> Copy() const override;

  // A visible child "Button" at (x, y) in the parent's client area, attached without a
  // picture; 0 when the window cannot be created.
  virtual HWND CreateButton(HWND parent, int x, int y, int width, int height,
                            std::optional<Text> caption = std::nullopt);
  // Binds the button and hooks ButtonProc (once); keeps an earlier state and pictures.
  virtual void AttachButton(HWND button, std::optional<GpImage*> normal = std::nullopt);
  // Each picture given replaces the stored one (never disposed); the others stay.
  virtual void SetImageObjects(std::optional<GpImage*> normal,
                               std::optional<GpImage*> hover = std::nullopt,
                               std::optional<GpImage*> pressed = std::nullopt,
                               std::optional<GpImage*> disabled = std::nullopt);
  // As SetImageObjects, each given picture decoded first (0 when it cannot be).
  virtual void SetImages(std::optional<ByteSpan> normal,
                         std::optional<ByteSpan> hover = std::nullopt,
                         std::optional<ByteSpan> pressed = std::nullopt,
                         std::optional<ByteSpan> disabled = std::nullopt);
  // 1 stretch, 2 fit and centre, anything else natural size. Nothing is repainted.
  virtual void SetBackType(int mode);

 protected:
  PngButton(const PngButton&) = default;
};

// PngButton::SetImages for a button bound earlier, without binding it again: for pictures
// a first frame does not show (hover, pressed), decoded once the window is up.
void SetButtonImages(HWND button, std::optional<ByteSpan> normal,
                     std::optional<ByteSpan> hover = std::nullopt,
                     std::optional<ByteSpan> pressed = std::nullopt,
                     std::optional<ByteSpan> disabled = std::nullopt);

// Stores a new state and paints; an equal state is painted again only when forced.
void SetDrawState(HWND button, int state, bool force = false);
// Keeps a snapshot of what `dc` shows under the button (PngControl_CacheBitmap).
void CacheButtonBackground(HWND button, HDC dc);
// Draws the snapshot and the state's picture off-screen and copies them to `dc` (the
// button's whole-window DC when null). Paints nothing before the first snapshot.
void PaintButton(HWND button, HDC dc = nullptr);

LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK LayeredButtonProc(HWND button, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace lumora
