// The character walker and the conversion to and from UTF-16, on the characters GBK does
// not hold. Their GB18030 forms:
//   "ö" = 81 30 8B 32,  "Å" = 81 30 87 33,  "김" = 82 38 8B 31,  U+1F600 = 94 39 FC 36
// and "乗" = 81 5C, a pair whose trail byte is a backslash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/files/paths.h"
#include "runtime/values/text_ops.h"
#include "runtime/values/wide_text.h"

namespace lumora {
namespace {

const char kO[] = "\x81\x30\x8B\x32";     // ö
const char kRing[] = "\x81\x30\x87\x33";  // Å
const char kKim[] = "\x82\x38\x8B\x31";   // 김
const char kJoy[] = "\x94\x39\xFC\x36";   // U+1F600, beyond the Basic Multilingual Plane

std::vector<size_t> Widths(const std::string& bytes) {
  const Text text(bytes);
  std::vector<size_t> widths;
  for (GbkChar c : GbkChars(text)) widths.push_back(c.width);
  return widths;
}

TEST(CharacterWalker, CutsOneTwoAndFourByteCharacters) {
  struct Case {
    std::string bytes;
    std::vector<size_t> widths;
  };
  const Case cases[] = {
      {"a\\b", {1, 1, 1}},
      {std::string(kO) + "\\", {4, 1}},
      {std::string(kKim) + "\x81\x5C" + "\\", {4, 2, 1}},  // four bytes, then 乗, then "\"
      // Lead, digit, lead, then 0x5C: no four-byte form; the 0x5C is 乗's trail byte.
      {"\x81\x30\x81\x5C\\", {2, 2, 1}},
      {std::string(kJoy) + "12", {4, 1, 1}},  // the digits after it are digits
      {"\x81\x30\x81", {2, 1}},               // a four-byte form cut short
      {"\x81\x30\x81\x30", {4}},
      {"\x80\\\xFF\\", {1, 1, 1, 1}},         // 0x80 and 0xFF stand alone, as 936 reads them
      {"\xB0", {1}},                          // a lone lead byte at the end
  };
  for (const Case& c : cases) EXPECT_EQ(Widths(c.bytes), c.widths) << ::testing::PrintToString(c.bytes);
}

TEST(CharacterWalker, TextOperationsNeverCutAFourByteCharacter) {
  const Text o(kO);
  // "\x8B\x32" is the second half of ö's form: no match there.
  EXPECT_EQ(ReplaceText(o + "x", "\x8B\x32", "-"), o + "x");
  EXPECT_EQ(ReplaceText(o + "A" + o, "a", "-", 1, std::nullopt, false), Text(o + "-" + o));
  EXPECT_EQ(ToInt(Text("7") + kO + "3"), 7);
  EXPECT_EQ(SplitText(Text(kRing) + "0" + kRing, "0").size(), 2u);
  EXPECT_TRUE(EndsWithBackslash(Text("C:\\") + kO + "\\"));
  EXPECT_FALSE(EndsWithBackslash(Text("C:\\") + "\x81\x5C"));
  EXPECT_EQ(JoinPath(Text("C:\\") + kKim + "\\", Text(kO) + "/a"), Text("C:\\") + kKim + "\\" + kO + "\\a");
}

TEST(WideText, EveryCharacterRoundTripsAndGbkKeepsItsBytes) {
  struct Case {
    std::wstring wide;
    std::string bytes;
  };
  const Case cases[] = {
      {L"C:\\Users\\J\u00F6rg \u00C5str\u00F6m", std::string("C:\\Users\\J") + kO + "rg " + kRing + "str" + kO + "m"},
      {L"\uAE40", kKim},
      {L"\U0001F600", kJoy},
      {L"\u4E2D\u6587", "中文"},           // GBK's bytes, as the compiler wrote the literal
      {L"\u4E57\\", "\x81\x5C\\"},         // 乗
      {L"\u20AC", "\x80"},                 // 936's euro sign, as before
      {L"\u0080", "\x81\x30\x81\x30"},     // the first four-byte form
      {L"\uFFFF", "\x84\x31\xA4\x39"},     // the last of the plane
      {L"\U0010FFFF", "\xE3\x32\x9A\x35"}, // the last of all
  };
  for (const Case& c : cases) {
    bool lossless = false, exact = false;
    EXPECT_EQ(FromWide(c.wide, &lossless).str(), c.bytes);
    EXPECT_TRUE(lossless);
    EXPECT_EQ(ToWide(Text(c.bytes), &exact), c.wide);
    EXPECT_TRUE(exact);
  }
}

TEST(WideText, LoneSurrogatesAndBrokenBytesAreReportedAsLoss) {
  for (const std::wstring& wide : {std::wstring(L"a\xD800" L"b"), std::wstring(L"a\xDC00" L"b"),
                                   std::wstring(L"a\xDBFF")}) {
    bool lossless = true;
    const Text text = FromWide(wide, &lossless);
    EXPECT_FALSE(lossless);
    EXPECT_EQ(text.str().substr(0, 2), "a?");
  }
  for (const char* bytes : {"a\xFF", "a\x81", "a\x81\x30", "a\x84\x31\xA5\x30", "a\xE4\x30\x81\x30"}) {
    bool exact = true;
    const std::wstring wide = ToWide(bytes, &exact);
    EXPECT_FALSE(exact) << ::testing::PrintToString(std::string(bytes));
    EXPECT_EQ(wide, L"a?") << ::testing::PrintToString(std::string(bytes));
  }
}

TEST(WideText, LogFileBytesAreUtf8) {
  EXPECT_EQ(ToUtf8(Text("C:\\") + kKim + "\\" + kO + "中"), "C:\\\xEA\xB9\x80\\\xC3\xB6\xE4\xB8\xAD");
}

}  // namespace
}  // namespace lumora
