// ByteSet: an owned run of bytes; ByteSpan: a view of bytes owned elsewhere, such as
// the constants built into the program, which are never freed. The constructors are
// constexpr so that the constants are fixed in the exe, not set up at start-up.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumora {

using ByteSet = std::vector<uint8_t>;

struct ByteSpan {
  const uint8_t* data = nullptr;
  size_t size = 0;
  constexpr ByteSpan() = default;
  constexpr ByteSpan(const uint8_t* d, size_t n) : data(d), size(n) {}
  ByteSpan(const ByteSet& b) : data(b.data()), size(b.size()) {}  // NOLINT
  constexpr bool empty() const { return size == 0; }
  const uint8_t* begin() const { return data; }
  const uint8_t* end() const { return data + size; }
};

}  // namespace lumora
