#include "runtime/values/wide_text.h"

#include <windows.h>
#include <climits>

#include "runtime/values/gb18030.h"

namespace lumora {
namespace {

// Most texts are whole in code page 936 (every constant of the program is): one call.
// A four-byte form or a byte 0xFF makes the strict call fail, and the walk below takes over.
bool Whole936ToWide(const Text& text, std::wstring& wide) {
  const int bytes = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, text.c_str(), bytes, nullptr, 0);
  if (units <= 0) return false;
  wide.assign(static_cast<size_t>(units), L'\0');
  return MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, text.c_str(), bytes, &wide[0], units) == units;
}

// No best fit: a character must never turn into a look-alike (a path "C:\Ａ" must not
// silently become another folder). 0xFF is 936's form of U+F8F5, which 936 does not read.
bool WholeWideTo936(const wchar_t* units, int count, std::string& bytes) {
  const int n = WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, units, count, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return false;
  bytes.assign(static_cast<size_t>(n), '\0');
  BOOL usedDefault = FALSE;
  if (WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, units, count, &bytes[0], n, nullptr, &usedDefault) != n)
    return false;
  return !usedDefault && bytes.find('\xFF') == std::string::npos;
}

void AppendUnits(uint32_t codePoint, std::wstring& wide) {
  if (codePoint < 0x10000) {
    wide.push_back(static_cast<wchar_t>(codePoint));
    return;
  }
  codePoint -= 0x10000;
  wide.push_back(static_cast<wchar_t>(0xD800 + (codePoint >> 10)));
  wide.push_back(static_cast<wchar_t>(0xDC00 + (codePoint & 0x3FF)));
}

bool IsHighSurrogate(wchar_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(wchar_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::wstring ToWide(const Text& text, bool* exact) {
  if (exact) *exact = true;
  std::wstring wide;
  if (text.empty() || text.size() > INT_MAX || Whole936ToWide(text, wide)) return wide;
  wide.clear();
  // Character by character, cut by the one walker: what the program takes for one
  // character is one character here too.
  for (GbkChar c : GbkChars(text)) {
    uint32_t codePoint = 0;
    if (!CharCodePoint(text.c_str() + c.pos, c.width, codePoint)) {
      codePoint = '?';
      if (exact) *exact = false;
    }
    AppendUnits(codePoint, wide);
  }
  return wide;
}

Text FromWide(const wchar_t* units, size_t count, bool* lossless) {
  if (lossless) *lossless = true;
  if (!units || count == 0 || count > INT_MAX) return Text();
  std::string bytes;
  if (WholeWideTo936(units, static_cast<int>(count), bytes)) return Text(std::move(bytes));
  bytes.clear();
  for (size_t i = 0; i < count; ++i) {
    uint32_t codePoint = units[i];
    if (IsHighSurrogate(units[i]) && i + 1 < count && IsLowSurrogate(units[i + 1])) {
      codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (units[++i] - 0xDC00u);
    } else if (IsHighSurrogate(units[i]) || IsLowSurrogate(units[i])) {
      codePoint = '?';  // a lone surrogate is no character
      if (lossless) *lossless = false;
    }
    AppendCharBytes(codePoint, bytes);
  }
  return Text(std::move(bytes));
}

Text FromWide(const std::wstring& text, bool* lossless) { return FromWide(text.data(), text.size(), lossless); }

Text FromWideZ(const wchar_t* text) { return text ? FromWide(text, wcslen(text)) : Text(); }

std::string ToUtf8(const Text& text) {
  const std::wstring wide = ToWide(text);
  if (wide.empty() || wide.size() > INT_MAX) return std::string();
  const int n = static_cast<int>(wide.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, &utf8[0], bytes, nullptr, nullptr);
  return utf8;
}

}  // namespace lumora
