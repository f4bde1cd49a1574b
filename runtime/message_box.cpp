/*
 * Shows a message box, task-modal unless the style asks for system-modal, and returns the button
 * counted from zero: IDOK (1) gives 0, a failed call -1.
 */
#include "runtime/message_box.h"

namespace lumora {

int ShowMessageBox(const Text& message, int style) {
  return ShowMessageBox(message, style, "信息：");
}

int ShowMessageBox(const Text& message, int style, const Text& title, HWND owner) {
  UINT flags = static_cast<UINT>(style);
  if (!(flags & MB_SYSTEMMODAL)) flags |= MB_TASKMODAL;
  return MessageBoxA(owner, message.c_str(), title.c_str(), flags) - 1;
}

}  // namespace lumora
