// PngControlBase: what every skinned control shares. An instance holds only the window
// it is bound to; the skin state lives in that window's properties (skin_properties.h).
// The operations are virtual, in this order; derived controls append theirs after them.
#pragma once
#include <windows.h>
#include <memory>
#include <optional>

#include "runtime/values/text.h"

namespace lumora {

class PngControlBase {
 public:
  PngControlBase() = default;
  // Destroying an instance neither unhooks nor unskins its window.
  virtual ~PngControlBase() = default;
  // A new instance bound to the same window.
  virtual std::unique_ptr<PngControlBase> Copy() const;

  // Binds and prepares a control: hooks its parent once (unless the parent carries a
  // kind), lets siblings show through. False for a handle that is not a window, the
  // previous binding kept.
  virtual bool Attach(HWND window);
  virtual HWND GetHandle() const { return window_; }
  virtual void SetProperty(const char* name, INT_PTR value);
  virtual INT_PTR GetProperty(const char* name) const;  // 0 when absent
  virtual LRESULT SendMsg(UINT message, WPARAM wparam, LPARAM lparam);
  // Registers the control with the one shared tooltip window, or updates its text.
  virtual void SetToolTip(const Text& text, bool near_pointer = true);
  // Moves and/or sizes the control; values not given keep the current ones.
  virtual void SetBounds(std::optional<int> left, std::optional<int> top,
                         std::optional<int> width, std::optional<int> height,
                         bool no_redraw = false);
  virtual HWND GetHwnd() const { return window_; }
  virtual bool IsValid() const;
  virtual void Redraw();  // the whole control, without erasing
  virtual LRESULT SendMsgResult(UINT message, WPARAM wparam, LPARAM lparam);

 protected:
  PngControlBase(const PngControlBase&) = default;
  PngControlBase& operator=(const PngControlBase&) = default;

  HWND window_ = nullptr;
};

// The tooltip window serving every skinned control; 0 until the first SetToolTip.
extern HWND ToolTipWindow;

// Installed on the parent of skinned controls by Attach. Answers the control-colour
// messages of skinned controls (transparent text, edit boxes in their text colour),
// invalidates an edit box whose text or scroll position changed, hands a wheel turned
// over a skinned edit box to that box, and passes everything else to the parent's
// previous procedure.
LRESULT CALLBACK ParentWndProc(HWND parent, UINT message, WPARAM wparam, LPARAM lparam);

// The image button's painter for custom-draw notifications its parent receives
// (WM_NOTIFY, NM_CUSTOMDRAW from a kind-3 control); set by the button code.
using ButtonCustomDrawPainter = void (*)(HWND button);
void SetButtonCustomDrawPainter(ButtonCustomDrawPainter painter);

}  // namespace lumora
