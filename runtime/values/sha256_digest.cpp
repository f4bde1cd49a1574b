/*
 * Computes a SHA-256 digest piece by piece, either through the system's CryptoAPI provider or with
 * HashSha256Blocks on the processor's SHA instructions. Start picks the engine, and from then on a
 * set hash_ means the provider and an empty one means the block code. The order is Start, any
 * number of Add calls, then one Finish; a new Start discards what was added before.
 */
#include "runtime/values/sha256_digest.h"

#include <algorithm>
#include <cstring>

#include "runtime/values/sha256_blocks.h"

namespace lumora {

namespace {
constexpr uint32_t kInitialState[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
}  // namespace

Result Sha256Digest::Start(Sha256Engine engine) {
  // The hash goes before the provider it was created in. started_ stays false until the end, so
  // after a failed start Add and Finish refuse to work.
  hash_.reset();
  provider_.reset();
  started_ = false;
  if (engine == Sha256Engine::kSystem || !ProcessorHashesSha256()) {
    const Result provided = StartProvider();
    if (!provided) return provided;
  } else {
    std::memcpy(state_, kInitialState, sizeof state_);
  }
  pendingSize_ = 0;
  totalBytes_ = 0;
  started_ = true;
  return Result::Ok();
}

Result Sha256Digest::StartProvider() {
  // PROV_RSA_AES: the provider type that offers SHA-256 (from Windows XP SP3 on). No key
  // container: hashing needs none, and a person's profile may hold none.
  HCRYPTPROV provider = 0;
  if (!CryptAcquireContextW(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT | CRYPT_SILENT))
    return Result::FromLastError("无法启动校验（CryptAcquireContext）");
  provider_.reset(provider);
  HCRYPTHASH hash = 0;
  if (!CryptCreateHash(provider_.get(), CALG_SHA_256, 0, 0, &hash))
    return Result::FromLastError("无法启动校验（CryptCreateHash）");
  hash_.reset(hash);
  return Result::Ok();
}

Result Sha256Digest::Add(ByteSpan bytes) {
  if (!started_) return Result::Fail("校验未启动");
  if (!hash_) {
    AddToBlocks(bytes);
    return Result::Ok();
  }
  // CryptHashData takes a 32-bit count.
  constexpr size_t kPiece = 1u << 30;
  // An input of 1.5 GiB goes in as 1 GiB and then 512 MiB; an empty one makes no call and
  // succeeds.
  for (size_t done = 0; done < bytes.size; done += kPiece) {
    const DWORD n = static_cast<DWORD>(std::min(kPiece, bytes.size - done));
    if (!CryptHashData(hash_.get(), bytes.data + done, n, 0)) return Result::FromLastError("校验失败（CryptHashData）");
  }
  return Result::Ok();
}

// Between calls pending_ holds fewer than 64 bytes. With 10 pending and 150 added, 54 complete the
// first block, one whole block is hashed straight from the input and 32 bytes are kept.
void Sha256Digest::AddToBlocks(ByteSpan bytes) {
  totalBytes_ += bytes.size;
  const uint8_t* next = bytes.data;
  size_t left = bytes.size;
  if (pendingSize_ > 0) {
    const size_t taken = std::min(left, sizeof pending_ - pendingSize_);
    std::memcpy(pending_ + pendingSize_, next, taken);
    pendingSize_ += taken;
    next += taken;
    left -= taken;
    if (pendingSize_ < sizeof pending_) return;
    HashSha256Blocks(state_, pending_, 1);
    pendingSize_ = 0;
  }
  HashSha256Blocks(state_, next, left / 64);
  std::memcpy(pending_, next + left / 64 * 64, left % 64);
  pendingSize_ = left % 64;
}

// The padding: a one bit, zeros up to 8 bytes short of a block's end, then the length in
// bits, most significant byte first.
void Sha256Digest::FinishBlocks(Sha256* digest) {
  // Must be read before the padding is added, because AddToBlocks counts those bytes too.
  const uint64_t bits = totalBytes_ * 8;
  uint8_t tail[128] = {0x80};
  // The marker byte and the length need 9 bytes: 55 pending bytes take a tail of 9, while 56 take
  // 72 and spill into another block.
  const size_t tailSize = pendingSize_ < 56 ? 64 - pendingSize_ : 128 - pendingSize_;
  for (int i = 0; i < 8; ++i) tail[tailSize - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
  AddToBlocks(ByteSpan(tail, tailSize));
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 4; ++j) (*digest)[4 * i + j] = static_cast<uint8_t>(state_[i] >> (24 - 8 * j));
}

Result Sha256Digest::Finish(Sha256* digest) {
  if (!started_) return Result::Fail("校验未启动");
  // A second Finish, or an Add after it, fails until Start runs again.
  started_ = false;
  if (!hash_) {
    FinishBlocks(digest);
    return Result::Ok();
  }
  DWORD size = static_cast<DWORD>(digest->size());
  const BOOL got = CryptGetHashParam(hash_.get(), HP_HASHVAL, digest->data(), &size, 0);
  hash_.reset();
  provider_.reset();
  if (!got) return Result::FromLastError("校验失败（CryptGetHashParam）");
  if (size != digest->size()) return Result::Fail("校验失败：摘要长度不符");
  return Result::Ok();
}

}  // namespace lumora
