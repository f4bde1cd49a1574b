// PngControl_CacheBitmap: the GDI bitmap holding what lies under a control (an edit box's
// painted background, a button's snapshot). The control owns it: storing a new one
// deletes the one before, and the control's destruction deletes the last.
#pragma once
#include <windows.h>

#include "skin/skin_properties.h"

namespace lumora {

inline HBITMAP CacheBitmapOf(HWND control) {
  return reinterpret_cast<HBITMAP>(GetPropA(control, PngControl_CacheBitmap));
}

inline void StoreCacheBitmap(HWND control, HBITMAP bitmap) {
  if (HBITMAP previous = CacheBitmapOf(control)) DeleteObject(previous);
  SetPropA(control, PngControl_CacheBitmap, bitmap);
}

// For WM_NCDESTROY: Windows drops the property with the window, not the bitmap in it.
inline void ReleaseCacheBitmap(HWND control) {
  if (HBITMAP previous = CacheBitmapOf(control)) DeleteObject(previous);
  RemovePropA(control, PngControl_CacheBitmap);
}

}  // namespace lumora
