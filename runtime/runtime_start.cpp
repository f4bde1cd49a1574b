#include <windows.h>
#include <ole2.h>

#include "runtime/frame_internal.h"
#include "runtime/program_frame.h"

namespace lumora {
namespace {

HWND g_runtime_window = nullptr;

// Position just past the last backslash that is not the trail byte of a GBK character.
size_t FolderLength(const char* path, size_t length) {
  size_t end = 0;
  for (size_t i = 0; i < length; ++i) {
    if (IsLeadByte(static_cast<unsigned char>(path[i]))) {
      ++i;
    } else if (path[i] == '\\') {
      end = i + 1;
    }
  }
  return end;
}

void SetCurrentDirectoryToProgramFolder() {
  char path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  const size_t folder = FolderLength(path, length);
  if (folder == 0) return;
  path[folder] = '\0';  // keeps the backslash, so a root folder stays "C:\"
  SetCurrentDirectoryA(path);
}

// A window of no size for the runtime's private messages; never shown.
void CreateRuntimeWindow() {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "LumoraRuntimeWindow";
  RegisterClassExA(&wc);
  g_runtime_window = CreateWindowExA(WS_EX_TOOLWINDOW, wc.lpszClassName, "", WS_POPUP, 0, 0, 0, 0,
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
  g_runtime_window = nullptr;
}

}  // namespace lumora
