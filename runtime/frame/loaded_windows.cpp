// The loaded windows: creation from a layout, the window procedure that turns messages
// into events, and the operations on windows and controls.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "runtime/values/fatal_error.h"
#include "runtime/frame/accessible_controls.h"
#include "runtime/frame/frame_internal.h"
#include "runtime/frame/keyboard_navigation.h"
#include "runtime/frame/program_frame.h"
#include "runtime/frame/screen_dpi.h"
#include "runtime/values/wide_text.h"

namespace lumora {
namespace {

constexpr UINT kDestroyRequest = 0x8065;  // posted by DestroyWindowOrControl
// Unicode windows throughout: typed text arrives as UTF-16 and is converted once, to
// GBK, whatever the system's ANSI code page is.
constexpr char kNoUnit[] = "指定窗口或窗口组件不存在或尚未载入";
constexpr char kWindowNotLoaded[] = "未载入欲访问窗口组件所在的窗口";
constexpr char kHandleGone[] = "指定窗口尚未载入";

std::vector<std::unique_ptr<LoadedWindow>>& Windows() {
  static std::vector<std::unique_ptr<LoadedWindow>> windows;
  return windows;
}
std::vector<const WindowLayout*>& Layouts() {
  static std::vector<const WindowLayout*> layouts;
  return layouts;
}

const WindowLayout* FindLayout(uint32_t number) {
  for (const WindowLayout* layout : Layouts())
    if (layout->number == number) return layout;
  return nullptr;
}

LoadedUnit* FindUnit(LoadedWindow& window, uint32_t control) {
  if (control == WindowSelf) return &window.units.front();
  for (size_t i = 1; i < window.units.size(); ++i)
    if (window.units[i].number == control) return &window.units[i];
  return nullptr;
}

// The unit named, or the fatal error for a window or control that is not there.
LoadedUnit& RequireUnit(uint32_t window, uint32_t control) {
  LoadedWindow* loaded = FindLoadedWindow(window);
  LoadedUnit* unit = loaded ? FindUnit(*loaded, control) : nullptr;
  if (!unit) FatalRuntimeError(kNoUnit);
  return *unit;
}

void FireEvent(EventHandler handler) {
  // The handler may destroy the window: callers touch no unit data after this.
  if (handler && EventsEnabled()) handler();
}

const wchar_t* WindowClassOf(uint32_t kind) {
  switch (kind) {
    case unit_kind::kButton: return L"BUTTON";
    case unit_kind::kEditBox: return L"EDIT";
    default: return nullptr;  // the ZIP component and unknown kinds: no window
  }
}

LoadedUnit UnitFrom(const UnitLayout& layout) {
  LoadedUnit unit;
  unit.kind = layout.kind;
  unit.number = layout.number;
  unit.visible = (layout.style & WS_VISIBLE) != 0;
  unit.disabled = (layout.style & WS_DISABLED) != 0;
  for (size_t i = 0; i < sizeof unit.events / sizeof unit.events[0]; ++i) unit.events[i] = layout.events[i];
  return unit;
}

void DestroyNow(LoadedWindow& window) {
  window.pending_destroy = false;
  for (HWND h : window.disabled_while_modal) EnableWindow(h, TRUE);
  window.disabled_while_modal.clear();
  DestroyWindow(window.hwnd);
}

void ReleaseWindow(HWND hwnd) {
  auto& windows = Windows();
  windows.erase(std::remove_if(windows.begin(), windows.end(),
                               [hwnd](const std::unique_ptr<LoadedWindow>& w) { return w->hwnd == hwnd; }),
                windows.end());
  // Not while the program ends: a WM_QUIT would close the fatal error's box unread.
  if (windows.empty() && IsMessageLoopRunning() && !ShuttingDown()) PostQuitMessage(0);
}

void OnButtonClicked(HWND parent, HWND button) {
  LoadedWindow* window = FindLoadedWindowByHandle(parent);
  if (!window) return;
  for (const LoadedUnit& unit : window->units) {
    if (unit.hwnd == button && unit.kind == unit_kind::kButton) {
      FireEvent(unit.HandlerFor(unit_event::kClicked));
      return;
    }
  }
}

const UnitLayout* LayoutOfControl(const WindowLayout& layout, uint32_t number) {
  for (size_t i = 0; i < layout.control_count; ++i)
    if (layout.controls[i].number == number) return &layout.controls[i];
  return nullptr;
}

RECT ScaledPlace(const UnitLayout& unit, int dpi) {
  const int left = ScaleToDpi(unit.left, dpi), top = ScaleToDpi(unit.top, dpi);
  return {left, top, left + ScaleToDpi(unit.width, dpi), top + ScaleToDpi(unit.height, dpi)};
}

// The window at `place` (its own size scaled when null), its controls at their scaled
// places with the font for `dpi`.
void LayOutForDpi(LoadedWindow& window, int dpi, const RECT* place) {
  window.dpi = dpi;
  SetLayoutDpi(window.hwnd, dpi);
  const UnitLayout& self = window.layout->window;
  if (place) {
    SetWindowPos(window.hwnd, nullptr, place->left, place->top, place->right - place->left,
                 place->bottom - place->top, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    SetWindowPos(window.hwnd, nullptr, 0, 0, ScaleToDpi(self.width, dpi), ScaleToDpi(self.height, dpi),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const HFONT font = ControlFontForDpi(dpi);
  for (size_t i = 1; i < window.units.size(); ++i) {
    const LoadedUnit& unit = window.units[i];
    const UnitLayout* layout = LayoutOfControl(*window.layout, unit.number);
    if (!unit.hwnd || !layout) continue;
    const RECT r = ScaledPlace(*layout, dpi);
    SetWindowPos(unit.hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(unit.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
}

LRESULT CALLBACK FrameWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kDestroyRequest: {
      LoadedWindow* window = FindLoadedWindowByHandle(hwnd);
      if (window && window->pending_destroy) DestroyNow(*window);
      return 0;
    }
    case WM_COMMAND:
      if (lparam && HIWORD(wparam) == BN_CLICKED) OnButtonClicked(hwnd, reinterpret_cast<HWND>(lparam));
      return 0;
    case WM_SETFOCUS: {
      // The focus rests on a control, never on the window itself.
      LoadedWindow* window = FindLoadedWindowByHandle(hwnd);
      if (window) PassFocusToControl(*window);
      return 0;
    }
    case WM_QUERYUISTATE:
    case WM_CHANGEUISTATE: {
      LoadedWindow* window = FindLoadedWindowByHandle(hwnd);
      if (!window) break;
      if (message == WM_QUERYUISTATE) return QueryFocusCues(*window);
      ChangeFocusCues(*window, wparam);
      return 0;
    }
    case WM_ACTIVATE: {
      LoadedWindow* window = FindLoadedWindowByHandle(hwnd);
      if (window) NoteActivation(*window, wparam);
      break;  // activation gives the window the focus, which it passes on
    }
    case WM_DPICHANGED: {
      LoadedWindow* window = FindLoadedWindowByHandle(hwnd);
      if (!window) break;
      LayOutForDpi(*window, LOWORD(wparam), reinterpret_cast<const RECT*>(lparam));
      FireEvent(window->units.front().HandlerFor(unit_event::kDpiChanged));
      return 0;
    }
    case WM_LBUTTONDOWN:
      // No caption bar: a press on the body drags the window as the caption would.
      ReleaseCapture();
      SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
      return 0;
    case WM_CLOSE: {
      // Closing from outside (Esc, Alt+F4): only the layout's own question may refuse.
      LoadedWindow* window = FindLoadedWindowByHandle(hwnd);
      if (window && window->layout->may_close && !window->layout->may_close()) return 0;
      if (window) DestroyNow(*window);
      else DestroyWindow(hwnd);
      return 0;
    }
    case WM_DESTROY: {
      LoadedWindow* window = FindLoadedWindowByHandle(hwnd);
      if (window) FireEvent(window->units.front().HandlerFor(unit_event::kDestroying));
      return 0;
    }
    case WM_NCDESTROY:
      ForgetLayoutDpi(hwnd);
      ReleaseWindow(hwnd);
      break;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void RegisterFrameWindowClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = FrameWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = kFrameWindowClass;
  registered = RegisterClassExW(&wc) != 0;
}

// Creates the window and its controls, hidden; false when any of them fails.
bool CreateUnits(LoadedWindow& window) {
  const WindowLayout& layout = *window.layout;
  const UnitLayout& self = layout.window;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  window.hwnd = CreateWindowExW(self.ex_style, kFrameWindowClass, ToWide(self.text).c_str(),
                                self.style & ~WS_VISIBLE, self.left, self.top, self.width,
                                self.height, nullptr, nullptr, instance, nullptr);
  if (!window.hwnd) return false;
  window.units.front().hwnd = window.hwnd;
  // Made at the layout's size first: only a window tells the scaling of its screen.
  window.dpi = WindowDpi(window.hwnd);
  SetLayoutDpi(window.hwnd, window.dpi);
  if (window.dpi != kDesignDpi) LayOutForDpi(window, window.dpi, nullptr);
  HFONT font = ControlFontForDpi(window.dpi);
  for (size_t i = 0; i < layout.control_count; ++i) {
    const UnitLayout& control = layout.controls[i];
    window.units.push_back(UnitFrom(control));
    const wchar_t* window_class = WindowClassOf(control.kind);
    if (!window_class) continue;
    // The parent is still hidden, so WS_VISIBLE children show only with it. An edit box
    // gets its text after its font: it lays long text out again for every font it is
    // given, and with the creation text that would be twice.
    const bool text_after_font = control.kind == unit_kind::kEditBox && !control.text.empty();
    const RECT place = ScaledPlace(control, window.dpi);
    HWND h = CreateWindowExW(control.ex_style, window_class,
                             text_after_font ? L"" : ToWide(control.text).c_str(),
                             WS_CHILD | control.style, place.left, place.top,
                             place.right - place.left, place.bottom - place.top, window.hwnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + i)), instance, nullptr);
    if (!h) return false;
    window.units.back().hwnd = h;
    // Before anything else subclasses it: the skin keeps this procedure as its previous.
    ExposeToScreenReaders(h);
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (control.kind == unit_kind::kEditBox) SendMessageW(h, EM_SETLIMITTEXT, 0, 0);  // no limit
    if (text_after_font) SetWindowTextW(h, ToWide(control.text).c_str());
  }
  return true;
}

void ShowLoadedWindow(LoadedWindow& window) {
  HWND hwnd = window.hwnd;
  if (window.layout->centred) {
    RECT r;
    GetWindowRect(hwnd, &r);
    const int x = (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2;
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  int show = SW_SHOW;
  if (style & WS_MAXIMIZE) show = SW_SHOWMAXIMIZED;
  else if (style & WS_MINIMIZE) show = SW_SHOWMINIMIZED;
  ShowWindow(hwnd, show);
}

}  // namespace

// On a Chinese system the stock GUI font already has the program's characters. Elsewhere
// it is a Western face without them (they would show as boxes), so the same size is asked
// for in the Chinese character set, which the system's font mapper answers with a face
// that has them; kept for the whole run.
HFONT ControlFont() {
  static const HFONT font = [] {
    HFONT stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (GetACP() == kGbkCodePage) return stock;
    LOGFONTW chinese = {};
    if (!GetObjectW(stock, sizeof chinese, &chinese)) return stock;
    chinese.lfCharSet = GB2312_CHARSET;
    chinese.lfFaceName[0] = L'\0';
    HFONT created = CreateFontIndirectW(&chinese);
    return created ? created : stock;
  }();
  return font;
}

HFONT ControlFontForDpi(int dpi) {
  static const int system_dpi = SystemDpi();
  if (dpi == system_dpi) return ControlFont();
  struct ScaledFont {
    int dpi;
    HFONT font;
  };
  // Kept for the whole run, as ControlFont is: a window moved between screens asks again.
  static std::vector<ScaledFont> fonts;
  for (const ScaledFont& kept : fonts)
    if (kept.dpi == dpi) return kept.font;
  LOGFONTW scaled = {};
  if (!GetObjectW(ControlFont(), sizeof scaled, &scaled)) return ControlFont();
  scaled.lfHeight = MulDiv(scaled.lfHeight, dpi, system_dpi);
  scaled.lfWidth = MulDiv(scaled.lfWidth, dpi, system_dpi);
  HFONT created = CreateFontIndirectW(&scaled);
  if (!created) return ControlFont();
  fonts.push_back({dpi, created});
  return created;
}

void RegisterWindowLayouts(std::initializer_list<const WindowLayout*> layouts) {
  for (const WindowLayout* layout : layouts)
    if (layout) Layouts().push_back(layout);
}

LoadedWindow* FindLoadedWindow(uint32_t number) {
  for (auto& w : Windows())
    if (w->number == number) return w.get();
  return nullptr;
}

LoadedWindow* FindLoadedWindowByHandle(HWND top_level) {
  if (!top_level) return nullptr;
  for (auto& w : Windows())
    if (w->hwnd == top_level) return w.get();
  return nullptr;
}

LoadedWindow* LoadedWindowOf(HWND hwnd) {
  return hwnd ? FindLoadedWindowByHandle(GetAncestor(hwnd, GA_ROOT)) : nullptr;
}

bool AnyWindowLoaded() { return !Windows().empty(); }

void LoadStartWindow(uint32_t number) {
  if (LoadedWindow* existing = FindLoadedWindow(number)) {
    if (!existing->pending_destroy) {
      if (IsIconic(existing->hwnd)) ShowWindow(existing->hwnd, SW_RESTORE);
      else SetActiveWindow(existing->hwnd);
      return;
    }
    DestroyNow(*existing);
  }
  const WindowLayout* layout = FindLayout(number);
  if (!layout) FatalRuntimeError("载入启动窗口失败");
  RegisterFrameWindowClass();

  RaiseEventCounter();
  Windows().push_back(std::make_unique<LoadedWindow>());
  LoadedWindow& window = *Windows().back();
  window.layout = layout;
  window.number = number;
  window.units.push_back(UnitFrom(layout->window));
  window.units.front().number = WindowSelf;
  const bool created = CreateUnits(window);
  LowerEventCounter();
  if (!created) FatalRuntimeError("载入启动窗口失败");

  HWND hwnd = window.hwnd;
  HideFocusCuesUntilKeyboardUse(hwnd);
  FireEvent(window.units.front().HandlerFor(unit_event::kCreated));
  LoadedWindow* still = FindLoadedWindowByHandle(hwnd);  // the handler may have destroyed it
  if (!still || !IsWindow(hwnd)) return;
  ShowLoadedWindow(*still);
  EnterOleApartment();
}

void SetControlProperty(uint32_t window, uint32_t control, int property, bool value) {
  LoadedWindow* loaded = FindLoadedWindow(window);
  if (!loaded) FatalRuntimeError(kWindowNotLoaded);
  LoadedUnit* unit = FindUnit(*loaded, control);
  if (!unit) FatalRuntimeError(kNoUnit);
  if (property != kPropertyDisabled) return;
  unit->disabled = value;
  if (!unit->hwnd) return;
  EnableWindow(unit->hwnd, !value);
  // A disabled control loses the focus to nothing; it goes to a control nearby instead.
  if (value) KeepFocusAfter(*loaded, unit->hwnd, TabPosition(*loaded, unit->hwnd));
}

void SetControlProperty(uint32_t window, uint32_t control, int property, const Text& value) {
  LoadedWindow* loaded = FindLoadedWindow(window);
  if (!loaded) FatalRuntimeError(kWindowNotLoaded);
  LoadedUnit* unit = FindUnit(*loaded, control);
  if (!unit) FatalRuntimeError(kNoUnit);
  if (property != kPropertyContent || unit->kind != unit_kind::kEditBox) return;
  if (!unit->hwnd || !IsWindow(unit->hwnd)) FatalRuntimeError(kHandleGone);
  HWND h = unit->hwnd;
  SetWindowTextW(h, ToWide(value).c_str());
  // The content-changed notification, as typing would send it.
  SendMessageW(GetParent(h), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), EN_CHANGE), reinterpret_cast<LPARAM>(h));
}

PropertyValue GetControlProperty(uint32_t window, uint32_t control, int property) {
  LoadedWindow* loaded = FindLoadedWindow(window);
  if (!loaded) FatalRuntimeError(kWindowNotLoaded);
  LoadedUnit* unit = FindUnit(*loaded, control);
  if (!unit) FatalRuntimeError(kNoUnit);
  PropertyValue result;
  if (property == kPropertyDisabled) {
    result.truth = unit->hwnd ? !IsWindowEnabled(unit->hwnd) : unit->disabled;
  } else if (property == kPropertyContent && unit->kind == unit_kind::kEditBox) {
    if (!unit->hwnd || !IsWindow(unit->hwnd)) FatalRuntimeError(kHandleGone);
    const int length = GetWindowTextLengthW(unit->hwnd);
    if (length > 0) {
      std::wstring text(static_cast<size_t>(length) + 1, L'\0');
      const int got = GetWindowTextW(unit->hwnd, &text[0], length + 1);
      text.resize(static_cast<size_t>(got > 0 ? got : 0));
      result.text = FromWide(text, &result.exact);
    }
  }
  return result;
}

HWND GetWindowHandle(uint32_t window, uint32_t control) { return RequireUnit(window, control).hwnd; }

void DestroyWindowOrControl(uint32_t window, uint32_t control) {
  LoadedWindow* loaded = FindLoadedWindow(window);
  if (!loaded || !FindUnit(*loaded, control)) FatalRuntimeError(kNoUnit);
  if (control == WindowSelf) {
    loaded->pending_destroy = true;
    PostMessageW(loaded->hwnd, kDestroyRequest, 0, 0);
    return;
  }
  auto& units = loaded->units;
  for (size_t i = 1; i < units.size(); ++i) {
    if (units[i].number != control) continue;
    HWND h = units[i].hwnd;
    const int tab_position = TabPosition(*loaded, h);
    units.erase(units.begin() + static_cast<std::ptrdiff_t>(i));
    if (!h) return;
    DestroyWindow(h);
    KeepFocusAfter(*loaded, h, tab_position);
    return;
  }
}

namespace {

HWND EditBoxOf(uint32_t window, uint32_t control) {
  HWND h = RequireUnit(window, control).hwnd;
  if (!h || !IsWindow(h)) FatalRuntimeError(kNoUnit);
  return h;
}

// Replaces what lies from `from` to the end, and scrolls the box to show it.
void ReplaceTail(HWND box, int from, const Text& text) {
  const int length = GetWindowTextLengthW(box);
  const std::wstring wide = ToWide(text);
  SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(from < length ? from : length),
               static_cast<LPARAM>(length));
  SendMessageW(box, EM_SCROLLCARET, 0, 0);
  SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
}

}  // namespace

void AppendEditText(uint32_t window, uint32_t control, std::initializer_list<Text> texts) {
  HWND h = EditBoxOf(window, control);
  for (const Text& text : texts) ReplaceTail(h, GetWindowTextLengthW(h), text);
}

int EditTextLength(uint32_t window, uint32_t control) {
  return GetWindowTextLengthW(EditBoxOf(window, control));
}

void ReplaceEditTextFrom(uint32_t window, uint32_t control, int from, const Text& text) {
  ReplaceTail(EditBoxOf(window, control), from, text);
}

}  // namespace lumora
