// The runtime error the program cannot continue from: a box, no clean-up, exit code -1.
#pragma once
#include "runtime/text.h"

namespace lumora {

// Box text: "运行时出错!\r\n\r\n" [+ "错误代码：" n "\r\n\r\n"] [+ "错误信息：" message "\r\n"].
[[noreturn]] void FatalRuntimeError(const Text& message, int number = 0);

// The box text alone, for tests.
Text FatalErrorBoxText(const Text& message, int number);

}  // namespace lumora
