// Operations on texts, byte sets and numbers. Positions and lengths count bytes; the
// operations that say so never split a character of two or four bytes.
#pragma once
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "runtime/values/byte_set.h"
#include "runtime/values/fatal_error.h"
#include "runtime/values/text.h"

namespace lumora {

// All parts in order; the result is a new text also when every part is empty.
Text ConcatText(std::initializer_list<Text> parts);
template <typename... Parts>
Text ConcatText(const Text& first, const Text& second, const Parts&... rest) {
  return ConcatText({first, second, Text(rest)...});
}

// Byte-wise, bytes taken as unsigned: -1, 0 or 1.
int CompareText(const Text& a, const Text& b);
int TextLength(const Text& text);
// The first / last `count` bytes; may split a double-byte character.
Text TextLeft(const Text& text, int count);
Text TextRight(const Text& text, int count);
Text RepeatText(int count, const Text& text);
Text BlankText(int count);
ByteSet BlankBytes(int count);

// Parts between separators; a trailing separator adds no empty part. With `mostParts`
// the scan stops once that many parts exist (below 0 counts as 0).
std::vector<Text> SplitText(const Text& text, const Text& separator = ",",
                            std::optional<int> mostParts = std::nullopt);

// Occurrences of `find` from byte `start` (1-based) on replaced by `replacement`, at most
// `count` of them when given; matches begin on character boundaries and never overlap.
// Case-insensitive matching folds ASCII letters only.
Text ReplaceText(const Text& text, const Text& find, const Text& replacement = Text(),
                 int start = 1, std::optional<int> count = std::nullopt,
                 bool caseSensitive = true);

// "A".."Z" to "a".."z"; characters of two or four bytes are left as they are.
Text ToLowerCase(const Text& text);

ByteSet TextToBytes(const Text& text);
// The bytes up to the first zero byte.
Text BytesToText(ByteSpan bytes);

// Full-width digits, signs and the full-width space folded to ASCII, then: leading
// blanks, an optional sign, the leading digits. 0 without digits; saturates at the
// 32-bit limits instead of wrapping.
int32_t ToInt(const Text& text);

Text ToText(int32_t value);
Text ToText(int64_t value);
Text ToText(double value);  // "%.13g"

// Real to integer conversions truncate toward zero. A value out of range (or NaN) gives
// the lowest integer, as the processor's truncating conversion does.
int32_t RealToInt(double value);
int64_t RealToInt64(double value);
// Keeps the low 32 bits.
inline int32_t Int64ToInt(int64_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

inline bool ModuloDefined(double divisor) { return divisor != 0.0; }
// Floating-point remainder; a zero divisor ends the program.
inline double Modulo(double a, double b) {
  if (!ModuloDefined(b)) FatalRuntimeError("不能求余数于零");
  return std::fmod(a, b);
}

// Element `index` (1-based) of an array; an index outside it ends the program (error 1).
inline bool ArrayIndexValid(size_t elementCount, int index) {
  return index >= 1 && static_cast<size_t>(index) <= elementCount;
}
template <typename T>
const T& ArrayElement(const std::vector<T>& array, int index) {
  if (!ArrayIndexValid(array.size(), index))
    FatalRuntimeError("数组成员引用下标超出定义范围", 1);
  return array[static_cast<size_t>(index) - 1];
}
template <typename T>
T& ArrayElement(std::vector<T>& array, int index) {
  if (!ArrayIndexValid(array.size(), index))
    FatalRuntimeError("数组成员引用下标超出定义范围", 1);
  return array[static_cast<size_t>(index) - 1];
}

}  // namespace lumora
