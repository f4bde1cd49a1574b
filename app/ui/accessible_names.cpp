/*
 * Names the log and path boxes for screen readers through their window handles, so both controls
 * must exist first.
 */
#include "app/ui/accessible_names.h"

#include "app/ui/main_window.h"
#include "runtime/frame/accessible_controls.h"
#include "runtime/frame/program_frame.h"

namespace lumora {

void NameControlsForScreenReaders() {
  SetAccessibleName(GetWindowHandle(kMainWindow, kLogBox), "安装信息");
  SetAccessibleName(GetWindowHandle(kMainWindow, kPathBox), "安装路径");
}

}  // namespace lumora
