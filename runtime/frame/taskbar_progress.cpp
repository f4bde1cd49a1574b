#include "runtime/frame/taskbar_progress.h"

namespace lumora {

TaskbarProgress::TaskbarProgress(HWND window) : window_(window) {
  if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                              reinterpret_cast<void**>(list_.out())))) {
    return;  // before Windows 7, or a system without a taskbar: no button to show it on
  }
  if (FAILED(list_->HrInit())) list_.reset();
}

TaskbarProgress::~TaskbarProgress() {
  if (list_ && IsWindow(window_)) list_->SetProgressState(window_, TBPF_NOPROGRESS);
}

void TaskbarProgress::Show(uint64_t done, uint64_t total) {
  if (!list_ || !IsWindow(window_)) return;
  list_->SetProgressValue(window_, done, total ? total : 1);
}

}  // namespace lumora
