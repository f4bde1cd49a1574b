// Text and number operations. Literals reach the program as GBK; the characters below
// were picked for their trail bytes, which equal ASCII characters:
//   "腬" = C4 5C (trail "\"),  "癆" = B0 41 (trail "A"),  "皘" = B0 7C (trail "|").
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "runtime/values/text_ops.h"

namespace lumora {

// Readable failures: compare plain byte strings.
std::ostream& operator<<(std::ostream& os, const Text& t) { return os << ::testing::PrintToString(t.str()); }

namespace {

// Plain byte strings let gtest compare whole lists of parts and print them when they differ.
std::vector<std::string> Strings(const std::vector<Text>& texts) {
  std::vector<std::string> out;
  for (const Text& t : texts) out.push_back(t.str());
  return out;
}

// The cases below depend on the compiler writing literals as GBK. In UTF-8 these characters would
// take three bytes each, and no trail byte would equal an ASCII character.
TEST(GbkLiterals, TrailBytesAreTheAsciiCharacters) {
  ASSERT_EQ(std::string("腬"), std::string("\xC4\x5C"));
  ASSERT_EQ(std::string("癆"), std::string("\xB0\x41"));
  ASSERT_EQ(std::string("皘"), std::string("\xB0\x7C"));
}

struct SplitCase {
  const char* text;
  const char* separator;
  // Without a value there is no limit; zero or less asks for no parts, even when the separator is
  // empty.
  std::optional<int> mostParts;
  std::vector<std::string> parts;
};

// A separator at the very end opens no further part, so "," gives one empty part and an empty text
// gives none. The search moves by whole characters: "腬\x" is C4 5C 5C 78, where C4 5C is passed
// over as one character and only the second 5C splits.
TEST(SplitText, Cases) {
  const SplitCase cases[] = {
      {"a..b.", ".", std::nullopt, {"a", "", "b"}},  // two separators, trailing one
      {"1.0.2", ".", 3, {"1", "0", "2"}},
      {"a.b.c", ".", 2, {"a", "b"}},  // rest dropped
      {"a.b.c", ".", 5, {"a", "b", "c"}},
      {"a.b", ".", 0, {}},
      {"a.b", ".", -1, {}},
      {"", ".", std::nullopt, {}},
      {"a,b", "", std::nullopt, {"a,b"}},
      {"a,b", "", 0, {}},
      {",", ",", std::nullopt, {""}},
      {",a", ",", std::nullopt, {"", "a"}},
      {"a::b::", "::", std::nullopt, {"a", "b"}},
      {"腬\\x", "\\", std::nullopt, {"腬", "x"}},  // the trail "\" is no separator
      {"癆Ab", "A", std::nullopt, {"癆", "b"}},
      {"x皘|y", "|", std::nullopt, {"x皘", "y"}},
      {"ab\xB0", ",", std::nullopt, {"ab\xB0"}},  // a lone lead byte at the end
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(Strings(SplitText(c.text, c.separator, c.mostParts)), c.parts)
        << "text " << ::testing::PrintToString(std::string(c.text)) << " separator "
        << c.separator;
  }
}

// The empty part between two commas is kept, and without a limit all parts are returned.
TEST(SplitText, SeparatorDefaultsToComma) {
  EXPECT_EQ(Strings(SplitText("a,b,,c")), (std::vector<std::string>{"a", "b", "", "c"}));
}

struct ReplaceCase {
  const char* text;
  const char* find;
  const char* replacement;
  // A byte position counted from 1, with 0 taken as 1. In "a-b-c" the dashes are bytes 2 and 4, so
  // a start of 3 replaces only the second, and a start of 9 finds nothing.
  int start;
  std::optional<int> count;
  // When false, single-byte letters match in either case, but trail bytes are not folded: "癆" ends
  // in 41, the code of "A", and still does not match "a".
  bool caseSensitive;
  const char* expected;
};

// A match must begin at a character's first byte. F9 C4 occurs inside "根目录" as the end of one
// character and the beginning of the next, so replacing it would destroy both. With start 2, "Abc
// ABC abc" loses its second word, since the first match begins before the start.
TEST(ReplaceText, Cases) {
  const auto all = std::nullopt;
  const ReplaceCase cases[] = {
      {"a-b-c", "-", "+", 1, all, true, "a+b+c"},
      {"a-b-c", "-", "", 1, all, true, "abc"},
      {"a-b-c", "-", "+", 3, all, true, "a-b+c"},  // bytes before start are kept
      {"a-b-c", "-", "+", 0, all, true, "a+b+c"},
      {"a-b-c", "-", "+", 9, all, true, "a-b-c"},
      {"a-b-c", "-", "+", 1, 1, true, "a+b-c"},
      {"a-b-c", "-", "+", 1, 0, true, "a-b-c"},
      {"aaa", "aa", "b", 1, all, true, "ba"},  // no overlapping matches
      {"ab", "ab", "abab", 1, all, true, "abab"},  // replacement is not rescanned
      {"Abc ABC abc", "abc", "x", 1, all, true, "Abc ABC x"},
      {"Abc ABC abc", "aBc", "x", 1, all, false, "x x x"},
      {"Abc ABC abc", "abc", "x", 2, 1, false, "Abc x abc"},
      {"癆A", "A", "+", 1, all, true, "癆+"},  // the trail "A" is not matched
      {"癆a", "a", "+", 1, all, false, "癆+"},
      {"癆", "a", "+", 1, all, false, "癆"},
      {"腬\\", "\\", "/", 1, all, true, "腬/"},
      {"根目录", "\xF9\xC4", "#", 1, all, true, "根目录"},  // across two characters
      {"根目录\\根目录.bat", "根目录", "C:\\Lumora", 1, all, true,
       "C:\\Lumora\\C:\\Lumora.bat"},
      {"\xB0", "\xB0", "x", 1, all, true, "x"},  // a lone lead byte is one character
      {"", "a", "b", 1, all, true, ""},
      {"abc", "", "x", 1, all, true, "abc"},
  };
  for (const ReplaceCase& c : cases) {
    EXPECT_EQ(ReplaceText(c.text, c.find, c.replacement, c.start, c.count, c.caseSensitive),
              Text(c.expected))
        << "text " << ::testing::PrintToString(std::string(c.text)) << " find "
        << ::testing::PrintToString(std::string(c.find)) << " start " << c.start;
  }
}

TEST(ToLowerCase, FoldsSingleByteLettersOnly) {
  // "[" and "@" are the neighbours of the range A to Z and must stay. Lowering the 41 in "癆" to 61
  // would turn it into another character.
  EXPECT_EQ(ToLowerCase("ABC癆Z腬[@"), Text("abc癆z腬[@"));
  EXPECT_EQ(ToLowerCase("LUMORA.EXE"), Text("lumora.exe"));
  EXPECT_EQ(ToLowerCase("X\xB0"), Text("x\xB0"));
  EXPECT_TRUE(ToLowerCase(Text()).empty());
}

TEST(ConcatText, EmptyPartsCountAsEmptyText) {
  EXPECT_EQ(ConcatText("a", Text(), "b", "", std::string("c")), Text("abc"));
  const Text none = ConcatText(Text(), Text());
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none, Text(""));
  // EXPECT_STREQ tells a null pointer from "", so an empty result must still give a real C string.
  EXPECT_STREQ(none.c_str(), "");
}

// Only the sign of the result is checked. Compared as signed chars, B0 would be -80 and sort
// before "z", which would reverse the order of Chinese and ASCII text.
TEST(CompareText, BytewiseUnsignedAndEmptyEqualsNull) {
  EXPECT_EQ(CompareText(Text(), ""), 0);
  EXPECT_EQ(CompareText("a", "a"), 0);
  EXPECT_LT(CompareText("a", "b"), 0);
  EXPECT_GT(CompareText("ab", "a"), 0);
  EXPECT_GT(CompareText("癆", "z"), 0);  // 0xB0 above 0x7A
  EXPECT_LT(CompareText("A", "a"), 0);
}

// "癆x" is three bytes, so one byte from the left is the lone lead byte B0, and one from the right
// of "x癆" is 41, which reads as "A". Counts beyond the length give the whole text, and counts
// below one give nothing.
TEST(TextLeftRight, CountBytesAndMaySplitACharacter) {
  struct Case { const char* text; int count; const char* left; const char* right; };
  const Case cases[] = {
      {"癆x", 1, "\xB0", "x"},
      {"x癆", 1, "x", "A"},
      {"abc", 2, "ab", "bc"},
      {"abc", 9, "abc", "abc"},
      {"abc", 0, "", ""},
      {"abc", -1, "", ""},
      {"", 3, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextLeft(c.text, c.count), Text(c.left)) << c.text << " " << c.count;
    EXPECT_EQ(TextRight(c.text, c.count), Text(c.right)) << c.text << " " << c.count;
  }
  EXPECT_EQ(TextLength("癆x"), 3);
  EXPECT_EQ(TextLength(Text()), 0);
}

TEST(RepeatAndBlanks, CountsBelowOneGiveEmpty) {
  EXPECT_EQ(RepeatText(3, "0"), Text("000"));
  EXPECT_EQ(RepeatText(2, "癆"), Text("癆癆"));
  EXPECT_TRUE(RepeatText(0, "0").empty());
  EXPECT_TRUE(RepeatText(-2, "0").empty());
  EXPECT_EQ(BlankText(3), Text("   "));
  EXPECT_TRUE(BlankText(0).empty());
  EXPECT_TRUE(BlankText(-1).empty());
  // Blank bytes are zeros, while blank text is made of spaces.
  EXPECT_EQ(BlankBytes(3), (ByteSet{0, 0, 0}));
  EXPECT_TRUE(BlankBytes(0).empty());
  EXPECT_TRUE(BlankBytes(-5).empty());
}

// The two directions are not exact inverses: bytes after the first zero are lost on the way to
// text.
TEST(TextAndBytes, NoTerminatorAndStopAtZero) {
  EXPECT_EQ(TextToBytes("a癆"), (ByteSet{'a', 0xB0, 0x41}));
  EXPECT_TRUE(TextToBytes(Text()).empty());
  const ByteSet withZero{'a', 'b', 0, 'c'};
  EXPECT_EQ(BytesToText(withZero), Text("ab"));
  const ByteSet noZero{'x', 'y'};
  EXPECT_EQ(BytesToText(noZero), Text("xy"));
  EXPECT_TRUE(BytesToText(ByteSet{}).empty());
  EXPECT_TRUE(BytesToText(ByteSpan()).empty());
  // With no zero in the array, the span's length alone must end the reading.
  static const uint8_t constant[] = {'r', 'e', 'm'};
  EXPECT_EQ(BytesToText(ByteSpan(constant, sizeof constant)), Text("rem"));
}

// Blanks are skipped, then one sign may follow directly before the digits, and reading stops at
// the first character that is no digit. So "3.9" gives 3 and "- 5" gives 0, because the blank
// after the sign ends the number before it starts.
TEST(ToInt, Cases) {
  struct Case { const char* text; int32_t value; };
  const Case cases[] = {
      {"12ab", 12},
      {"", 0},
      {"abc", 0},
      {"  -34", -34},
      {"\t+7", 7},
      {"3.9", 3},
      {"- 5", 0},
      {"０７", 7},            // full-width digits
      {"　－１２x", -12},     // full-width space and minus
      {"＋５", 5},
      {"癆5", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},  // saturates instead of wrapping
      {"-2147483648", INT_MIN},
      {"-99999999999999", INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(ToInt(c.text), c.value) << c.text;
}

TEST(ToText, Numbers) {
  EXPECT_EQ(ToText(7), Text("7"));
  EXPECT_EQ(ToText(-42), Text("-42"));
  // The smallest int has no positive counterpart, so a conversion that negates first would
  // overflow.
  EXPECT_EQ(ToText(INT_MIN), Text("-2147483648"));
  EXPECT_EQ(ToText(int64_t{-9000000000}), Text("-9000000000"));
  // Reals carry at most 13 significant digits, without trailing zeros. 1234567890123 has exactly
  // 13 and prints in full; one digit more switches to an exponent and drops the final 4. The same
  // limit hides the error in 0.1 + 0.2.
  struct Case { double value; const char* text; };
  const Case reals[] = {
      {1.5, "1.5"},
      {3.0, "3"},
      {-0.25, "-0.25"},
      {1234567890123.0, "1234567890123"},
      {12345678901234.0, "1.234567890123e+13"},
      {0.1 + 0.2, "0.3"},
      {1e20, "1e+20"},
      {1.0 / 3.0, "0.3333333333333"},
  };
  for (const Case& c : reals) EXPECT_EQ(ToText(c.value), Text(c.text)) << c.text;
}

// The fraction is dropped before the range matters, so 2147483647.9 still fits. Beyond the range,
// and for NaN, the result is INT_MIN whatever the sign: 3e9 gives INT_MIN, where ToInt on text
// would stop at INT_MAX.
TEST(RealToInteger, TruncatesTowardZero) {
  struct Case { double value; int32_t expected; };
  const Case cases[] = {
      {-0.9, 0}, {2.9, 2}, {-2.9, -2}, {0.0, 0},
      {2147483647.9, INT_MAX}, {-2147483648.9, INT_MIN},
      {3e9, INT_MIN}, {-3e9, INT_MIN}, {std::nan(""), INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(RealToInt(c.value), c.expected) << c.value;
  EXPECT_EQ(RealToInt64(-0.9), 0);
  EXPECT_EQ(RealToInt64(9.0e15 + 0.5), int64_t{9000000000000000});
  EXPECT_EQ(RealToInt64(-3e9), int64_t{-3000000000});
  // 1e19 exceeds the 64-bit limit of about 9.22e18, so the same rule gives the smallest 64-bit
  // value.
  EXPECT_EQ(RealToInt64(1e19), INT64_MIN);
  // Only the low 32 bits are kept and read as signed: 0x100000005 leaves 5, and -3000000000 plus
  // 2^32 is 1294967296.
  EXPECT_EQ(Int64ToInt(int64_t{0x100000005}), 5);
  EXPECT_EQ(Int64ToInt(int64_t{0xFFFFFFFF}), -1);
  EXPECT_EQ(Int64ToInt(int64_t{-3000000000}), 1294967296);
}

// Negative zero equals zero and is refused too, but a tiny divisor such as 1e-300 is accepted, so
// the test is made on the real value and not on its integer part. Array indexes count from 1: with
// two elements, 1 and 2 are valid and 0 is not.
TEST(FatalChecks, ZeroDivisorAndIndexBeyondTheEnd) {
  EXPECT_FALSE(ModuloDefined(0.0));
  EXPECT_FALSE(ModuloDefined(-0.0));
  EXPECT_TRUE(ModuloDefined(1e-300));
  EXPECT_TRUE(ArrayIndexValid(2, 1));
  EXPECT_TRUE(ArrayIndexValid(2, 2));
  EXPECT_FALSE(ArrayIndexValid(2, 3));
  EXPECT_FALSE(ArrayIndexValid(2, 0));
  EXPECT_FALSE(ArrayIndexValid(2, -1));
  EXPECT_FALSE(ArrayIndexValid(0, 1));
}

}  // namespace
}  // namespace lumora
