/*
 * Composes the fatal error's message and ends the program after showing it; event delivery stops
 * before the box opens, since the box's own message loop still dispatches to the program's
 * windows.
 */
#include "runtime/values/fatal_error.h"

#include <windows.h>

#include <cstdio>

#include "runtime/frame/frame_internal.h"
#include "runtime/frame/program_frame.h"
#include "runtime/values/wide_text.h"

namespace lumora {

Text FatalErrorBoxText(const Text& message, int number) {
  Text text = "运行时出错!\r\n\r\n";
  // Zero means no number: that paragraph is left out.
  if (number != 0) {
    char digits[16];
    snprintf(digits, sizeof digits, "%d", number);
    text += Text("错误代码：") + digits + "\r\n\r\n";
  }
  if (!message.empty()) text += Text("错误信息：") + message + "\r\n";
  return text;
}

void FatalRuntimeError(const Text& message, int number) {
  StopEventDelivery();
  const Text text = FatalErrorBoxText(message, number);
  MessageBoxW(nullptr, ToWide(text).c_str(), ToWide("错误").c_str(), MB_OK | MB_ICONERROR);
  SkipCleanup();
  ExitProgram(-1);
}

}  // namespace lumora
