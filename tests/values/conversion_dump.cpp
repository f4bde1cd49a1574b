// Writes the program's conversion of every character to a file, for
// test_conversion.py to compare with Python's gb18030 codec:
//   E <code point> <bytes>     the text FromWide makes of the code point
//   D <bytes> <code point>     what ToWide reads from a form ("-" when not exact)
// Usage: conversion_dump.exe <file>
#include <windows.h>

#include <cstdio>
#include <string>

#include "runtime/values/wide_text.h"

namespace {

std::string Hex(const std::string& bytes) {
  std::string out;
  char digits[3];
  for (unsigned char b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", b);
    out += digits;
  }
  return out;
}

std::wstring Units(unsigned codePoint) {
  if (codePoint < 0x10000) return std::wstring(1, static_cast<wchar_t>(codePoint));
  codePoint -= 0x10000;
  return {static_cast<wchar_t>(0xD800 + (codePoint >> 10)), static_cast<wchar_t>(0xDC00 + (codePoint & 0x3FF))};
}

void Decode(FILE* out, const std::string& form) {
  bool exact = true;
  const std::wstring wide = lumora::ToWide(lumora::Text(form), &exact);
  unsigned codePoint = 0;
  if (wide.size() == 1) codePoint = wide[0];
  if (wide.size() == 2) codePoint = 0x10000 + ((wide[0] - 0xD800u) << 10) + (wide[1] - 0xDC00u);
  if (exact && (wide.size() == 1 || wide.size() == 2))
    std::fprintf(out, "D %s %X\n", Hex(form).c_str(), codePoint);
  else
    std::fprintf(out, "D %s -\n", Hex(form).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 2;
  // Every code point of the Basic Multilingual Plane, and every 97th beyond it.
  for (unsigned c = 1; c < 0x110000; c += c < 0x10000 ? 1 : 97) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    bool lossless = true;
    const lumora::Text text = lumora::FromWide(Units(c), &lossless);
    std::fprintf(out, "E %X %s%s\n", c, Hex(text.str()).c_str(), lossless ? "" : " lossy");
  }
  // Every two-byte form.
  for (int lead = 0x81; lead <= 0xFE; ++lead)
    for (int trail = 0x40; trail <= 0xFE; ++trail)
      if (trail != 0x7F) Decode(out, {static_cast<char>(lead), static_cast<char>(trail)});
  // Every four-byte form of the plane (81308130 to 8431A439), and every 97th form of the
  // other planes (90308130 to E3329A35).
  unsigned beyond = 0;
  for (int b0 = 0x81; b0 <= 0xE3; ++b0)
    for (int b1 = 0x30; b1 <= 0x39; ++b1)
      for (int b2 = 0x81; b2 <= 0xFE; ++b2)
        for (int b3 = 0x30; b3 <= 0x39; ++b3) {
          const std::string form{static_cast<char>(b0), static_cast<char>(b1), static_cast<char>(b2),
                                 static_cast<char>(b3)};
          if (b0 <= 0x84 ? form <= "\x84\x31\xA4\x39"
                         : b0 >= 0x90 && form <= "\xE3\x32\x9A\x35" && beyond++ % 97 == 0)
            Decode(out, form);
        }
  std::fclose(out);
  return 0;
}
