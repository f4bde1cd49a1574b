// Data appended to this program's own file behind its image (the built-in suite
// archive). It is not part of the image: a suite of gigabytes cannot be mapped into a
// 32-bit process, and a mapped one would occupy its size in memory. It is read from the
// file a slice at a time instead. The file lies where the person put it, and its name can
// lead to other bytes than those the program was started from; what is read therefore
// counts only when its length and SHA-256 match the seal built into the image.
#pragma once
#include <windows.h>

#include <cstdint>

#include "runtime/values/result.h"
#include "runtime/values/sha256_digest.h"
#include "runtime/values/text.h"
#include "runtime/values/win_handles.h"

namespace lumora {

struct TailSeal {
  uint64_t size;
  Sha256 sha256;
};

// Where the last section of `module`'s image ends in its file: appended data starts there.
uint64_t ImageEndInFile(HMODULE module);

class ImageTailReader {
 public:
  ImageTailReader() = default;
  ImageTailReader(const ImageTailReader&) = delete;
  ImageTailReader& operator=(const ImageTailReader&) = delete;

  // Opens this program's file, positioned at the appended data sealed by `seal`.
  Result Open(const TailSeal& seal);
  // The next bytes, at most `capacity`, into `buffer`; `*filled` says how many, 0 once
  // all were read. The call that reads the last of them fails when the digest differs
  // from the seal's: whatever was done with the bytes must then be undone.
  Result Read(uint8_t* buffer, size_t capacity, size_t* filled);

  // Once all was read and matched the seal: the file, still held as Open opened it (others
  // may read it, but neither change, rename nor delete it, so the bytes stay those that
  // were checked), for reading the data again where it starts. INVALID_HANDLE_VALUE
  // before that, after a mismatch and after Close.
  HANDLE checked_file() const { return checked_ ? file_.get() : INVALID_HANDLE_VALUE; }
  uint64_t start() const { return start_; }
  const Text& path() const { return path_; }
  void Close();

 private:
  FileHandle file_;
  Text path_;
  uint64_t start_ = 0;
  bool checked_ = false;
  TailSeal seal_ = {};
  uint64_t left_ = 0;
  Sha256Digest digest_;
};

}  // namespace lumora
