#include "app/held_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/files.h"
#include "runtime/wide_text.h"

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

Result WriteNewFile(const Text& path, ByteSpan data) {
  FileHandle file(CreateFileW(ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return Result::FromLastError("无法创建文件 " + path);
  if (!WriteAll(file.get(), data)) {
    Result failed = Result::FromLastError("无法写入文件 " + path);
    file.reset();
    DeleteFileW(ToWide(path).c_str());
    return failed;
  }
  if (!CloseHandle(file.release())) return Result::FromLastError("无法写入文件 " + path);
  return Result::Ok();
}

}  // namespace

Result WriteAndHoldNewFile(const Text& path, ByteSpan data, FileHandle& held) {
  held.reset();
  Result written = WriteNewFile(path, data);
  if (!written) return written;
  held.reset(CreateFileW(ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!held) return Result::FromLastError("无法打开文件 " + path);
  if (!HoldsExactly(held.get(), data)) {
    held.reset();
    return Result::Fail("文件 " + path + " 在写入后被改动", ERROR_FILE_INVALID);
  }
  return Result::Ok();
}

}  // namespace lumora
