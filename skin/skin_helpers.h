// Routines every skinned control shares: procedure hooking, style bits, invalidation,
// colours, image placement, window text and pictures.
#pragma once
#include <windows.h>
#include <cstdint>
#include <memory>

#include "runtime/values/byte_set.h"
#include "runtime/values/text.h"
#include "skin/gdiplus_api.h"

namespace lumora {

// Installs `procedure` unless the window already carries PngControl_WndProc; the
// procedure it replaces goes into that property. Does nothing the second time.
void HookWindowProc(HWND window, WNDPROC procedure);
// The procedure kept in PngControl_WndProc, called with the message.
LRESULT CallPreviousProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// style = (style & ~remove) | add. False, and nothing done, when that changes nothing;
// with extra SetWindowPos flags the frame is told (no move, size, z-order, activation).
bool ChangeStyle(HWND window, LONG_PTR remove = 0, LONG_PTR add = 0, UINT extra_flags = 0);
bool ChangeExStyle(HWND window, LONG_PTR remove = 0, LONG_PTR add = 0, UINT extra_flags = 0);

// The control's rectangle in its parent, then the whole control; no erasing.
void InvalidateControlArea(HWND control);

// The window's size, from its window rectangle.
SIZE WindowSize(HWND window);
// A picture's width and height in pixels.
SIZE ImageSize(GpImage* image);

// COLORREF 0x00BBGGRR with an alpha -> GDI+ 0xAARRGGBB.
inline ARGB ToArgb(uint32_t colorref, uint32_t alpha) {
  return (alpha << 24) | ((colorref & 0xFF) << 16) | (colorref & 0xFF00) |
         ((colorref >> 16) & 0xFF);
}

struct FitSize {
  int width;
  int height;
};
// Shrinks (never enlarges) an image size to fit a box, keeping its proportions.
FitSize FitInside(int image_width, int image_height, int box_width, int box_height);

// Placement modes stored in PngControl_BackType.
enum PlacementMode : int { kNaturalSize = 0, kStretch = 1, kFitCentre = 2 };
// Draws `image` into the box: 1 stretched, 2 fitted and centred, anything else at its
// natural size from the top-left corner, cut to the box.
void ImagePlacement(GpGraphics* graphics, GpImage* image, int mode, int x, int y, int width,
                    int height);

// The window's text; the empty text when it has none.
Text ReadWindowText(HWND window);

// Decodes an encoded picture (PNG); 0 when GDI+ cannot. The memory the picture is read
// from lives as long as the picture: until ReleaseLoadedImage or the module's stop.
GpImage* LoadImageFromBytes(ByteSpan bytes);
// LoadImageFromBytes, or the picture it made of these very bytes before.
GpImage* LoadImageOnce(ByteSpan bytes);
// The bytes a kept picture was decoded from; empty for any other image.
ByteSpan SourceBytesOf(GpImage* image);
// A picture decoded on any thread, with the memory it reads from, not kept yet: only the
// GUI thread keeps pictures (KeepPicture), as LoadImageFromBytes does.
struct DecodedPicture;
struct DiscardPicture {
  void operator()(DecodedPicture* decoded) const;
};
using DecodedPicturePtr = std::unique_ptr<DecodedPicture, DiscardPicture>;
// 0 when GDI+ cannot decode the bytes.
DecodedPicturePtr DecodePicture(ByteSpan bytes);
GpImage* PictureOf(const DecodedPicture& decoded);
// Keeps the picture as LoadImageFromBytes keeps its own; 0 for none.
GpImage* KeepPicture(DecodedPicturePtr decoded);

// Disposes a picture made by LoadImageFromBytes, with its memory. Nothing else may use
// it afterwards; other images are left alone.
void ReleaseLoadedImage(GpImage* image);
// Disposes every picture LoadImageFromBytes made (at exit, before GDI+ stops).
void ReleaseLoadedImages();

// The picture a button shows in a Halcot_DrawState state (1 hover, 2 pressed,
// 3 disabled), falling back to its normal picture; 0 when it has none.
GpImage* GetStateImage(HWND button, int state);

}  // namespace lumora
