// The share of a long task shown on a window's taskbar button, where the system can show
// one (ITaskbarList3, Windows 7 on). Where it cannot, nothing is shown and nothing fails.
#pragma once
#include <windows.h>
#include <shobjidl.h>

#include <cstdint>

#include "runtime/values/win_handles.h"

namespace lumora {

class TaskbarProgress {
 public:
  // COM must be initialised on this thread (the program frame does so).
  explicit TaskbarProgress(HWND window);
  // The button goes back to showing no progress.
  ~TaskbarProgress();
  TaskbarProgress(const TaskbarProgress&) = delete;
  TaskbarProgress& operator=(const TaskbarProgress&) = delete;

  void Show(uint64_t done, uint64_t total);

 private:
  HWND window_;
  ComPtr<ITaskbarList3> list_;
};

}  // namespace lumora
