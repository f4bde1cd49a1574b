// One character's conversion between the program's text (GB18030) and Unicode code
// points; runtime/values/wide_text.h converts whole texts with it.
//
// Every character code page 936 holds keeps 936's bytes, so no text that worked before
// changes a byte. Every other character gets its GB18030 form. Where the standard gives a
// character the two-byte form that 936 reads as a private-use code point (81 pairs,
// FE50 = U+2E81 among them), 936's reading stays and the character takes the four-byte
// form the standard gives that private-use code point. "€" keeps 936's single 0x80.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace lumora {

// Appends the bytes of `codePoint` (below 0x110000, not a surrogate).
void AppendCharBytes(uint32_t codePoint, std::string& out);

// The code point of the character `bytes[0..width)`, cut by CharWidthAt; false when the
// bytes form no character (0xFF, a lone lead byte, an unassigned pair or form).
bool CharCodePoint(const char* bytes, size_t width, uint32_t& codePoint);

}  // namespace lumora
