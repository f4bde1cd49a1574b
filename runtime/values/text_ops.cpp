/*
 * Measures, cuts, joins, searches and converts texts held as GB18030 bytes. Splitting, replacing,
 * lower-casing and integer parsing advance by CharWidthAt, so a trail byte that looks like ASCII
 * is not taken for a character; cutting the left or right end counts plain bytes. SplitText and
 * ReplaceText compare through MatchesAt, and ToInt folds full-width forms before it parses. No
 * state is kept between calls.
 */
#include "runtime/values/text_ops.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace lumora {
namespace {

unsigned char FoldAscii(unsigned char b) {
  return b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b + ('a' - 'A')) : b;
}

// Whether `find` matches `text` at the character boundary `at`. Without case, only
// single-byte ASCII letters fold; every byte of a longer character must be equal, and a
// match may not end inside one.
bool MatchesAt(const std::string& text, size_t at, const std::string& find, bool caseSensitive) {
  // The subtraction is unsigned, so `at` must not exceed the text's size; both callers pass an
  // index below it.
  if (text.size() - at < find.size()) return false;
  size_t i = 0;
  while (i < find.size()) {
    const size_t width = CharWidthAt(text, at + i);
    // Searching for "\" (0x5C) at the character 0x81 0x5C stops here: width 2 is more than the one
    // byte sought.
    if (i + width > find.size()) return false;
    for (size_t k = 0; k < width; ++k) {
      const auto t = static_cast<unsigned char>(text[at + i + k]);
      const auto f = static_cast<unsigned char>(find[i + k]);
      // Folding a longer character would confuse different ones, since trail bytes 0x41 and 0x61
      // look like "A" and "a".
      const bool same = caseSensitive || width > 1 ? t == f : FoldAscii(t) == FoldAscii(f);
      if (!same) return false;
    }
    i += width;
  }
  return true;
}

// The GBK full-width form of a digit, sign or space, as its ASCII byte; 0 for others.
char FoldFullWidth(unsigned char lead, unsigned char trail) {
  // For example 0xA3 0xB5 gives '0' + 5, which is "5".
  if (lead == 0xA3 && trail >= 0xB0 && trail <= 0xB9) return static_cast<char>('0' + (trail - 0xB0));
  if (lead == 0xA3 && trail == 0xAB) return '+';
  if (lead == 0xA3 && trail == 0xAD) return '-';
  if (lead == 0xA1 && trail == 0xA1) return ' ';
  return 0;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

Text Formatted(const char* format, double value) {
  char buffer[64];
  // snprintf returns the full length even when it had to cut, so a format used here must produce
  // fewer than 64 characters.
  const int n = std::snprintf(buffer, sizeof buffer, format, value);
  return n > 0 ? Text(buffer, static_cast<size_t>(n)) : Text();
}

}  // namespace

Text ConcatText(std::initializer_list<Text> parts) {
  size_t total = 0;
  for (const Text& part : parts) total += part.size();
  std::string joined;
  joined.reserve(total);
  for (const Text& part : parts) joined += part.str();
  return Text(std::move(joined));
}

int CompareText(const Text& a, const Text& b) {
  const int order = a.str().compare(b.str());  // char_traits<char> compares as unsigned
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int TextLength(const Text& text) { return static_cast<int>(text.size()); }

Text TextLeft(const Text& text, int count) {
  if (count <= 0) return Text();
  return Text(text.str().substr(0, static_cast<size_t>(count)));
}

Text TextRight(const Text& text, int count) {
  if (count <= 0) return Text();
  // Capping at the text's size keeps the subtraction below from wrapping when `count` is larger
  // than the text.
  const size_t n = std::min(text.size(), static_cast<size_t>(count));
  return Text(text.str().substr(text.size() - n));
}

Text RepeatText(int count, const Text& text) {
  if (count <= 0 || text.empty()) return Text();
  std::string repeated;
  repeated.reserve(text.size() * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) repeated += text.str();
  return Text(std::move(repeated));
}

Text BlankText(int count) {
  return count < 1 ? Text() : Text(std::string(static_cast<size_t>(count), ' '));
}

ByteSet BlankBytes(int count) {
  return count <= 0 ? ByteSet() : ByteSet(static_cast<size_t>(count), 0);
}

std::vector<Text> SplitText(const Text& text, const Text& separator,
                            std::optional<int> mostParts) {
  std::vector<Text> parts;
  // A negative count becomes 0 before the cast, which would otherwise turn it into a huge limit.
  const size_t limit = mostParts ? static_cast<size_t>(std::max(*mostParts, 0))
                                 : std::numeric_limits<size_t>::max();
  if (text.empty() || limit == 0) return parts;
  if (separator.empty()) {
    parts.push_back(text);
    return parts;
  }
  const std::string& s = text.str();
  const std::string& sep = separator.str();
  size_t partStart = 0;
  size_t i = 0;
  // With "a,b,c" and a limit of 2, the loop ends after "a" and "b"; "c" is dropped, not joined to
  // the last part.
  while (i < s.size() && parts.size() < limit) {
    if (MatchesAt(s, i, sep, true)) {
      parts.emplace_back(s.substr(partStart, i - partStart));
      i += sep.size();
      partStart = i;
    } else {
      i += CharWidthAt(s, i);
    }
  }
  // Adds what follows the last separator. "a,,b" gives "a", an empty part and "b", while "a,"
  // leaves partStart at the end and gives only "a".
  if (parts.size() < limit && partStart < s.size()) parts.emplace_back(s.substr(partStart));
  return parts;
}

Text ReplaceText(const Text& text, const Text& find, const Text& replacement, int start,
                 std::optional<int> count, bool caseSensitive) {
  const std::string& s = text.str();
  if (s.empty() || find.empty()) return text;
  // Character boundaries are counted from this byte, so `start` has to name the first byte of a
  // character.
  const size_t from = start <= 1 ? 0 : static_cast<size_t>(start) - 1;
  if (from >= s.size()) return text;
  // A given count of 0 or less leaves nothing to replace, and the text is copied unchanged.
  int remaining = count ? *count : std::numeric_limits<int>::max();

  std::string out = s.substr(0, from);
  out.reserve(s.size());
  size_t i = from;
  while (i < s.size()) {
    if (remaining > 0 && MatchesAt(s, i, find.str(), caseSensitive)) {
      out += replacement.str();
      // Scanning resumes behind the match in the source and the replacement is never searched, so
      // replacing "a" with "aa" ends.
      i += find.size();
      --remaining;
    } else {
      const size_t width = CharWidthAt(s, i);
      out.append(s, i, width);
      i += width;
    }
  }
  return Text(std::move(out));
}

Text ToLowerCase(const Text& text) {
  std::string out = text.str();
  for (size_t i = 0; i < out.size();) {
    const size_t width = CharWidthAt(out, i);
    if (width == 1) out[i] = static_cast<char>(FoldAscii(static_cast<unsigned char>(out[i])));
    i += width;
  }
  return Text(std::move(out));
}

ByteSet TextToBytes(const Text& text) { return ByteSet(text.str().begin(), text.str().end()); }

// Without a zero byte the whole span is taken.
Text BytesToText(ByteSpan bytes) {
  size_t n = 0;
  while (n < bytes.size && bytes.data[n] != 0) ++n;
  return Text(reinterpret_cast<const char*>(bytes.data), n);
}

int32_t ToInt(const Text& text) {
  // Fold first, so the parse below sees only single bytes.
  const std::string& s = text.str();
  std::string folded;
  folded.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t width = CharWidthAt(s, i);
    // Only two-byte characters have a form to fold. Others are copied whole, and their lead byte,
    // being no digit, ends the parse.
    const char ascii = width == 2 ? FoldFullWidth(text.byte(i), text.byte(i + 1)) : 0;
    if (ascii) folded += ascii; else folded.append(s, i, width);
    i += width;
  }

  size_t i = 0;
  while (i < folded.size() && IsBlank(folded[i])) ++i;
  bool negative = false;
  if (i < folded.size() && (folded[i] == '+' || folded[i] == '-')) negative = folded[i++] == '-';
  // The negative bound is one larger, 2147483648 against 2147483647, so that the lowest 32-bit
  // integer can be reached.
  const int64_t bound = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                 : std::numeric_limits<int32_t>::max();
  int64_t magnitude = 0;
  for (; i < folded.size() && folded[i] >= '0' && folded[i] <= '9'; ++i) {
    // Clamping at each digit keeps the product near 2^31 * 10, well inside 64 bits, however many
    // digits follow. "99999999999" stays at 2147483647.
    magnitude = std::min(bound, magnitude * 10 + (folded[i] - '0'));
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

Text ToText(int32_t value) { return Text(std::to_string(value)); }
Text ToText(int64_t value) { return Text(std::to_string(value)); }
Text ToText(double value) { return Formatted("%.13g", value); }

// 2147483647.9 passes the test and gives 2147483647. NaN fails both comparisons, so the negated
// test catches it too.
int32_t RealToInt(double value) {
  // Inside (-2^31 - 1, 2^31) truncation is exact; outside, the conversion is undefined in
  // C++, so answer what the processor's truncating conversion gives.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

int64_t RealToInt64(double value) {
  // The lower bound is included here because doubles of this size are more than 1 apart: none lies
  // between -2^63 - 1 and -2^63.
  if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
    return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

}  // namespace lumora
