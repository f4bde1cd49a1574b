/*
 * Puts a timing procedure in front of a window's own one and forwards each message to it, logging
 * how long the key messages take.
 */
#include "app/bench_keys.h"

#include "app/bench_log.h"
#include "skin/composition.h"

namespace lumora {
namespace {

WNDPROC g_timed_proc = nullptr;
HWND g_timed_box = nullptr;

LRESULT CALLBACK TimedKeysProc(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_KEYDOWN && message != WM_CHAR) {
    return CallWindowProcA(g_timed_proc, box, message, wparam, lparam);
  }
  LRESULT result;
  {
    BenchSpan span(message == WM_KEYDOWN ? "keydown" : "char");
    result = CallWindowProcA(g_timed_proc, box, message, wparam, lparam);
  }
  if (message == WM_CHAR && FocusWindow && LastFrame) {
    BenchSpan span("present");
    PresentLayered(FocusWindow, LastFrame.get());
  }
  return result;
}

}  // namespace

void TimePathBoxKeys(HWND path_box) {
  char path[8];
  // Only presence counts: a value longer than the buffer returns the size needed, which is nonzero
  // too.
  if (!GetEnvironmentVariableA("LUMORA_BENCH_LOG", path, sizeof path)) return;
  // Wrapping the same box twice would save TimedKeysProc as its own predecessor and recurse
  // without end.
  if (!path_box || path_box == g_timed_box) return;
  g_timed_box = path_box;
  g_timed_proc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(path_box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TimedKeysProc)));
}

}  // namespace lumora
