/*
 * Decides which control of a loaded window holds the focus and which button Enter presses. Key
 * messages enter through HandleNavigationKey, while activation, disabling and destruction enter
 * through functions that remember or repair the focus. Candidates come from the default button and
 * the tab order, and are tested for being visible and enabled at that moment. State between calls
 * lives in the LoadedWindow: the control to return to, the button Enter holds down and whether the
 * cues are hidden. Enter's press and release are separate calls, so whatever ends a press early
 * must clear that button.
 */
#include "runtime/frame/keyboard_navigation.h"

#include <vector>

#include "runtime/frame/program_frame.h"

namespace lumora {
namespace {

void FocusControl(HWND control, bool select_text = true);

bool CanTakeFocus(HWND control) {
  return control && IsWindow(control) && IsWindowVisible(control) && IsWindowEnabled(control);
}

bool IsEditBox(HWND control) {
  wchar_t name[16] = {};
  GetClassNameW(control, name, 16);
  return lstrcmpiW(name, L"Edit") == 0;
}

// Check boxes, radio buttons and group boxes share the Button class, so the style's type bits
// decide.
bool IsPushButton(HWND control) {
  wchar_t name[16] = {};
  GetClassNameW(control, name, 16);
  if (lstrcmpiW(name, L"Button") != 0) return false;
  const LONG_PTR type = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW;
}

HWND UnitHandle(const LoadedWindow& window, uint32_t number) {
  for (size_t i = 1; i < window.units.size(); ++i)
    if (window.units[i].number == number) return window.units[i].hwnd;
  return nullptr;
}

// The controls Tab walks, whether or not they can take the focus now.
std::vector<HWND> TabOrder(const LoadedWindow& window) {
  std::vector<HWND> order;
  const WindowLayout& layout = *window.layout;
  if (layout.tab_order) {
    // A tab order given by the layout is taken as it stands, without looking at WS_TABSTOP.
    for (size_t i = 0; i < layout.tab_order_count; ++i)
      if (HWND h = UnitHandle(window, layout.tab_order[i])) order.push_back(h);
    return order;
  }
  for (size_t i = 1; i < window.units.size(); ++i) {
    HWND h = window.units[i].hwnd;
    if (h && (GetWindowLongPtrW(h, GWL_STYLE) & WS_TABSTOP)) order.push_back(h);
  }
  return order;
}

HWND DefaultButton(const LoadedWindow& window) {
  const uint32_t number = window.layout->default_button;
  HWND h = number ? UnitHandle(window, number) : nullptr;
  return CanTakeFocus(h) ? h : nullptr;
}

HWND FirstInTabOrder(const LoadedWindow& window) {
  for (HWND h : TabOrder(window))
    if (CanTakeFocus(h)) return h;
  // Nothing of the tab order is left (every button disabled): any control that shows.
  for (size_t i = 1; i < window.units.size(); ++i)
    if (CanTakeFocus(window.units[i].hwnd)) return window.units[i].hwnd;
  return nullptr;
}

void MoveFocus(LoadedWindow& window, bool backwards) {
  const std::vector<HWND> order = TabOrder(window);
  const int count = static_cast<int>(order.size());
  if (count == 0) return;
  HWND focus = GetFocus();
  // With none of the controls focused the start lies just outside the list: of 3 controls, Tab
  // goes from -1 to 0 and Shift+Tab from 3 to 2.
  int current = backwards ? count : -1;
  for (int i = 0; i < count; ++i)
    if (focus && (order[i] == focus || IsChild(order[i], focus))) current = i;
  for (int step = 1; step <= count; ++step) {
    // Adding count before the second remainder keeps the index from going negative: Shift+Tab from
    // 0 of 3 gives -1, then 2. When a control is current, the last step comes back to it.
    const int i = ((backwards ? current - step : current + step) % count + count) % count;
    if (CanTakeFocus(order[i])) {
      FocusControl(order[i]);
      return;
    }
  }
}

bool FocusCuesHidden(HWND window) {
  return (SendMessageW(window, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) != 0;
}

void ShowFocusCues(HWND window) {
  if (FocusCuesHidden(window))
    SendMessageW(window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

bool IsNavigationKey(WPARAM key) {
  switch (key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_SPACE:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      return true;
    default:
      return false;
  }
}

// Enter went down: the focused button, else the default button, is shown pressed; it is
// clicked when Enter comes up, as Space clicks a button.
void PressWithEnter(LoadedWindow& window, bool repeat) {
  // Key repeat while Enter is held must not start a second press.
  if (repeat || window.pressed_by_enter) return;
  HWND focus = GetFocus();
  HWND button = IsPushButton(focus) && CanTakeFocus(focus) ? focus : DefaultButton(window);
  if (!button) return;
  window.pressed_by_enter = button;
  SendMessageW(button, BM_SETSTATE, TRUE, 0);
}

void ReleaseEnter(LoadedWindow& window, bool click) {
  HWND button = window.pressed_by_enter;
  // Cleared before messages are sent, so a handler run by the click finds no press pending.
  window.pressed_by_enter = nullptr;
  if (!button || !IsWindow(button)) return;
  SendMessageW(button, BM_SETSTATE, FALSE, 0);
  if (!click || !CanTakeFocus(button)) return;
  // The click reaches the parent as the button's own would; its handler may end the
  // window, so nothing of it is touched afterwards.
  SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

void FocusControl(HWND control, bool select_text) {
  if (select_text && IsEditBox(control)) SendMessageW(control, EM_SETSEL, 0, -1);
  SetFocus(control);
}

}  // namespace

void MoveFocusTo(HWND control) {
  LoadedWindow* window = LoadedWindowOf(control);
  if (!window || !CanTakeFocus(control)) return;
  if (GetActiveWindow() == window->hwnd) {
    FocusControl(control);
    return;
  }
  // SetFocus would activate an inactive window, so here the control is only remembered.
  // PassFocusToControl later focuses it without selecting, which is why the text is selected now.
  if (IsEditBox(control)) SendMessageW(control, EM_SETSEL, 0, -1);
  window->focus_when_left = control;
}

int TabPosition(const LoadedWindow& window, HWND control) {
  const std::vector<HWND> order = TabOrder(window);
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i] == control) return static_cast<int>(i);
  return -1;
}

bool HandleNavigationKey(LoadedWindow& window, const MSG& msg) {
  if (msg.message == WM_KEYUP) {
    if (msg.wParam != VK_RETURN || !window.pressed_by_enter) return false;
    ReleaseEnter(window, true);
    return true;
  }
  if (!IsNavigationKey(msg.wParam)) return false;
  ShowFocusCues(window.hwnd);
  switch (msg.wParam) {
    case VK_TAB:
      if (GetKeyState(VK_CONTROL) < 0) return false;
      MoveFocus(window, GetKeyState(VK_SHIFT) < 0);
      return true;
    case VK_RETURN:
      if (window.layout->enter_moves_focus) {
        MoveFocus(window, false);
      } else {
        // Bit 30 of lParam is set when the key was already down, which marks a repeat.
        PressWithEnter(window, (msg.lParam & (1 << 30)) != 0);
      }
      return true;
    default:
      return false;  // Space and the arrows: the control's own
  }
}

void PassFocusToControl(LoadedWindow& window) {
  HWND left = window.focus_when_left;
  // Used once: a later call must not return to a stale control.
  window.focus_when_left = nullptr;
  if (CanTakeFocus(left) && IsChild(window.hwnd, left)) {
    FocusControl(left, false);
    return;
  }
  HWND home = DefaultButton(window);
  if (!home) home = FirstInTabOrder(window);
  if (home) FocusControl(home);
}

void NoteActivation(LoadedWindow& window, WPARAM wparam) {
  if (LOWORD(wparam) != WA_INACTIVE) return;
  HWND focus = GetFocus();
  // Focus on the window itself is not noted, so a control remembered by MoveFocusTo stays.
  if (focus && IsChild(window.hwnd, focus)) window.focus_when_left = focus;
  ReleaseEnter(window, false);
}

void KeepFocusAfter(LoadedWindow& window, HWND control, int tab_position) {
  // Forgotten without a release, so the later key-up neither clicks nor is consumed.
  if (window.pressed_by_enter == control) window.pressed_by_enter = nullptr;
  HWND focus = GetFocus();
  if (GetActiveWindow() != window.hwnd || (focus && focus != window.hwnd)) return;
  HWND next = DefaultButton(window);
  const std::vector<HWND> order = TabOrder(window);
  const int count = static_cast<int>(order.size());
  // Walks back from the old place and wraps. If the control at index 2 of 4 was destroyed, 3
  // remain and step 1 tries index 1, its predecessor. A control merely disabled is still in the
  // order, hence the comparison with it. Without a default button, position -1 or an empty order
  // leaves the choice to PassFocusToControl.
  for (int step = 1; !next && tab_position >= 0 && step <= count; ++step) {
    HWND candidate = order[((tab_position - step) % count + count) % count];
    if (candidate != control && CanTakeFocus(candidate)) next = candidate;
  }
  if (next) {
    FocusControl(next);
  } else {
    PassFocusToControl(window);
  }
}

LRESULT QueryFocusCues(const LoadedWindow& window) {
  return window.focus_cues_hidden ? UISF_HIDEFOCUS : 0;
}

void ChangeFocusCues(LoadedWindow& window, WPARAM wparam) {
  const WORD action = LOWORD(wparam);
  // Requests about other cue bits or with other actions change nothing here.
  if (!(HIWORD(wparam) & UISF_HIDEFOCUS) || (action != UIS_SET && action != UIS_CLEAR)) return;
  const bool hidden = action == UIS_SET;
  if (hidden == window.focus_cues_hidden) return;
  window.focus_cues_hidden = hidden;
  for (HWND child = GetWindow(window.hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    SendMessageW(child, WM_UPDATEUISTATE, MAKEWPARAM(action, UISF_HIDEFOCUS), 0);
}

void HideFocusCuesUntilKeyboardUse(HWND window) {
  // Goes through the window procedure to ChangeFocusCues, which needs the window to be in the
  // loaded list already.
  SendMessageW(window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
}

}  // namespace lumora
