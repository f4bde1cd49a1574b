/*
 * Checks SHA-256 hashing on two engines, against known digests and against each other. DigestOf
 * takes a message through Start, any number of Add calls and Finish, and Hex turns the result into
 * text that can be compared and printed in a failure. The way a message is cut into pieces must
 * never change its digest. The last test holds the object to that order of calls.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/values/sha256_blocks.h"
#include "runtime/values/sha256_digest.h"

namespace lumora {
namespace {

// Lower case, to match the expected digests; the third char of the buffer takes snprintf's
// terminator.
std::string Hex(const Sha256& digest) {
  std::string hex;
  char two[3];
  for (uint8_t byte : digest) {
    std::snprintf(two, sizeof two, "%02x", byte);
    hex += two;
  }
  return hex;
}

// The digest of `bytes` handed over in pieces of `piece` bytes (0: at once).
std::string DigestOf(Sha256Engine engine, const std::vector<uint8_t>& bytes, size_t piece = 0) {
  // EXPECT is used because ASSERT returns without a value, which a function returning a string
  // cannot do. An empty message makes no Add call at all, so Finish directly after Start must give
  // the digest of nothing.
  Sha256Digest digest;
  EXPECT_TRUE(digest.Start(engine).ok());
  if (piece == 0) piece = bytes.size() + 1;
  for (size_t at = 0; at < bytes.size(); at += piece)
    EXPECT_TRUE(digest.Add(ByteSpan(bytes.data() + at, std::min(piece, bytes.size() - at))).ok());
  Sha256 result{};
  EXPECT_TRUE(digest.Finish(&result).ok());
  return Hex(result);
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST(Sha256Digest, KnownDigestsOnBothEngines) {
  struct Case { std::vector<uint8_t> bytes; const char* digest; };
  const Case cases[] = {
      {{}, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {Bytes("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 56 bytes: the length no longer fits the block, the padding takes a second one.
      {Bytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::vector<uint8_t>(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (Sha256Engine engine : {Sha256Engine::kFastest, Sha256Engine::kSystem})
    for (const Case& c : cases) {
      EXPECT_EQ(DigestOf(engine, c.bytes), c.digest) << c.bytes.size() << " bytes";
      // Seven does not divide the 64-byte block: after nine pieces 63 bytes are waiting, and the
      // tenth fills the block with one byte and leaves six for the next.
      EXPECT_EQ(DigestOf(engine, c.bytes, 7), c.digest) << c.bytes.size() << " bytes in pieces of 7";
    }
}

// Every length around the block and padding borders, in pieces that straddle them: the
// processor's engine agrees with the system's.
TEST(Sha256Digest, EnginesAgreeOnEveryBorder) {
  if (!ProcessorHashesSha256()) GTEST_SKIP() << "no SHA instructions on this processor";
  std::vector<uint8_t> bytes(200);
  // The odd factor makes all 200 bytes different, so a byte taken from the wrong place changes the
  // digest.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 151 + 7);
  // Padding needs nine bytes, so these lengths cross its border at 55/56, 119/120 and 183/184,
  // besides the block ends at 64, 128 and 192.
  for (size_t size = 0; size <= bytes.size(); ++size) {
    const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(size));
    const std::string expected = DigestOf(Sha256Engine::kSystem, part);
    for (size_t piece : {0, 1, 63, 64, 65})
      ASSERT_EQ(DigestOf(Sha256Engine::kFastest, part, piece), expected) << size << " bytes, pieces " << piece;
  }
}

TEST(Sha256Digest, RefusesUseBeforeStartAndAfterFinish) {
  Sha256Digest digest;
  const uint8_t byte = 1;
  EXPECT_FALSE(digest.Add(ByteSpan(&byte, 1)).ok());
  Sha256 result{};
  EXPECT_FALSE(digest.Finish(&result).ok());
  ASSERT_TRUE(digest.Start().ok());
  // Finish must succeed here, or the refusal below would not show that finishing is what closes
  // the digest.
  ASSERT_TRUE(digest.Finish(&result).ok());
  EXPECT_FALSE(digest.Add(ByteSpan(&byte, 1)).ok());
}

}  // namespace
}  // namespace lumora
