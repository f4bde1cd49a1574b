/*
 * Lets screen readers ask a window control for its name, role, state, value and default action.
 * ExposeToScreenReaders puts AccessibleControlProc in front of the control's own window procedure
 * and keeps the old one as a window property. When WM_GETOBJECT asks for the client object,
 * AnswerObjectRequest wraps the system's standard object in a ControlAccessible and hands that
 * out; other messages go on to the old procedure. Names given through SetAccessibleName sit in a
 * map shared by all controls and go before the caption. The property and the map entry are dropped
 * on WM_NCDESTROY.
 */
#include "runtime/frame/accessible_controls.h"
#include "runtime/frame/frame_internal.h"

#include <oleacc.h>

#include <map>
#include <string>

#include "runtime/values/system_function.h"
#include "runtime/values/wide_text.h"
#include "runtime/values/win_handles.h"

namespace lumora {
namespace {

// The window property that holds the replaced window procedure. Its presence also marks a control
// as already exposed.
constexpr wchar_t kPreviousProc[] = L"Lumora_AccessibleProc";

// Written out: MinGW's import library gives IID_IAccessible a value that oleacc's
// objects do not answer to.
constexpr IID kIAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// Keyed by window handle. Entries are erased on WM_NCDESTROY, as Windows may give the same handle
// value to a later window, which would then take over the old name.
std::map<HWND, std::wstring>& Names() {
  static std::map<HWND, std::wstring> names;
  return names;
}

enum class ControlClass { kPushButton, kEditBox, kOther };

// Only the class name decides, not the button style. A name longer than 15 characters is cut to
// fit and so matches neither; a destroyed window leaves the buffer empty and counts as kOther.
ControlClass ClassOf(HWND control) {
  wchar_t name[16] = {};
  GetClassNameW(control, name, 16);
  if (lstrcmpiW(name, L"Edit") == 0) return ControlClass::kEditBox;
  if (lstrcmpiW(name, L"Button") == 0) return ControlClass::kPushButton;
  return ControlClass::kOther;
}

std::wstring WindowTextOf(HWND control) {
  const int length = GetWindowTextLengthW(control);
  // One more than the length, for the terminator: "OK" needs 3 characters, of which 2 are kept by
  // the resize below. The second call's count decides, as the text may have become shorter in
  // between.
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  const int got = GetWindowTextW(control, &text[0], length + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

// A caption's "&" marks its access key; "&&" is a plain "&".
std::wstring WithoutAccessMarks(const std::wstring& caption) {
  std::wstring plain;
  for (size_t i = 0; i < caption.size(); ++i) {
    // Skips the mark and takes whatever follows it, so "&Save && Exit" becomes "Save & Exit". A
    // "&" at the very end has nothing to mark and is kept.
    if (caption[i] == L'&' && i + 1 < caption.size()) ++i;
    plain += caption[i];
  }
  return plain;
}

// The caller owns the string and frees it with SysFreeString. Empty text gives an allocated empty
// string and S_OK, not null.
HRESULT ReturnText(const std::wstring& text, BSTR* out) {
  if (!out) return E_INVALIDARG;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The control's own answers for what screen readers ask first (name, role, state, value,
// default action); the rest comes from the system's standard object for the window.
class ControlAccessible final : public IAccessible {
 public:
  // `standard` may be null: the methods that pass their question on then answer E_NOTIMPL.
  ControlAccessible(HWND control, IAccessible* standard) : control_(control), standard_(standard) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kIAccessible) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    // A pointer obtained here comes from the standard object, so later calls through it do not
    // reach the answers of this class.
    return standard_ ? standard_->QueryInterface(iid, out) : E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because refs_ is gone after the delete.
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch: screen readers call through the table, not by name.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_INVALIDARG;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_ ? standard_->get_accParent(parent) : E_NOTIMPL;
  }
  // The control is a leaf. That is why the methods answered here accept no child but CHILDID_SELF.
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (!count) return E_INVALIDARG;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** child) override {
    if (child) *child = nullptr;
    return E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (!IsSelf(child)) return E_INVALIDARG;
    // A screen reader can hold this object longer than the control lives.
    if (!IsWindow(control_)) return E_FAIL;
    // A given name wins even when it is empty. An edit box without one would be named by its own
    // content, since that is its window text.
    const auto given = Names().find(control_);
    if (given != Names().end()) return ReturnText(given->second, name);
    return ReturnText(WithoutAccessMarks(WindowTextOf(control_)), name);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    if (!IsSelf(child)) return E_INVALIDARG;
    if (!IsWindow(control_)) return E_FAIL;
    if (ClassOf(control_) != ControlClass::kEditBox) return DISP_E_MEMBERNOTFOUND;
    // Unlike a caption, the content is returned with every "&" in it, as an edit box gives that
    // character no special meaning.
    return ReturnText(WindowTextOf(control_), value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return standard_ ? standard_->get_accDescription(child, description) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!IsSelf(child) || !role) return E_INVALIDARG;
    // For a destroyed control ClassOf gives kOther, so the question goes to the standard object.
    switch (ClassOf(control_)) {
      case ControlClass::kPushButton:
        role->vt = VT_I4;
        role->lVal = ROLE_SYSTEM_PUSHBUTTON;
        return S_OK;
      case ControlClass::kEditBox:
        role->vt = VT_I4;
        role->lVal = ROLE_SYSTEM_TEXT;
        return S_OK;
      default:
        return standard_ ? standard_->get_accRole(child, role) : E_NOTIMPL;
    }
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (!IsSelf(child) || !state) return E_INVALIDARG;
    if (!IsWindow(control_)) return E_FAIL;
    // The flags add up: a visible, enabled, read-only edit box with the focus reports FOCUSABLE,
    // FOCUSED and READONLY together.
    LONG flags = 0;
    // Also set when the control itself is shown but a window above it is hidden.
    if (!IsWindowVisible(control_)) flags |= STATE_SYSTEM_INVISIBLE;
    if (!IsWindowEnabled(control_)) {
      flags |= STATE_SYSTEM_UNAVAILABLE;
    } else {
      flags |= STATE_SYSTEM_FOCUSABLE;
    }
    // GetFocus knows only the focus of the calling thread's own windows, so this holds when the
    // call runs on the control's thread.
    if (GetFocus() == control_) flags |= STATE_SYSTEM_FOCUSED;
    const LONG_PTR style = GetWindowLongPtrW(control_, GWL_STYLE);
    // The class is checked first because the low style bits mean something else in each window
    // class.
    if (ClassOf(control_) == ControlClass::kEditBox && (style & ES_READONLY)) flags |= STATE_SYSTEM_READONLY;
    if (ClassOf(control_) == ControlClass::kPushButton &&
        (SendMessageW(control_, BM_GETSTATE, 0, 0) & BST_PUSHED)) {
      flags |= STATE_SYSTEM_PRESSED;
    }
    state->vt = VT_I4;
    state->lVal = flags;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_ ? standard_->get_accHelp(child, help) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return standard_ ? standard_->get_accHelpTopic(file, child, topic) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return standard_ ? standard_->get_accKeyboardShortcut(child, shortcut) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    return standard_ ? standard_->get_accFocus(focus) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    return standard_ ? standard_->get_accSelection(selection) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    if (!IsSelf(child)) return E_INVALIDARG;
    if (ClassOf(control_) != ControlClass::kPushButton) return DISP_E_MEMBERNOTFOUND;
    return ReturnText(L"\u6309\u4E0B", action);  // 按下, "press"
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return standard_ ? standard_->accSelect(flags, child) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    return standard_ ? standard_->accLocation(left, top, width, height, child) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return standard_ ? standard_->accNavigate(direction, start, end) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
    return standard_ ? standard_->accHitTest(x, y, child) : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    if (!IsSelf(child)) return E_INVALIDARG;
    if (ClassOf(control_) != ControlClass::kPushButton) return DISP_E_MEMBERNOTFOUND;
    // A control the user could not click must not be clicked this way either.
    if (!IsWindowVisible(control_) || !IsWindowEnabled(control_)) return E_FAIL;
    // Posted: the click runs once the caller has its answer, as a key press would.
    PostMessageW(GetParent(control_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control_), BN_CLICKED),
                 reinterpret_cast<LPARAM>(control_));
    // Tells that the click was handed over, not that the parent has handled it.
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  // Private, so that only Release can end the object; a local variable of this type does not
  // compile.
  ~ControlAccessible() = default;

  // The first reference belongs to the creator, AnswerObjectRequest, which gives it up once the
  // object is handed over.
  LONG refs_ = 1;
  HWND control_;
  ComPtr<IAccessible> standard_;
};

// oleacc is loaded when a screen reader first asks, not at start.
LRESULT AnswerObjectRequest(HWND control, WPARAM wparam) {
  auto lresult_from_object = reinterpret_cast<decltype(&::LresultFromObject)>(
      reinterpret_cast<void*>(FindSystemFunction("oleacc.dll", "LresultFromObject")));
  auto create_standard = reinterpret_cast<decltype(&::CreateStdAccessibleObject)>(
      reinterpret_cast<void*>(FindSystemFunction("oleacc.dll", "CreateStdAccessibleObject")));
  // Zero means no answer: the window procedure then passes the request on as if the control had
  // not been exposed.
  if (!lresult_from_object || !create_standard) return 0;
  IAccessible* standard = nullptr;
  // Without a standard object the control still answers for its name, value and state.
  if (FAILED(create_standard(control, OBJID_CLIENT, kIAccessible, reinterpret_cast<void**>(&standard))))
    standard = nullptr;
  auto* object = new ControlAccessible(control, standard);
  const LRESULT result = lresult_from_object(kIAccessible, wparam, object);
  // LresultFromObject holds its own reference while the screen reader needs the object. If it
  // failed, this release deletes the object.
  object->Release();
  return result;
}

LRESULT CALLBACK AccessibleControlProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
  // Read before the message is passed on, since the WM_NCDESTROY case removes the property.
  const auto previous = reinterpret_cast<WNDPROC>(GetPropW(control, kPreviousProc));
  // OBJID_CLIENT is negative (-4), and on 64-bit it may arrive sign-extended or not. Comparing the
  // low 32 bits, 0xFFFFFFFC, matches both forms.
  if (message == WM_GETOBJECT && static_cast<DWORD>(lparam) == static_cast<DWORD>(OBJID_CLIENT)) {
    // A screen reader may ask while the first window is being shown: the answer is marshalled.
    EnterOleApartment();
    if (const LRESULT answer = AnswerObjectRequest(control, wparam)) return answer;
  }
  // The old procedure runs first: the change event below must find the new text in place, and the
  // cleanup must come after the control's own handling of its last message.
  const LRESULT result = previous ? CallWindowProcW(previous, control, message, wparam, lparam)
                                  : DefWindowProcW(control, message, wparam, lparam);
  switch (message) {
    case WM_SETTEXT:
    case EM_REPLACESEL:
      // A new log line: screen readers hear of the box's new value.
      if (ClassOf(control) == ControlClass::kEditBox)
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, control, OBJID_CLIENT, CHILDID_SELF);
      break;
    case WM_NCDESTROY:
      Names().erase(control);
      RemovePropW(control, kPreviousProc);
      break;
    default:
      break;
  }
  return result;
}

}  // namespace

void ExposeToScreenReaders(HWND control) {
  // A second pass would store AccessibleControlProc as its own predecessor, and each forwarded
  // message would call itself without end.
  if (!IsWindow(control) || GetPropW(control, kPreviousProc)) return;
  const LONG_PTR previous =
      SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AccessibleControlProc));
  SetPropW(control, kPreviousProc, reinterpret_cast<HANDLE>(previous));
}

// Replaces an earlier name. With an empty `name` the control is announced without one, as the
// caption is then no longer used.
void SetAccessibleName(HWND control, const Text& name) {
  if (IsWindow(control)) Names()[control] = ToWide(name);
}

}  // namespace lumora
