/*
 * Finds the dpi for a window: the value noted on its top-level window wins, then GetDpiForWindow,
 * then the system's dpi, which itself falls back to the screen's device context and last to
 * kDesignDpi.
 */
#include "runtime/frame/screen_dpi.h"

#include "runtime/values/win_handles.h"

namespace lumora {
namespace {

// Windows 10 1607 and later only; Windows 7 has neither, so both are looked up by name
// in the user32 already loaded.
template <typename Function>
Function User32Function(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                : nullptr;
}

}  // namespace

int SystemDpi() {
  static const auto for_system = User32Function<UINT(WINAPI*)()>("GetDpiForSystem");
  if (for_system) {
    const UINT dpi = for_system();
    if (dpi) return static_cast<int>(dpi);
  }
  const WindowDc screen(nullptr);
  const int dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
  return dpi > 0 ? dpi : kDesignDpi;
}

constexpr wchar_t kLayoutDpi[] = L"Lumora_LayoutDpi";

// The number itself is stored in place of a handle, so nothing needs freeing. WindowDpi reads it
// from the root window, so a note on a child is not found.
void SetLayoutDpi(HWND window, int dpi) {
  SetPropW(window, kLayoutDpi, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(dpi)));
}

void ForgetLayoutDpi(HWND window) { RemovePropW(window, kLayoutDpi); }

int WindowDpi(HWND window) {
  if (HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr) {
    // A window without the property gives null, hence 0, and the search goes on.
    const auto noted = static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(root, kLayoutDpi)));
    if (noted > 0) return noted;
  }
  static const auto for_window = User32Function<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
  if (for_window && window) {
    const UINT dpi = for_window(window);
    if (dpi) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

}  // namespace lumora
