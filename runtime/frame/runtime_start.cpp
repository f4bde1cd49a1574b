#include <windows.h>
#include <ole2.h>

#include "runtime/frame/frame_internal.h"
#include "runtime/files/paths.h"
#include "runtime/frame/program_frame.h"
#include "runtime/values/wide_text.h"

namespace lumora {
namespace {

HWND g_runtime_window = nullptr;
bool g_windowless = false;

// Relative names resolve beside the program; a folder that cannot be entered leaves the
// directory the program was started in, which is no reason not to start.
void SetCurrentDirectoryToProgramFolder() {
  const Text folder = OwnFolder();
  if (!folder.empty()) SetCurrentDirectoryW(ToWide(folder).c_str());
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

void StartWindowlessRuntime() {
  g_windowless = true;
  TakeEnvironmentSnapshot();
  // The multithreaded apartment makes no window: a single-threaded one makes a hidden
  // window for its calls, and a process's first window starts Wine's desktop process in
  // a new session (about a third of a second). The shell's link objects live in either.
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  SetCurrentDirectoryToProgramFolder();
}

bool RuntimeIsWindowless() { return g_windowless; }

void EndRuntimeApartment() {
  if (g_windowless)
    CoUninitialize();
  else
    OleUninitialize();
}

void DestroyRuntimeWindow() {
  if (g_runtime_window) DestroyWindow(g_runtime_window);
  g_runtime_window = nullptr;
}

}  // namespace lumora
