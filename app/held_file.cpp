#include "app/held_file.h"

#include <cstring>
#include <vector>

#include "runtime/files.h"

namespace lumora {

namespace {

bool HoldsExactly(HANDLE file, ByteSpan data) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size) || static_cast<uint64_t>(size.QuadPart) != data.size) return false;
  std::vector<uint8_t> chunk(64 * 1024);
  size_t offset = 0;
  while (offset < data.size) {
    DWORD want = static_cast<DWORD>(std::min(chunk.size(), data.size - offset));
    DWORD got = 0;
    if (!ReadFile(file, chunk.data(), want, &got, nullptr) || got != want) return false;
    if (std::memcmp(chunk.data(), data.data + offset, got) != 0) return false;
    offset += got;
  }
  return true;
}

}  // namespace

FileHandle WriteAndHoldFile(const Text& path, ByteSpan data) {
  if (!WriteFileBytes(path, data)) return FileHandle();
  FileHandle held(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!held || !HoldsExactly(held.get(), data)) return FileHandle();
  return held;
}

}  // namespace lumora
