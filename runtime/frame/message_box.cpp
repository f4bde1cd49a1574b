/*
 * The short form supplies the title and calls the full one, which wraps MessageBoxW.
 */
#include "runtime/frame/message_box.h"

#include "runtime/values/wide_text.h"

namespace lumora {

int ShowMessageBox(const Text& message, int style) {
  return ShowMessageBox(message, style, "信息：");
}

int ShowMessageBox(const Text& message, int style, const Text& title, HWND owner) {
  UINT flags = static_cast<UINT>(style);
  if (!(flags & MB_SYSTEMMODAL)) flags |= MB_TASKMODAL;
  // IDOK is 1 and becomes 0; failure, 0, becomes -1.
  return MessageBoxW(owner, ToWide(message).c_str(), ToWide(title).c_str(), flags) - 1;
}

}  // namespace lumora
