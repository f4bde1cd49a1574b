/*
 * Shows a push button as a picture chosen by a state number kept in a window property. In direct
 * mode ButtonProc snapshots the background on WM_PAINT, and each state change then draws snapshot
 * and picture off-screen and copies them to the window. In layered mode LayeredButtonProc only
 * stores the state and has the parent recomposed. Since state, pictures and snapshot are looked up
 * by window handle, the procedures need no PngButton object.
 */
#include "skin/image_button.h"

#include "runtime/frame/screen_dpi.h"
#include "runtime/values/win_handles.h"
#include "skin/cache_bitmap.h"
#include "skin/child_proc.h"
#include "skin/child_recomposition.h"
#include "skin/composition.h"
#include "skin/focus_cues.h"
#include "skin/picture_scale.h"
#include "skin/skin_handles.h"
#include "skin/skin_helpers.h"
#include "skin/skin_properties.h"
#include "runtime/values/wide_text.h"

namespace lumora {

namespace {

int DrawStateOf(HWND button) { return GetSkinNumber(button, Halcot_DrawState); }

// Leave-tracking is armed when the pointer enters, not on every move.
void TrackMouseLeave(HWND button) {
  TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, button, 0};
  TrackMouseEvent(&track);
}

// A function pointer does not carry PaintButton's default argument, so this gives the painter a
// form that takes the button alone and draws to its window DC.
void PaintButtonNow(HWND button) { PaintButton(button); }

// No value leaves the stored picture as it is; a null picture is a value and is passed on.
void StoreImage(HWND button, const char* name, std::optional<GpImage*> image) {
  if (image) SetSkinImage(button, name, *image);
}

std::optional<GpImage*> Decoded(std::optional<ByteSpan> bytes) {
  // Keeps "not given" apart from "given but not decodable": only the first leaves the old picture
  // in StoreImage.
  if (!bytes) return std::nullopt;
  return LoadImageFromBytes(*bytes);
}

}  // namespace

std::unique_ptr<PngControlBase> PngButton::Copy() const {
  return std::unique_ptr<PngControlBase>(new PngButton(*this));
}

HWND PngButton::CreateButton(HWND parent, int x, int y, int width, int height,
                             std::optional<Text> caption) {
  const Text title = caption.value_or(Text());
  // WS_EX_TRANSPARENT has the siblings beneath painted first, so that their pixels are there when
  // the button takes its snapshot.
  HWND button = CreateWindowExW(WS_EX_TRANSPARENT, L"Button", ToWide(title).c_str(),
                                WS_CHILD | WS_VISIBLE, x, y, width, height, parent, nullptr,
                                nullptr, nullptr);
  if (!button) return nullptr;
  AttachButton(button, std::nullopt);
  return button;
}

void PngButton::AttachButton(HWND button, std::optional<GpImage*> normal) {
  if (!Attach(button)) return;
  SetButtonCustomDrawPainter(PaintButtonNow);
  SetProperty(PngControl_Type, kImageButton);
  // A null picture counts as not given here, so binding again cannot wipe a stored one.
  if (normal && *normal) SetSkinImage(button, PngControl_NormalImage, *normal);
  // With BS_OWNERDRAW the Button class leaves the drawing of its face to others.
  ChangeStyle(button, 0, BS_OWNERDRAW);
  HookWindowProc(button, ButtonProc);
  InvalidateControlArea(button);
}

void PngButton::SetImageObjects(std::optional<GpImage*> normal, std::optional<GpImage*> hover,
                                std::optional<GpImage*> pressed,
                                std::optional<GpImage*> disabled) {
  StoreImage(window_, PngControl_NormalImage, normal);
  StoreImage(window_, PngControl_OverlImage, hover);
  StoreImage(window_, PngControl_DownImage, pressed);
  StoreImage(window_, PngControl_DisableImage, disabled);
}

void PngButton::SetImages(std::optional<ByteSpan> normal, std::optional<ByteSpan> hover,
                          std::optional<ByteSpan> pressed, std::optional<ByteSpan> disabled) {
  SetButtonImages(window_, normal, hover, pressed, disabled);
}

void SetButtonImages(HWND button, std::optional<ByteSpan> normal, std::optional<ByteSpan> hover,
                     std::optional<ByteSpan> pressed, std::optional<ByteSpan> disabled) {
  StoreImage(button, PngControl_NormalImage, Decoded(normal));
  StoreImage(button, PngControl_OverlImage, Decoded(hover));
  StoreImage(button, PngControl_DownImage, Decoded(pressed));
  StoreImage(button, PngControl_DisableImage, Decoded(disabled));
}

void PngButton::SetBackType(int mode) { SetProperty(PngControl_BackType, mode); }

void SetDrawState(HWND button, int state, bool force) {
  if (DrawStateOf(button) != state) {
    // Stored before painting, because PaintButton reads the state back from the property.
    SetSkinProperty(button, Halcot_DrawState, state);
    PaintButton(button);
  } else if (force) {
    PaintButton(button);
  }
}

void CacheButtonBackground(HWND button, HDC dc) {
  const SIZE size = WindowSize(button);
  StoreCacheBitmap(button, nullptr);  // the previous snapshot goes first
  MemoryDc memory(CreateCompatibleDC(dc));
  // Made compatible with the window's DC: a fresh memory DC holds a monochrome bitmap, and one
  // compatible with it would lose the colours.
  Bitmap snapshot(CreateCompatibleBitmap(dc, size.cx, size.cy));
  if (memory && snapshot) {
    SelectObjectScope select(memory.get(), snapshot.get());
    BitBlt(memory.get(), 0, 0, size.cx, size.cy, dc, 0, 0, SRCCOPY);
  }
  // The bitmap is out of the memory DC by now, as GDI+ requires of a bitmap it wraps in
  // PaintButton. Ownership passes to the property; if the bitmap could not be made, null is stored
  // and PaintButton draws nothing.
  StoreCacheBitmap(button, snapshot.release());
}

void PaintButton(HWND button, HDC dc) {
  HBITMAP cache = CacheBitmapOf(button);
  if (!cache) return;  // nothing is painted before the first WM_PAINT
  const SIZE size = WindowSize(button);
  // Declared outside the branch so that a DC taken here lives until the final BitBlt.
  std::optional<WindowDc> own_dc;
  if (!dc) {
    own_dc.emplace(button, WindowDc::kWholeWindow);
    dc = own_dc->get();
  }
  MemoryDc memory(CreateCompatibleDC(dc));
  Bitmap canvas(CreateCompatibleBitmap(dc, size.cx, size.cy));
  if (!memory || !canvas) return;
  SelectObjectScope select(memory.get(), canvas.get());
  {
    // The GDI+ objects live in this inner block, so their drawing is finished before the canvas is
    // copied out.
    GpGraphics* created = nullptr;
    GDIP(GdipCreateFromHDC)(memory.get(), &created);
    GdipGraphics graphics(created);
    GpBitmap* wrapped = nullptr;
    GDIP(GdipCreateBitmapFromHBITMAP)(cache, nullptr, &wrapped);
    GdipImage background(wrapped);
    if (graphics && background) {
      // Background first: the picture's transparent pixels then show it. A state without a picture
      // leaves the background alone.
      GDIP(GdipDrawImageRectI)(graphics.get(), background.get(), 0, 0, size.cx, size.cy);
    }
    GpImage* picture = PictureForDpi(GetStateImage(button, DrawStateOf(button)), WindowDpi(button));
    if (graphics && picture) {
      ImagePlacement(graphics.get(), picture, GetSkinNumber(button, PngControl_BackType), 0, 0,
                     size.cx, size.cy);
    }
  }
  // The window changes in this single copy, so the bare background never flashes between two
  // pictures.
  BitBlt(dc, 0, 0, size.cx, size.cy, memory.get(), 0, 0, SRCCOPY);
}

// Where a message is passed on and the button repainted, the previous procedure runs first, so
// that the picture ends up on top of anything the Button class draws.
LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(button, &paint);
      // The snapshot comes before the painting: taken afterwards, it would hold the button's own
      // picture as background.
      CacheButtonBackground(button, dc);
      PaintButton(button, dc);
      EndPaint(button, &paint);
      return 0;
    }
    case WM_NCPAINT:
      return 0;
    case WM_ERASEBKGND:
      // Claims the erasing is done, which leaves the pixels behind the button in place for the
      // snapshot.
      return 1;
    case WM_SETFOCUS:
      // The message ends here, so focus is remembered in this property; BM_SETSTATE reads it to
      // choose the released picture.
      SetSkinProperty(button, PngControl_IsFoucs, 1);
      if (DrawStateOf(button) == kStatePressed) SetDrawState(button, kStateHover, true);
      return 0;
    case WM_KILLFOCUS:
      SetSkinProperty(button, PngControl_IsFoucs, 0);
      // Only hover falls back to normal; a pressed or disabled button keeps its picture when focus
      // goes.
      if (DrawStateOf(button) == kStateHover) SetDrawState(button, kStateNormal, true);
      return 0;
    case WM_ENABLE: {
      const LRESULT result = CallPreviousProc(button, message, wparam, lparam);
      SetDrawState(button, wparam ? kStateNormal : kStateDisabled, true);
      return result;
    }
    case BM_SETSTATE: {
      const LRESULT result = CallPreviousProc(button, message, wparam, lparam);
      if (wparam == 1) {
        SetDrawState(button, kStatePressed);
      } else {
        // A release shows hover on a focused button and normal on any other: state 2 becomes 1 or
        // 0.
        const bool focused = GetSkinProperty(button, PngControl_IsFoucs) != 0;
        SetDrawState(button, focused ? kStateHover : kStateNormal);
      }
      // Covers the case where the state was already equal, which SetDrawState leaves unpainted.
      PaintButton(button);
      return result;
    }
    case WM_MOUSEMOVE: {
      const LRESULT result = CallPreviousProc(button, message, wparam, lparam);
      const int state = DrawStateOf(button);
      // Acts on the first move only: once the state is hover, later moves neither arm tracking nor
      // paint. A pressed button stays pressed.
      if (state != kStateHover && state != kStatePressed) {
        TrackMouseLeave(button);
        SetDrawState(button, kStateHover, true);
      }
      return result;
    }
    case WM_LBUTTONDOWN: {
      const LRESULT result = CallPreviousProc(button, message, wparam, lparam);
      SetDrawState(button, kStatePressed, true);
      return result;
    }
    case WM_LBUTTONUP: {
      // The state the release found: the Button class's own release (BM_SETSTATE, the
      // click) has changed it by the time it returns.
      const bool was_pressed = DrawStateOf(button) == kStatePressed;
      const LRESULT result = CallPreviousProc(button, message, wparam, lparam);
      // For a press and release inside the button, was_pressed is true and the state ends at 1,
      // whatever BM_SETSTATE chose in between. A release without a press seen ends at 0.
      SetDrawState(button, was_pressed ? kStateHover : kStateNormal, true);
      return result;
    }
    case WM_MOUSELEAVE: {
      const LRESULT result = CallPreviousProc(button, message, wparam, lparam);
      // Leave tracking is used up by this message; going back to normal lets the next move arm it
      // again.
      SetDrawState(button, kStateNormal, true);
      return result;
    }
    case WM_NCDESTROY: {
      const LRESULT result = CallPreviousProc(button, message, wparam, lparam);
      // This is the window's last message, so no later paint can need the snapshot.
      ReleaseCacheBitmap(button);
      return result;
    }
    default:
      return CallPreviousProc(button, message, wparam, lparam);
  }
}

// Unlike ButtonProc, it changes the state and recomposes before the message goes on to the
// previous procedure, and it never paints on the button's own window.
LRESULT CALLBACK LayeredButtonProc(HWND button, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_MOUSEMOVE: {
      const int state = DrawStateOf(button);
      if (state != kStateHover && state != kStatePressed) {
        TrackMouseLeave(button);
        SetSkinProperty(button, Halcot_DrawState, kStateHover);
        RecomposeChild(GetParent(button), button);
      }
      break;
    }
    case WM_MOUSELEAVE:
      SetSkinProperty(button, Halcot_DrawState, kStateNormal);
      RecomposeChild(GetParent(button), button);
      break;
    case WM_LBUTTONDOWN:
      SetSkinProperty(button, Halcot_DrawState, kStatePressed);
      RecomposeChild(GetParent(button), button);
      break;
    case WM_LBUTTONUP:
      // Recomposed before the Button class reports the click to the parent.
      SetSkinProperty(button, Halcot_DrawState,
                      DrawStateOf(button) == kStatePressed ? kStateHover : kStateNormal);
      RecomposeChild(GetParent(button), button);
      break;
    case WM_ENABLE:
      SetSkinProperty(button, Halcot_DrawState, wparam ? kStateNormal : kStateDisabled);
      RecomposeChild(GetParent(button), button);
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_UPDATEUISTATE:
    case BM_SETSTATE:
      // Returns directly because ButtonFocusMessage forwards the message itself; a break would
      // deliver it to the previous procedure twice.
      return ButtonFocusMessage(button, message, wparam, lparam);
    case WM_NCDESTROY: {
      const LRESULT result = CallChildWndProc(button, message, wparam, lparam);
      ReleaseCacheBitmap(button);
      return result;
    }
    default:
      break;
  }
  // Every case that ends in a break arrives here, so the Button class still gets the message and
  // can report clicks.
  return CallChildWndProc(button, message, wparam, lparam);
}

}  // namespace lumora
