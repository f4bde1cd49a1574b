/*
 * Gives the skinned controls their common ground over Win32 and GDI+. Hooking swaps a window's
 * procedure and parks the old one in a window property, from which CallPreviousProc fetches it for
 * each message passed on. Style changes go through one routine that writes only on a real
 * difference, and picture placement works out a rectangle and lets GDI+ draw it.
 */
#include "skin/skin_helpers.h"

#include <vector>

#include "skin/skin_properties.h"
#include "runtime/values/wide_text.h"

namespace lumora {

SIZE WindowSize(HWND window) {
  // Starts zeroed, so a window that is gone gives 0 x 0.
  RECT rect = {};
  GetWindowRect(window, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

SIZE ImageSize(GpImage* image) {
  UINT width = 0, height = 0;
  GDIP(GdipGetImageWidth)(image, &width);
  GDIP(GdipGetImageHeight)(image, &height);
  return {static_cast<LONG>(width), static_cast<LONG>(height)};
}

void HookWindowProc(HWND window, WNDPROC procedure) {
  // Hooking twice would store `procedure` as its own predecessor, and CallPreviousProc would then
  // call it without end.
  if (HasSkinProperty(window, PngControl_WndProc)) return;
  const LONG_PTR previous =
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
  SetSkinProperty(window, PngControl_WndProc, previous);
}

LRESULT CallPreviousProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const auto previous = reinterpret_cast<WNDPROC>(GetSkinProperty(window, PngControl_WndProc));
  // Without a kept procedure (hooked by someone else) the default handling still answers.
  if (!previous) return DefWindowProcW(window, message, wparam, lparam);
  return CallWindowProcW(previous, window, message, wparam, lparam);
}

namespace {

bool ChangeLong(HWND window, int index, LONG_PTR remove, LONG_PTR add, UINT extra_flags) {
  const LONG_PTR old_style = GetWindowLongPtrW(window, index);
  // Removal comes first, so a bit named in both masks ends up set.
  const LONG_PTR new_style = (old_style & ~remove) | add;
  if (new_style == old_style) return false;
  SetWindowLongPtrW(window, index, new_style);
  if (extra_flags) {
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | extra_flags);
  }
  return true;
}

}  // namespace

bool ChangeStyle(HWND window, LONG_PTR remove, LONG_PTR add, UINT extra_flags) {
  return ChangeLong(window, GWL_STYLE, remove, add, extra_flags);
}

bool ChangeExStyle(HWND window, LONG_PTR remove, LONG_PTR add, UINT extra_flags) {
  return ChangeLong(window, GWL_EXSTYLE, remove, add, extra_flags);
}

void InvalidateControlArea(HWND control) {
  RECT rect;
  HWND parent = GetParent(control);
  if (parent && GetWindowRect(control, &rect)) {
    // The rectangle is in screen coordinates and InvalidateRect wants the parent's client ones; a
    // RECT is passed as its two corner points.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    InvalidateRect(parent, &rect, FALSE);
  }
  InvalidateRect(control, nullptr, FALSE);
}

// Width is limited first, then the height that results, so the second step can shrink the width
// again. A 400 x 300 picture in a 200 x 100 box becomes 200 x 150, then 133 x 100. Fractions are
// cut off, so a very thin picture can end with a side of 0.
FitSize FitInside(int image_width, int image_height, int box_width, int box_height) {
  int w = image_width;
  int h = image_height;
  if (image_width > box_width) {
    w = box_width;
    h = static_cast<int>(static_cast<double>(image_height) * box_width / image_width);
  }
  if (h > box_height) {
    w = static_cast<int>(static_cast<double>(w) * box_height / h);
    h = box_height;
  }
  return {w, h};
}

void ImagePlacement(GpGraphics* graphics, GpImage* image, int mode, int x, int y, int width,
                    int height) {
  Gdiplus::REAL image_width = 0, image_height = 0;
  GDIP(GdipGetImageDimension)(image, &image_width, &image_height);
  const auto fx = static_cast<Gdiplus::REAL>(x), fy = static_cast<Gdiplus::REAL>(y);
  const auto fw = static_cast<Gdiplus::REAL>(width), fh = static_cast<Gdiplus::REAL>(height);
  if (mode == kStretch) {
    GDIP(GdipDrawImageRect)(graphics, image, fx, fy, fw, fh);
  } else if (mode == kFitCentre) {
    const FitSize fit = FitInside(static_cast<int>(image_width), static_cast<int>(image_height),
                                  width, height);
    const int dx = (width - fit.width) / 2;  // integer division truncates toward zero
    const int dy = (height - fit.height) / 2;
    GDIP(GdipDrawImageRect)(graphics, image, static_cast<Gdiplus::REAL>(x + dx),
                            static_cast<Gdiplus::REAL>(y + dy),
                            static_cast<Gdiplus::REAL>(fit.width),
                            static_cast<Gdiplus::REAL>(fit.height));
  } else if (image_width - fw > 0.0000001f || image_height - fh > 0.0000001f) {
    // Larger than the box in at least one direction: only the source's top-left part, as large as
    // the box, is drawn.
    GDIP(GdipDrawImagePointRect)(graphics, image, fx, fy, 0, 0, fw, fh, Gdiplus::UnitPixel);
  } else {
    // Giving the size in pixels keeps GDI+ from scaling the picture by its own stored resolution.
    GDIP(GdipDrawImageRect)(graphics, image, fx, fy, image_width, image_height);
  }
}

Text ReadWindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return Text();
  // One more than the length, for the terminating null. The length may be an overestimate, so the
  // text is cut at the count really copied.
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, buffer.data(), length + 1);
  return FromWide(buffer.data(), copied > 0 ? static_cast<size_t>(copied) : 0);
}

GpImage* GetStateImage(HWND button, int state) {
  GpImage* image = nullptr;
  switch (state) {
    case 1: image = GetSkinImage(button, PngControl_OverlImage); break;
    case 2: image = GetSkinImage(button, PngControl_DownImage); break;
    case 3: image = GetSkinImage(button, PngControl_DisableImage); break;
    default: break;
  }
  return image ? image : GetSkinImage(button, PngControl_NormalImage);
}

}  // namespace lumora
