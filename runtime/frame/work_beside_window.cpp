#include "runtime/frame/work_beside_window.h"

#include <windows.h>
#include <objbase.h>

#include "runtime/frame/frame_internal.h"
#include "runtime/frame/program_frame.h"
#include "runtime/values/win_handles.h"

namespace lumora {
namespace {

DWORD WINAPI RunWork(void* parameter) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  (*static_cast<const std::function<void()>*>(parameter))();
  if (SUCCEEDED(com)) CoUninitialize();
  return 0;
}

}  // namespace

void RunBesideWindow(const std::function<void()>& work) {
  // Without a window nothing waits for an answer; this thread's apartment serves the work.
  if (RuntimeIsWindowless()) {
    work();
    return;
  }
  KernelHandle thread(CreateThread(nullptr, 0, RunWork, const_cast<std::function<void()>*>(&work), 0, nullptr));
  if (!thread) {
    work();
    return;
  }
  HANDLE handle = thread.get();
  for (;;) {
    ProcessEvents();
    const DWORD woke = MsgWaitForMultipleObjectsEx(1, &handle, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_OBJECT_0) break;
    // The thread must end before `work` goes out of scope: without a working wait, a
    // plain one (no messages for that time, but never a dangling call).
    if (woke == WAIT_FAILED) {
      WaitForSingleObject(handle, INFINITE);
      break;
    }
  }
  ProcessEvents();
}

}  // namespace lumora
