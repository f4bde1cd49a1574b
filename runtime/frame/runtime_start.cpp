#include <windows.h>
#include <ole2.h>

#include "runtime/frame/frame_internal.h"
#include "runtime/files/paths.h"
#include "runtime/frame/program_frame.h"
#include "runtime/values/wide_text.h"

namespace lumora {
namespace {

enum class Apartment { kNone, kOle, kMultithreaded };
Apartment g_apartment = Apartment::kNone;
bool g_windowless = false;

// Relative names resolve beside the program; a folder that cannot be entered leaves the
// directory the program was started in, which is no reason not to start.
void SetCurrentDirectoryToProgramFolder() {
  const Text folder = OwnFolder();
  if (!folder.empty()) SetCurrentDirectoryW(ToWide(folder).c_str());
}

}  // namespace

void StartRuntime(std::initializer_list<const WindowLayout*> layouts) {
  TakeEnvironmentSnapshot();
  SetCurrentDirectoryToProgramFolder();
  RegisterWindowLayouts(layouts);
}

void EnterOleApartment() {
  if (g_windowless || g_apartment != Apartment::kNone) return;
  if (SUCCEEDED(OleInitialize(nullptr))) g_apartment = Apartment::kOle;
}

void StartWindowlessRuntime() {
  g_windowless = true;
  TakeEnvironmentSnapshot();
  // The multithreaded apartment makes no window: a single-threaded one makes a hidden
  // window for its calls, and a process's first window starts Wine's desktop process in
  // a new session (about a third of a second). The shell's link objects live in either.
  if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) g_apartment = Apartment::kMultithreaded;
  SetCurrentDirectoryToProgramFolder();
}

bool RuntimeIsWindowless() { return g_windowless; }

void EndRuntimeApartment() {
  if (g_apartment == Apartment::kOle) OleUninitialize();
  if (g_apartment == Apartment::kMultithreaded) CoUninitialize();
  g_apartment = Apartment::kNone;
}

}  // namespace lumora
