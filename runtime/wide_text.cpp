/*
 * Converts between GBK, UTF-16 and UTF-8 with the Windows calls, each run twice: first without a
 * buffer to learn the length, then to fill a string of exactly that size. GBK reaches UTF-8
 * through UTF-16, which those calls need on one side. Empty input, or input too long for an int,
 * gives an empty result.
 */
#include "runtime/wide_text.h"

#include <windows.h>
#include <climits>

namespace lumora {

std::wstring ToWide(const Text& text) {
  // The call fails on a length of zero, and the cast below would mangle one above INT_MAX.
  if (text.empty() || text.size() > INT_MAX) return std::wstring();
  const int bytes = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(kGbkCodePage, 0, text.c_str(), bytes, nullptr, 0);
  if (units <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(kGbkCodePage, 0, text.c_str(), bytes, &wide[0], units);
  return wide;
}

Text FromWide(const wchar_t* units, size_t count, bool* lossless) {
  if (lossless) *lossless = true;
  if (!units || count == 0 || count > INT_MAX) return Text();
  const int n = static_cast<int>(count);
  // No best fit: a character GBK lacks must not turn into a look-alike (a path
  // "C:\Ａ" must not silently become another folder).
  const int bytes = WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, units, n, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return Text();
  std::string gbk(static_cast<size_t>(bytes), '\0');
  BOOL usedDefault = FALSE;
  // Flags and input must match the sizing call, or `bytes` may not fit.
  WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, units, n, &gbk[0], bytes, nullptr, &usedDefault);
  if (lossless) *lossless = !usedDefault;
  return Text(std::move(gbk));
}

Text FromWide(const std::wstring& text, bool* lossless) { return FromWide(text.data(), text.size(), lossless); }

// Null is caught here because wcslen would read through it.
Text FromWideZ(const wchar_t* text) { return text ? FromWide(text, wcslen(text)) : Text(); }

std::string ToUtf8(const Text& text) {
  const std::wstring wide = ToWide(text);
  if (wide.empty() || wide.size() > INT_MAX) return std::string();
  const int n = static_cast<int>(wide.size());
  // For "中", two GBK bytes became one unit in `wide`, and this returns 3.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, &utf8[0], bytes, nullptr, nullptr);
  return utf8;
}

}  // namespace lumora
