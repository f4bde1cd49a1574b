// The runtime error the program cannot continue from: a box, no clean-up, exit code -1.
// Any part may raise it; the frame, which owns the exit, defines it
// (runtime/frame/fatal_error.cpp).
#pragma once
#include "runtime/values/text.h"

namespace lumora {

// Box text: "运行时出错!\r\n\r\n" [+ "错误代码：" n "\r\n\r\n"] [+ "错误信息：" message "\r\n"].
[[noreturn]] void FatalRuntimeError(const Text& message, int number = 0);

// The box text alone, for tests.
Text FatalErrorBoxText(const Text& message, int number);

}  // namespace lumora
