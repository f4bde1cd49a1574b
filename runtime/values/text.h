// Text: the program's one string type. GB18030 bytes (see below), always NUL-terminated
// for Windows; the empty text and the "null" text are the same value.
#pragma once
#include <string>
#include <cstddef>

namespace lumora {

class Text {
 public:
  Text() = default;
  Text(const char* s) : bytes_(s ? s : "") {}  // NOLINT: literals are texts
  Text(const char* s, size_t n) : bytes_(s ? std::string(s, n) : std::string()) {}
  Text(std::string s) : bytes_(std::move(s)) {}  // NOLINT

  // Never null: a Windows function never receives a null text from the program.
  const char* c_str() const { return bytes_.c_str(); }
  size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  const std::string& str() const { return bytes_; }
  std::string& str() { return bytes_; }
  unsigned char byte(size_t i) const { return static_cast<unsigned char>(bytes_[i]); }

  Text& operator+=(const Text& other) { bytes_ += other.bytes_; return *this; }
  friend Text operator+(Text a, const Text& b) { a += b; return a; }
  friend bool operator==(const Text& a, const Text& b) { return a.bytes_ == b.bytes_; }
  friend bool operator!=(const Text& a, const Text& b) { return a.bytes_ != b.bytes_; }

 private:
  std::string bytes_;
};

// The program's texts are GB18030 (code page 54936): GBK's bytes for every character GBK
// holds, a four-byte form for every other one. A lead byte 0x81..0xFE starts a two-byte
// character whose trail byte may be any value from 0x40, 0x5C ("\") included, or, when
// a digit 0x30..0x39 follows, a four-byte character: lead, digit, lead, digit. 0x80 and
// 0xFF stand alone, as code page 936 reads them.
inline bool IsLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
inline bool IsFourByteSecond(unsigned char b) { return b >= 0x30 && b <= 0x39; }

// Width of the character that starts at byte `i`: 4 for a whole four-byte form, 2 for a
// lead byte with a byte after it, otherwise 1 (a lone lead byte at the end counts as one).
inline size_t CharWidthAt(const std::string& s, size_t i) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  if (!IsLeadByte(at(0)) || i + 1 >= s.size()) return 1;
  if (IsFourByteSecond(at(1)) && i + 3 < s.size() && IsLeadByte(at(2)) && IsFourByteSecond(at(3)))
    return 4;
  return 2;
}

// The characters of a text, one by one, so that no byte test ever lands inside a
// character (a trail byte may be 0x5C, "\", or a digit):
//   for (GbkChar c : GbkChars(path)) if (c.Is('\\')) ...
struct GbkChar {
  size_t pos;    // byte offset of the character
  size_t width;  // 1, 2 or 4 bytes
  unsigned char first;
  // True for the single-byte character `ascii`; never for a longer one.
  bool Is(char ascii) const { return width == 1 && first == static_cast<unsigned char>(ascii); }
};
class GbkChars {
 public:
  explicit GbkChars(const Text& text) : s_(text.str()) {}
  GbkChars(Text&&) = delete;  // would walk a text that is gone before the loop runs
  class Iterator {
   public:
    Iterator(const std::string& s, size_t i) : s_(s), i_(i) {}
    GbkChar operator*() const { return {i_, CharWidthAt(s_, i_), static_cast<unsigned char>(s_[i_])}; }
    Iterator& operator++() { i_ += CharWidthAt(s_, i_); return *this; }
    bool operator!=(const Iterator& o) const { return i_ != o.i_; }
   private:
    const std::string& s_;
    size_t i_;
  };
  Iterator begin() const { return Iterator(s_, 0); }
  Iterator end() const { return Iterator(s_, s_.size()); }
 private:
  const std::string& s_;
};

}  // namespace lumora
