// The one conversion between the program's ANSI texts (GBK) and the UTF-16 that COM,
// the shell and GDI+ take. Both directions use the system's ANSI code page, the same
// one the "A" functions of Windows apply to the very same bytes.
#pragma once
#include <string>
#include "runtime/text.h"

namespace lumora {

// UTF-16 form of `text` (no terminator counted in size(); c_str() ends in one).
std::wstring ToWide(const Text& text);

// ANSI form of `units` UTF-16 code units (the empty text for none).
Text FromWide(const wchar_t* units, size_t count);
Text FromWide(const std::wstring& text);

// UTF-8 bytes of `text`, for files read outside the program (the log file).
std::string ToUtf8(const Text& text);

}  // namespace lumora
