/*
 * Gives skinned controls their shared behaviour: binding to a window, properties, tooltip,
 * placement, and the messages that a parent handles on their behalf. Attach hooks ParentWndProc
 * onto a parent that has no skin kind of its own. That procedure never sees a control object; it
 * looks up a child's kind and settings through the child's handle, acts on skinned children and
 * leaves the rest to the previous procedure. SetProperty writes to the window itself, which is how
 * a setting made through an object reaches the procedure.
 */
#include "skin/control_base.h"

#include <commctrl.h>
#include <windowsx.h>
#include <cstddef>

#include "runtime/values/system_function.h"
#include "skin/skin_helpers.h"
#include "skin/skin_properties.h"
#include "runtime/values/wide_text.h"

namespace lumora {

HWND ToolTipWindow = nullptr;

namespace {

// While this is null, custom-draw notifications simply go on to the previous procedure.
ButtonCustomDrawPainter g_button_painter = nullptr;

// Scrolling counts as well as typing: the text is drawn transparently, so moved lines need the
// background beneath them painted again.
bool IsEditChangeNotification(WPARAM wparam) {
  const UINT code = HIWORD(wparam);
  return code == EN_VSCROLL || code == EN_HSCROLL || code == EN_CHANGE;
}

// The skinned edit box under the screen point, or 0.
HWND SkinnedEditAt(HWND parent, POINT screen) {
  POINT client = screen;
  ScreenToClient(parent, &client);
  // Over a bare part of the parent this call returns the parent itself, and outside it null, so
  // both are ruled out below.
  HWND child = ChildWindowFromPointEx(parent, client, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
  return child && child != parent && ControlKindOf(child) == kEditBox ? child : nullptr;
}

// A wheel turned over a skinned edit box that does not have the focus reaches its parent
// (the focus window's, or the parent itself): it is handed to the box, so that the box
// scrolls as one under the pointer would. Once: a box that does not take it passes it
// back up.
bool HandWheelToEditBox(HWND parent, WPARAM wparam, LPARAM lparam) {
  // SendMessageW returns only after the box has handled the wheel. A box that passes it up
  // re-enters this function during that call; the flag then makes it return false, so the message
  // goes to the previous procedure instead of circling.
  static bool handing = false;
  if (handing) return false;
  // Wheel coordinates are signed screen positions, negative on a monitor left of or above the
  // primary one; the GET_ macros keep the sign, which LOWORD would lose.
  HWND edit = SkinnedEditAt(parent, {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
  if (!edit) return false;
  handing = true;
  SendMessageW(edit, WM_MOUSEWHEEL, wparam, lparam);
  handing = false;
  return true;
}

}  // namespace

void SetButtonCustomDrawPainter(ButtonCustomDrawPainter painter) { g_button_painter = painter; }

LRESULT CALLBACK ParentWndProc(HWND parent, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header && g_button_painter && header->code == static_cast<UINT>(NM_CUSTOMDRAW) &&
          ControlKindOf(header->hwndFrom) == kImageButton) {
        // The painter adds to the handling and does not replace it: the answer to the notification
        // still comes from the previous procedure.
        g_button_painter(header->hwndFrom);
      }
      return CallPreviousProc(parent, message, wparam, lparam);
    }
    case WM_MOUSEWHEEL:
      if (HandWheelToEditBox(parent, wparam, lparam)) return 0;
      return CallPreviousProc(parent, message, wparam, lparam);
    case WM_COMMAND: {
      HWND control = reinterpret_cast<HWND>(lparam);
      // Menu and accelerator commands carry a null lparam, hence the test before the kind lookup.
      if (control && ControlKindOf(control) == kEditBox && IsEditChangeNotification(wparam)) {
        InvalidateRect(control, nullptr, TRUE);
      }
      return CallPreviousProc(parent, message, wparam, lparam);
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: {
      HWND control = reinterpret_cast<HWND>(lparam);
      HDC dc = reinterpret_cast<HDC>(wparam);
      const int kind = ControlKindOf(control);
      if (kind == kNotSkinned) return CallPreviousProc(parent, message, wparam, lparam);
      if (kind == kEditBox) {
        SetTextColor(dc, static_cast<COLORREF>(GetSkinNumber(control, PngControl_TextColor)));
      }
      SetBkMode(dc, TRANSPARENT);
      // The hollow brush keeps the control from filling over the skin's background. Being a stock
      // object, it needs no deletion.
      return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    }
    default:
      return CallPreviousProc(parent, message, wparam, lparam);
  }
}

std::unique_ptr<PngControlBase> PngControlBase::Copy() const {
  // The copy constructor is protected, so std::make_unique could not call it.
  return std::unique_ptr<PngControlBase>(new PngControlBase(*this));
}

bool PngControlBase::Attach(HWND window) {
  if (!IsWindow(window)) return false;
  HWND parent = GetParent(window);
  if (ControlKindOf(parent) == kNotSkinned) HookWindowProc(parent, ParentWndProc);
  ChangeStyle(window, WS_CLIPSIBLINGS, 0);
  ChangeExStyle(window, 0, WS_EX_TRANSPARENT);
  ChangeStyle(parent, WS_CLIPCHILDREN, 0);
  window_ = window;
  return true;
}

void PngControlBase::SetProperty(const char* name, INT_PTR value) {
  SetSkinProperty(window_, name, value);
}

INT_PTR PngControlBase::GetProperty(const char* name) const {
  return GetSkinProperty(window_, name);
}

LRESULT PngControlBase::SendMsg(UINT message, WPARAM wparam, LPARAM lparam) {
  return SendMessageW(window_, message, wparam, lparam);
}

namespace {

void CreateToolTipWindow() {
  // The tooltip class belongs to the common controls, loaded by name from System32.
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES};
  SYSTEM_FUNCTION("comctl32.dll", InitCommonControlsEx)(&classes);
  ToolTipWindow = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, L"", 0, 0, 0, 0, 0, nullptr,
                                  nullptr, nullptr, nullptr);
  // With a maximum width, long tips wrap and line breaks in the text start new lines.
  SendMessageW(ToolTipWindow, TTM_SETMAXTIPWIDTH, 0, 1024);
}

}  // namespace

// In a 32-bit build lParam lies at offset 40 and takes 4 bytes, giving 44; the reserved pointer
// after it is not counted.
static_assert(sizeof(void*) == 8 || offsetof(TOOLINFOW, lParam) + sizeof(LPARAM) == 44,
              "the 44-byte TOOLINFOW");

void PngControlBase::SetToolTip(const Text& text, bool near_pointer) {
  if (!ToolTipWindow) CreateToolTipWindow();
  std::wstring wide = ToWide(text);
  wide.push_back(L'\0');
  TOOLINFOW info = {};
  info.cbSize = TTTOOLINFOW_V2_SIZE;  // 44 bytes in the 32-bit build
  info.hwnd = window_;
  info.uId = 0;
  info.lpszText = &wide[0];
  // The window's property, not the object, records the registration, so a copy bound to the same
  // window updates the tip instead of adding a second one. near_pointer matters only on the
  // registering call.
  if (GetProperty(Halcot_ToolTips) == 0) {
    SetProperty(Halcot_ToolTips, 1);
    info.uFlags = TTF_SUBCLASS | (near_pointer ? 0 : TTF_CENTERTIP);
    GetClientRect(window_, &info.rect);
    SendMessageW(ToolTipWindow, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  } else {
    SendMessageW(ToolTipWindow, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
  }
}

void PngControlBase::SetBounds(std::optional<int> left, std::optional<int> top,
                               std::optional<int> width, std::optional<int> height,
                               bool no_redraw) {
  UINT flags = SWP_NOZORDER;
  if (no_redraw) flags |= SWP_NOREDRAW;
  // A move or resize is skipped only when both its values are missing; a single missing one is
  // filled in from the current rectangle. With the parent's client origin at screen (100, 200) and
  // the control at (130, 250), corner becomes (30, 50), so left = 40 alone moves it to (40, 50)
  // and keeps its size.
  if (!left && !top) flags |= SWP_NOMOVE;
  if (!width && !height) flags |= SWP_NOSIZE;
  RECT rect = {};
  GetWindowRect(window_, &rect);
  POINT corner = {rect.left, rect.top};
  // Only a child is placed in its parent's client area; GetParent of a top-level
  // window gives its owner.
  HWND parent = GetParent(window_);
  if (parent && (GetWindowLongPtrW(window_, GWL_STYLE) & WS_CHILD)) ScreenToClient(parent, &corner);
  SetWindowPos(window_, nullptr, left.value_or(corner.x), top.value_or(corner.y),
               width.value_or(rect.right - rect.left), height.value_or(rect.bottom - rect.top),
               flags);
}

// Also false before the first successful Attach, as a null handle is not a window.
bool PngControlBase::IsValid() const { return IsWindow(window_) != FALSE; }

void PngControlBase::Redraw() { InvalidateRect(window_, nullptr, FALSE); }

LRESULT PngControlBase::SendMsgResult(UINT message, WPARAM wparam, LPARAM lparam) {
  return SendMessageW(window_, message, wparam, lparam);
}

}  // namespace lumora
