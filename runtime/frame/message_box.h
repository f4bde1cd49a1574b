// The system's message box.
#pragma once
#include <windows.h>

#include "runtime/values/text.h"

namespace lumora {

// Shows `message` with `style`; task-modal unless the style asks for system-modal. The
// title is "信息：" unless given; an owner only when given. Returns which button closed
// it, counted from 0: 0 OK, 1 Cancel, 2 Abort, 3 Retry, 4 Ignore, 5 Yes, 6 No (-1 when
// the box could not be shown). Messages keep being dispatched while it is open.
int ShowMessageBox(const Text& message, int style);
int ShowMessageBox(const Text& message, int style, const Text& title, HWND owner = nullptr);

}  // namespace lumora
