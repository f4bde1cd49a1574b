#include "skin/edit_box.h"

#include <algorithm>

#include "runtime/values/win_handles.h"
#include "skin/cache_bitmap.h"
#include "skin/child_proc.h"
#include "skin/child_recomposition.h"
#include "skin/composition.h"
#include "skin/edit_text.h"
#include "skin/focus_cues.h"
#include "skin/skin_handles.h"
#include "skin/skin_helpers.h"
#include "skin/skin_properties.h"

namespace lumora {

namespace {

int ClampAlpha(int alpha) { return std::clamp(alpha, 0, 255); }

}  // namespace

std::unique_ptr<PngControlBase> PngEditBox::Copy() const {
  return std::unique_ptr<PngControlBase>(new PngEditBox(*this));
}

void PngEditBox::AttachEdit(HWND edit) {
  if (!Attach(edit)) return;
  const int parent_kind = ControlKindOf(GetParent(edit));
  SetProperty(PngControl_Type, kEditBox);
  SetProperty(PngControl_BackColor,
              parent_kind == kLayeredEditParent ? kNoColor : kDefaultEditBackColor);
  SetProperty(PngControl_BackAlpha, 255);
  SetProperty(PngControl_OrderColor, kDefaultEditBorderColor);
  SetProperty(PngControl_OrderAlpha, 255);
  SetProperty(PngControl_TextColor, 0);
  SetWindowPos(edit, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
  if (parent_kind == kLayeredEditParent) {
    InstallChildWndProc(edit, LayeredEditProc);
    return;
  }
  HookWindowProc(edit, EditFrameProc);
  InvalidateControlArea(edit);
}

void PngEditBox::SetBackColor(int32_t color, std::optional<int> alpha) {
  SetProperty(PngControl_BackColor, color);
  if (alpha) SetProperty(PngControl_BackAlpha, ClampAlpha(*alpha));
  SendMessageW(window_, WM_NCPAINT, 0, 0);
  InvalidateRect(window_, nullptr, TRUE);
}

void PngEditBox::SetBorderColor(int32_t color, std::optional<int> alpha) {
  SetProperty(PngControl_OrderColor, color);
  if (alpha) SetProperty(PngControl_OrderAlpha, ClampAlpha(*alpha));
  SendMessageW(window_, WM_NCPAINT, 0, 0);
  InvalidateRect(window_, nullptr, TRUE);
}

void PngEditBox::SetTextColor(int32_t color) {
  SetProperty(PngControl_TextColor, color);
  InvalidateRect(window_, nullptr, TRUE);
}

void PngEditBox::SetBackImage(GpImage* image) {
  SetProperty(PngControl_BackImage, reinterpret_cast<INT_PTR>(image));
  SendMessageW(window_, WM_NCPAINT, 0, 0);
  InvalidateControlArea(window_);
}

void PngEditBox::LoadBackImage(ByteSpan bytes) { SetBackImage(LoadImageFromBytes(bytes)); }

void PngEditBox::SetBackType(int mode) {
  SetProperty(PngControl_BackType, mode);
  InvalidateRect(window_, nullptr, TRUE);
}

Text PngEditBox::GetText() const { return ReadWindowText(window_); }

void PaintEditFrame(HWND edit) {
  WindowDc dc(edit, WindowDc::kWholeWindow);
  RECT window_rect = {}, client = {};
  GetWindowRect(edit, &window_rect);
  GetClientRect(edit, &client);
  const int w = window_rect.right - window_rect.left, h = window_rect.bottom - window_rect.top;
  const RECT whole = {0, 0, w, h};
  // The client area is taken to sit centred in the window (equal borders).
  const int ox = (w - client.right) / 2, oy = (h - client.bottom) / 2;

  const int32_t back_color = GetSkinNumber(edit, PngControl_BackColor);
  if (back_color != kNoColor) {
    Brush brush(CreateSolidBrush(static_cast<COLORREF>(back_color)));
    FillRect(dc.get(), &whole, brush.get());
  }
  if (GpImage* picture = GetSkinImage(edit, PngControl_BackImage)) {
    GpGraphics* created = nullptr;
    GDIP(GdipCreateFromHDC)(dc.get(), &created);
    GdipGraphics graphics(created);
    if (graphics) {
      ImagePlacement(graphics.get(), picture, GetSkinNumber(edit, PngControl_BackType), 0, 0, w, h);
    }
  }
  const int32_t border_color = GetSkinNumber(edit, PngControl_OrderColor);
  if (border_color != kNoColor) {
    Brush brush(CreateSolidBrush(static_cast<COLORREF>(border_color)));
    FrameRect(dc.get(), &whole, brush.get());
  }

  MemoryDc memory(CreateCompatibleDC(dc.get()));
  Bitmap cache(CreateCompatibleBitmap(dc.get(), client.right, client.bottom));
  if (memory && cache) {
    SelectObjectScope select(memory.get(), cache.get());
    BitBlt(memory.get(), 0, 0, client.right, client.bottom, dc.get(), ox, oy, SRCCOPY);
  }
  StoreCacheBitmap(edit, cache.release());
}

void PaintEditBackground(HWND edit, HDC dc) {
  if (HBITMAP cache = CacheBitmapOf(edit)) {
    RECT client = {};
    GetClientRect(edit, &client);
    MemoryDc memory(CreateCompatibleDC(dc));
    SelectObjectScope select(memory.get(), cache);
    BitBlt(dc, 0, 0, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
  }
  InvalidateRect(edit, nullptr, FALSE);
}

LRESULT CALLBACK EditFrameProc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NCPAINT:
      PaintEditFrame(edit);
      return 1;
    case WM_ERASEBKGND:
      PaintEditBackground(edit, reinterpret_cast<HDC>(wparam));
      return 1;
    case WM_GETDLGCODE:
    case WM_PASTE:
    case WM_CUT:
    case WM_LBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_VSCROLL:
    case WM_HSCROLL:
      InvalidateRect(edit, nullptr, TRUE);
      return CallPreviousProc(edit, message, wparam, lparam);
    case WM_NCDESTROY: {
      const LRESULT result = CallPreviousProc(edit, message, wparam, lparam);
      ReleaseCacheBitmap(edit);
      return result;
    }
    default:
      return CallPreviousProc(edit, message, wparam, lparam);
  }
}

namespace {

// Messages after which the box may show other text, or its lines scrolled: the person's
// typing, pointer and wheel, the edit commands (its context menu sends them too) and
// explicit scrolling. A program that appends text (EM_REPLACESEL) refreshes the window
// itself afterwards.
bool MayChangeWhatTheBoxShows(HWND edit, UINT message) {
  switch (message) {
    case WM_CHAR:
    case WM_IME_CHAR:
    case WM_SETTEXT:
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case WM_KEYDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_VSCROLL:
    case EM_SCROLL:
    case EM_LINESCROLL:
    case WM_TIMER:  // the control scrolls on a timer while a selection is dragged
      return true;
    case WM_MOUSEMOVE:
      return GetCapture() == edit;
    default:
      return false;
  }
}

// Passed on first, so that the new frame shows the new text; composed again only where
// the box is, and only when what it shows has changed (a key's key-down, before its
// character, changes nothing). A caret that moved alone is hidden, as a composition
// would, by presenting the kept frame again: the next caret tick shows it in its place.
LRESULT PassOnAndRecompose(HWND edit, UINT message, WPARAM wparam, LPARAM lparam) {
  const EditTextView before = ViewOfEditText(edit);
  POINT caret_before = {}, caret_after = {};
  GetCaretPos(&caret_before);
  const LRESULT result = CallChildWndProc(edit, message, wparam, lparam);
  if (!IsWindow(edit)) return result;
  HWND window = GetParent(edit);
  if (ViewOfEditText(edit) != before) {
    RecomposeChild(window, edit);
  } else if (GetCaretPos(&caret_after) &&
             (caret_after.x != caret_before.x || caret_after.y != caret_before.y) &&
             window == FocusWindow && LastFrame) {
    PresentLayered(window, LastFrame.get());
  }
  return result;
}

}  // namespace

LRESULT CALLBACK LayeredEditProc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam) {
  // A focus the program placed shows no caret to a mouse user until the box is used.
  if (message == WM_LBUTTONDOWN || message == WM_KEYDOWN) NoteEditUse(edit, true);
  if (message == WM_KILLFOCUS) NoteEditUse(edit, false);
  if (MayChangeWhatTheBoxShows(edit, message)) {
    return PassOnAndRecompose(edit, message, wparam, lparam);
  }
  switch (message) {
    case WM_SETFOCUS: {
      CaretVisible = 0;  // the first tick after gaining the focus shows the caret
      FocusWindow = GetParent(edit);
      FocusEdit = edit;
      const LRESULT result = CallChildWndProc(edit, message, wparam, lparam);
      ComposeWindow(GetParent(edit));
      return result;
    }
    case WM_KILLFOCUS: {
      FocusEdit = nullptr;
      FocusWindow = nullptr;
      const LRESULT result = CallChildWndProc(edit, message, wparam, lparam);
      ComposeWindow(GetParent(edit));
      return result;
    }
    case WM_NCDESTROY: {
      // The caret timer must not keep drawing for a box that is gone.
      if (FocusEdit == edit) FocusEdit = FocusWindow = nullptr;
      const LRESULT result = CallChildWndProc(edit, message, wparam, lparam);
      ReleaseCacheBitmap(edit);
      return result;
    }
    default:
      return CallChildWndProc(edit, message, wparam, lparam);
  }
}

}  // namespace lumora
