// The one conversion between the program's texts (GBK, code page 936, whatever the
// system's own ANSI code page is) and the UTF-16 that every Windows function takes in its
// wide form. Every text that leaves or enters the program passes through here, so the
// program reads and writes the same characters on every Windows language.
#pragma once
#include <string>
#include "runtime/text.h"

namespace lumora {

// The program's code page.
constexpr unsigned kGbkCodePage = 936;

// UTF-16 form of `text` (no terminator counted in size(); c_str() ends in one).
std::wstring ToWide(const Text& text);

// GBK form of `units` UTF-16 code units (the empty text for none). A character GBK
// cannot hold becomes "?"; `lossless`, when given, says whether any did.
Text FromWide(const wchar_t* units, size_t count, bool* lossless = nullptr);
Text FromWide(const std::wstring& text, bool* lossless = nullptr);
// Up to the terminator.
Text FromWideZ(const wchar_t* text);

// UTF-8 bytes of `text`, for files read outside the program (the log file).
std::string ToUtf8(const Text& text);

}  // namespace lumora
