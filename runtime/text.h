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

}  // namespace lumora
