// The outcome of a step: success, or why it failed (a Windows error code, or 0 when the
// cause is not a system error, and a message saying what went wrong). Carried unchanged to
// the log line, the log file and the error box, so that each of them can say why.
#pragma once
#include <windows.h>

#include "runtime/values/text.h"

namespace lumora {

class Result {
 public:
  static Result Ok() { return Result(); }
  // A failure whose cause is what `message` says (a damaged entry, an unusable path).
  static Result Fail(Text message, DWORD code = 0) { return Result(false, code, std::move(message)); }
  // A failure of a system call: `what` names the attempt, the system's text for `code`
  // is added after it.
  static Result FromError(DWORD code, const Text& what);
  // The same with GetLastError() read now.
  static Result FromLastError(const Text& what);

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  DWORD code() const { return code_; }
  // What went wrong, in the program's own text (GBK); empty on success.
  const Text& message() const { return message_; }

 private:
  Result() = default;
  Result(bool ok, DWORD code, Text message) : ok_(ok), code_(code), message_(std::move(message)) {}
  bool ok_ = true;
  DWORD code_ = 0;
  Text message_;
};

// The system's own description of a Windows error code, without its line break; "错误
// 代码 N" when the system has none.
Text SystemErrorText(DWORD code);

}  // namespace lumora
