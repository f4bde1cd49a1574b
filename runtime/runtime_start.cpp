/*
 * Prepares the process before any window of the program is used and removes the hidden message
 * window at the end. The thread that calls StartRuntime becomes a single-threaded OLE apartment
 * and owns that window, so DestroyRuntimeWindow has to run on the same thread.
 */
#include <windows.h>
#include <ole2.h>

#include <string>

#include "runtime/frame_internal.h"
#include "runtime/program_frame.h"

namespace lumora {
namespace {

HWND g_runtime_window = nullptr;

void SetCurrentDirectoryToProgramFolder() {
  wchar_t path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // A path that does not fit returns the full buffer size, so MAX_PATH means it was cut off; the
  // current directory then stays as it was.
  if (length == 0 || length >= MAX_PATH) return;
  std::wstring folder(path, length);
  const size_t slash = folder.rfind(L'\\');
  if (slash == std::wstring::npos) return;
  folder.resize(slash + 1);  // keeps the backslash, so a root folder stays "C:\"
  SetCurrentDirectoryW(folder.c_str());
}

// A window of no size for the runtime's private messages; never shown.
void CreateRuntimeWindow() {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"LumoraRuntimeWindow";
  RegisterClassExW(&wc);
  g_runtime_window = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0,
                                     nullptr, nullptr, wc.hInstance, nullptr);
}

}  // namespace

void StartRuntime(std::initializer_list<const WindowLayout*> layouts) {
  TakeEnvironmentSnapshot();
  OleInitialize(nullptr);
  SetCurrentDirectoryToProgramFolder();
  CreateRuntimeWindow();
  RegisterWindowLayouts(layouts);
}

void DestroyRuntimeWindow() {
  if (g_runtime_window) DestroyWindow(g_runtime_window);
  // Clearing the handle makes a second call do nothing.
  g_runtime_window = nullptr;
}

}  // namespace lumora
