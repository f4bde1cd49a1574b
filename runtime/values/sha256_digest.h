// SHA-256 of bytes handed over piece by piece, through the system's cryptographic
// provider: the check that data read from a place others can write is the data expected.
#pragma once
#include <array>
#include <cstdint>

#include "runtime/values/byte_set.h"
#include "runtime/values/result.h"
#include "runtime/values/win_handles.h"

namespace lumora {

using Sha256 = std::array<uint8_t, 32>;

class Sha256Digest {
 public:
  Sha256Digest() = default;
  Sha256Digest(const Sha256Digest&) = delete;
  Sha256Digest& operator=(const Sha256Digest&) = delete;

  Result Start();
  Result Add(ByteSpan bytes);
  // The digest of all bytes added since Start; the digest cannot be added to afterwards.
  Result Finish(Sha256* digest);

 private:
  CryptProvider provider_;
  CryptHash hash_;
};

}  // namespace lumora
