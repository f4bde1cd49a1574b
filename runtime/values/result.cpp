/*
 * Builds failure Results whose message joins the attempted action with the system's description of
 * the error code.
 */
#include "runtime/values/result.h"

#include "runtime/values/text_ops.h"
#include "runtime/values/wide_text.h"

namespace lumora {

Text SystemErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system stores its own buffer's address through this argument, hence
  // the cast and the LocalFree below.
  DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                    FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length ? std::wstring(buffer, length) : std::wstring();
  if (buffer) LocalFree(buffer);
  // MAX_WIDTH_MASK turns the line break into a blank; the text ends in it.
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\r' || text.back() == L'\n'))
    text.pop_back();
  if (text.empty()) return "错误代码 " + ToText(static_cast<int64_t>(code));
  return FromWide(text);
}

Result Result::FromError(DWORD code, const Text& what) {
  return Fail(what.empty() ? SystemErrorText(code) : what + "：" + SystemErrorText(code), code);
}

// Reads the thread's last error, so it must run before another system call overwrites it.
Result Result::FromLastError(const Text& what) { return FromError(GetLastError(), what); }

}  // namespace lumora
