// What the installer's benchmark build adds to the product: it watches the product's
// work spans and times the path box's keystrokes, writing "<name> <milliseconds>" lines
// to the file named by LUMORA_BENCH_LOG. The product's own code is the shipped code; this
// file only watches it, from the moment the program starts.
#include <windows.h>

#include <cstdio>

#include "runtime/values/win_handles.h"
#include "runtime/watch/work_span.h"
#include "skin/composition.h"

namespace lumora {
namespace {

const wchar_t* BenchLogPath() {
  static wchar_t path[MAX_PATH] = {};
  static bool read = false;
  if (!read) {
    read = true;
    const DWORD n = GetEnvironmentVariableW(L"LUMORA_BENCH_LOG", path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) path[0] = 0;
  }
  return path[0] ? path : nullptr;
}

void WriteSpan(const char* name, double milliseconds) {
  const wchar_t* path = BenchLogPath();
  if (!path) return;
  // A log line's refresh is followed by one present of the same frame alone, at the same
  // moment: a present costs more while the window's stage opens (pictures, sound) than
  // in a quiet moment, and the two are compared.
  if (lstrcmpA(name, "refresh") == 0 && KeptWindow && LastFrame) {
    WorkSpan span("refresh_present");
    PresentLayered(KeptWindow, LastFrame.get());
  }
  char line[96];
  const int n = std::snprintf(line, sizeof line, "%s %.3f\r\n", name, milliseconds);
  FileHandle log(CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr));
  DWORD written;
  if (log && n > 0) WriteFile(log.get(), line, static_cast<DWORD>(n), &written, nullptr);
}

// The path box's keystrokes: each WM_KEYDOWN and WM_CHAR (one composition and present
// each) is timed through a procedure wrapped around the box's own, followed after a
// character by one present of the same frame alone. The box is wrapped when its first key
// is taken from the queue: by then it has joined the layered picture.
WNDPROC g_box_proc = nullptr;
HWND g_box = nullptr;

LRESULT CALLBACK TimedKeysProc(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_KEYDOWN && message != WM_CHAR) return CallWindowProcW(g_box_proc, box, message, wparam, lparam);
  LRESULT result;
  {
    WorkSpan span(message == WM_KEYDOWN ? "keydown" : "char");
    result = CallWindowProcW(g_box_proc, box, message, wparam, lparam);
  }
  if (message == WM_CHAR && FocusWindow && LastFrame) {
    WorkSpan span("present");
    PresentLayered(FocusWindow, LastFrame.get());
  }
  return result;
}

bool IsEditBox(HWND window) {
  wchar_t name[16] = {};
  return GetClassNameW(window, name, 16) > 0 && lstrcmpiW(name, L"Edit") == 0;
}

LRESULT CALLBACK TakenMessage(int code, WPARAM wparam, LPARAM lparam) {
  const MSG* msg = reinterpret_cast<const MSG*>(lparam);
  if (code == HC_ACTION && wparam == PM_REMOVE && msg->message == WM_KEYDOWN && msg->hwnd != g_box &&
      !g_box && IsEditBox(msg->hwnd) && !(GetWindowLongPtrW(msg->hwnd, GWL_STYLE) & ES_MULTILINE)) {
    g_box = msg->hwnd;
    g_box_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(g_box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TimedKeysProc)));
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// Before WinMain: on the thread that will run the window.
const bool g_watching = [] {
  if (!BenchLogPath()) return false;
  WatchSpans(WriteSpan);
  SetWindowsHookExW(WH_GETMESSAGE, TakenMessage, nullptr, GetCurrentThreadId());
  return true;
}();

}  // namespace
}  // namespace lumora
