// A control in layered mode runs its layered procedure in front of the procedure kept in
// PngControl_ChildWndProc.
#pragma once
#include <windows.h>

#include "skin/skin_properties.h"

namespace lumora {

// Puts `procedure` in front of the control's current one, which is kept in
// PngControl_ChildWndProc; does nothing when the control already carries that property.
inline void InstallChildWndProc(HWND control, WNDPROC procedure) {
  if (HasSkinProperty(control, PngControl_ChildWndProc)) return;
  const LONG_PTR previous =
      SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
  SetSkinProperty(control, PngControl_ChildWndProc, previous);
}

inline LRESULT CallChildWndProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
  const auto previous =
      reinterpret_cast<WNDPROC>(GetSkinProperty(control, PngControl_ChildWndProc));
  if (!previous) return DefWindowProcW(control, message, wparam, lparam);
  return CallWindowProcW(previous, control, message, wparam, lparam);
}

}  // namespace lumora
