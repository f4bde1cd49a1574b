#include "runtime/values/sha256_digest.h"

#include <algorithm>

namespace lumora {

Result Sha256Digest::Start() {
  hash_.reset();
  provider_.reset();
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
  if (!hash_) return Result::Fail("校验未启动");
  // CryptHashData takes a 32-bit count.
  constexpr size_t kPiece = 1u << 30;
  for (size_t done = 0; done < bytes.size; done += kPiece) {
    const DWORD n = static_cast<DWORD>(std::min(kPiece, bytes.size - done));
    if (!CryptHashData(hash_.get(), bytes.data + done, n, 0)) return Result::FromLastError("校验失败（CryptHashData）");
  }
  return Result::Ok();
}

Result Sha256Digest::Finish(Sha256* digest) {
  if (!hash_) return Result::Fail("校验未启动");
  DWORD size = static_cast<DWORD>(digest->size());
  const BOOL got = CryptGetHashParam(hash_.get(), HP_HASHVAL, digest->data(), &size, 0);
  hash_.reset();
  provider_.reset();
  if (!got) return Result::FromLastError("校验失败（CryptGetHashParam）");
  if (size != digest->size()) return Result::Fail("校验失败：摘要长度不符");
  return Result::Ok();
}

}  // namespace lumora
