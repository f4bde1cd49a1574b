// Every piece of skin state lives in a named property on the window it belongs to, so
// that window procedures, which receive only a window handle, find all they need there.
// Values are HANDLE-sized: image and procedure pointers survive a 64-bit build.
#pragma once
#include <windows.h>
#include <cstdint>

#include "skin/gdiplus_api.h"

namespace lumora {

// The stored spellings, "Order" for the border and "IsFoucs" included.
constexpr char PngControl_Type[] = "PngControl_Type";
constexpr char PngControl_WndProc[] = "PngControl_WndProc";
constexpr char PngControl_ChildWndProc[] = "PngControl_ChildWndProc";
constexpr char PngControl_BackType[] = "PngControl_BackType";
constexpr char PngControl_BackImage[] = "PngControl_BackImage";
constexpr char PngControl_BackColor[] = "PngControl_BackColor";
constexpr char PngControl_BackAlpha[] = "PngControl_BackAlpha";
constexpr char PngControl_OrderColor[] = "PngControl_OrderColor";
constexpr char PngControl_OrderAlpha[] = "PngControl_OrderAlpha";
constexpr char PngControl_TextColor[] = "PngControl_TextColor";
constexpr char PngControl_CacheBitmap[] = "PngControl_CacheBitmap";
constexpr char PngControl_NormalImage[] = "PngControl_NormalImage";
constexpr char PngControl_OverlImage[] = "PngControl_OverlImage";
constexpr char PngControl_DownImage[] = "PngControl_DownImage";
constexpr char PngControl_DisableImage[] = "PngControl_DisableImage";
constexpr char PngControl_IsFoucs[] = "PngControl_IsFoucs";
constexpr char PngControl_Time[] = "PngControl_Time";
constexpr char Halcot_DrawState[] = "Halcot_DrawState";
constexpr char Halcot_ToolTips[] = "Halcot_ToolTips";

// Kinds stored in PngControl_Type (0, the property absent: not skinned).
enum ControlKind : int {
  kNotSkinned = 0,
  kLayeredEditParent = 1,  // a parent whose edit boxes paint in layered mode at once
  kPicture = 2,            // drawn as its PngControl_BackImage only
  kImageButton = 3,
  kEditBox = 4,
};

// Colour value meaning "none" for a background or a border.
constexpr int32_t kNoColor = -1;

// Counts the skin properties written so far. Under Wine each property read is a call to
// the window server: a walk over a window's children that found nothing to change need
// not read them again until some property was written.
inline uint64_t SkinPropertyWrites = 0;

inline void SetSkinProperty(HWND window, const char* name, INT_PTR value) {
  ++SkinPropertyWrites;
  SetPropA(window, name, reinterpret_cast<HANDLE>(value));
}
inline INT_PTR GetSkinProperty(HWND window, const char* name) {
  return reinterpret_cast<INT_PTR>(GetPropA(window, name));
}
inline bool HasSkinProperty(HWND window, const char* name) {
  return GetPropA(window, name) != nullptr;
}
// Numbers (kinds, colours, alphas, states) are 32-bit: -1 reads back as -1.
inline int32_t GetSkinNumber(HWND window, const char* name) {
  return static_cast<int32_t>(GetSkinProperty(window, name));
}
inline GpImage* GetSkinImage(HWND window, const char* name) {
  return reinterpret_cast<GpImage*>(GetPropA(window, name));
}
inline void SetSkinImage(HWND window, const char* name, GpImage* image) {
  SetPropA(window, name, reinterpret_cast<HANDLE>(image));
}
inline int ControlKindOf(HWND window) { return GetSkinNumber(window, PngControl_Type); }

}  // namespace lumora
