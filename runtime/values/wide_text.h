// The one conversion between the program's texts (GB18030: GBK's bytes for every
// character GBK holds, runtime/values/gb18030.h) and the UTF-16 that every Windows function
// takes in its wide form. Every text that leaves or enters the program passes through
// here, so the program reads and writes the same characters on every Windows language,
// whatever its own ANSI code page.
#pragma once
#include <string>
#include "runtime/values/text.h"

namespace lumora {

// Code page 936: what GetACP() answers on a Chinese Windows, whose stock texts and fonts
// the program's own already match.
constexpr unsigned kGbkCodePage = 936;

// UTF-16 form of `text` (no terminator counted in size(); c_str() ends in one). Bytes that
// form no character become "?"; `exact`, when given, says whether there were none.
std::wstring ToWide(const Text& text, bool* exact = nullptr);

// The text of `count` UTF-16 code units (the empty text for none). Every character has a
// form; only a lone surrogate cannot be held: it becomes "?", and `lossless`, when given,
// says whether any did.
Text FromWide(const wchar_t* units, size_t count, bool* lossless = nullptr);
Text FromWide(const std::wstring& text, bool* lossless = nullptr);
// Up to the terminator.
Text FromWideZ(const wchar_t* text);

// UTF-8 bytes of `text`, for files read outside the program (the log file).
std::string ToUtf8(const Text& text);

}  // namespace lumora
