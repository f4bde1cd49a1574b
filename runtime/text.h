// Text: the program's one string type. GBK bytes, always NUL-terminated for Windows;
// the empty text and the "null" text are the same value.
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

// A GBK lead byte (0x81..0xFE, and 0x80 as the runtime treats every high byte) starts a
// two-byte character whose trail byte may be any value from 0x40, 0x5C ("\") included.
inline bool IsLeadByte(unsigned char b) { return b >= 0x80; }

// Width of the character that starts at byte `i`: 2 for a lead byte with its trail byte,
// otherwise 1 (a lone lead byte at the end counts as one character).
inline size_t CharWidthAt(const std::string& s, size_t i) {
  return IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// The characters of a GBK text, one by one, so that no byte test ever lands on a trail
// byte (which may be 0x5C, "\"):   for (GbkChar c : GbkChars(path)) if (c.Is('\\')) ...
struct GbkChar {
  size_t pos;    // byte offset of the character
  size_t width;  // 1 or 2 bytes
  unsigned char first;
  // True for the single-byte character `ascii`; never for a double-byte one.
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
