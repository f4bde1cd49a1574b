#include <ole2.h>

#include <vector>

#include "runtime/frame/frame_internal.h"
#include "runtime/frame/program_frame.h"
#include "runtime/values/system_function.h"

namespace lumora {
namespace {

int g_event_counter = 0;
bool g_exit_running = false;
bool g_cleanup_skipped = false;

std::vector<CleanupRoutine>& CleanupList() {
  static std::vector<CleanupRoutine> list;
  return list;
}

}  // namespace

void RaiseEventCounter() { ++g_event_counter; }
void LowerEventCounter() { --g_event_counter; }
bool EventsEnabled() { return g_event_counter == 0; }
constexpr int kStopped = 0x10000;
void StopEventDelivery() { g_event_counter += kStopped; }
bool ShuttingDown() { return g_event_counter >= kStopped; }
void SkipCleanup() {
  CleanupList().clear();
  g_cleanup_skipped = true;
}

void RegisterCleanup(CleanupRoutine routine) {
  if (!routine) return;
  for (CleanupRoutine r : CleanupList())
    if (r == routine) return;
  CleanupList().push_back(routine);
}

void RunExitSequence() {
  if (g_exit_running) return;
  g_exit_running = true;
  StopEventDelivery();
  // A routine may register another one while the list runs: index, not iterators.
  for (size_t i = 0; i < CleanupList().size(); ++i) CleanupList()[i]();
  CleanupList().clear();
  // The sound threads call winmm by name: they end before its library is freed.
  StopAllSounds();
  // Without the clean-up GDI+ was never shut down and its background thread still runs
  // inside gdiplus.dll: unloading it then would crash the process instead of ending it.
  if (!g_cleanup_skipped) FreeSystemLibraries();
  EndRuntimeApartment();
}

void ExitProgram(int code) {
  RunExitSequence();
  ExitProcess(static_cast<UINT>(code));
}

}  // namespace lumora
