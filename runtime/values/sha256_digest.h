// SHA-256 of bytes handed over piece by piece: the check that data read from a place
// others can write is the data expected. On the processor's SHA instructions where it has
// them (a large suite is checked in a fraction of a second), else through the system's
// cryptographic provider.
#pragma once
#include <array>
#include <cstdint>

#include "runtime/values/byte_set.h"
#include "runtime/values/result.h"
#include "runtime/values/win_handles.h"

namespace lumora {

using Sha256 = std::array<uint8_t, 32>;

enum class Sha256Engine {
  kFastest,  // the processor's instructions where it has them, else the system's provider
  kSystem,   // the system's provider always
};

class Sha256Digest {
 public:
  Sha256Digest() = default;
  Sha256Digest(const Sha256Digest&) = delete;
  Sha256Digest& operator=(const Sha256Digest&) = delete;

  Result Start(Sha256Engine engine = Sha256Engine::kFastest);
  Result Add(ByteSpan bytes);
  // The digest of all bytes added since Start; the digest cannot be added to afterwards.
  Result Finish(Sha256* digest);

 private:
  Result StartProvider();
  void AddToBlocks(ByteSpan bytes);
  void FinishBlocks(Sha256* digest);

  bool started_ = false;
  // The provider's hash, or (without one) the state of the processor's compression.
  CryptProvider provider_;
  CryptHash hash_;
  uint32_t state_[8] = {};
  uint8_t pending_[64] = {};  // the bytes of a block not yet complete
  size_t pendingSize_ = 0;
  uint64_t totalBytes_ = 0;
};

}  // namespace lumora
