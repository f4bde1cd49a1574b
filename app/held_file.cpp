/*
 * Writes a new file, then swaps the writing handle for a reading one that shuts out other writers,
 * and compares the contents with the data. Both handles pass through the caller's `held`. The
 * writing and the comparing work in slices, with the caller's callback run in between.
 */
#include "app/held_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/files.h"
#include "runtime/wide_text.h"

namespace lumora {

namespace {

constexpr size_t kSlice = 1024 * 1024;  // a few milliseconds of writing or reading

// Calling an empty std::function would throw, hence the test.
void Between(const std::function<void()>& betweenSlices) {
  if (betweenSlices) betweenSlices();
}

bool HoldsExactly(HANDLE file, ByteSpan data, const std::function<void()>& betweenSlices) {
  LARGE_INTEGER size;
  // Comparing sizes first also catches a file that merely begins with the data.
  if (!GetFileSizeEx(file, &size) || static_cast<uint64_t>(size.QuadPart) != data.size) return false;
  std::vector<uint8_t> chunk(64 * 1024);
  size_t offset = 0, sliceEnd = kSlice;
  while (offset < data.size) {
    DWORD want = static_cast<DWORD>(std::min(chunk.size(), data.size - offset));
    DWORD got = 0;
    if (!ReadFile(file, chunk.data(), want, &got, nullptr) || got != want) return false;
    if (std::memcmp(chunk.data(), data.data + offset, got) != 0) return false;
    offset += got;
    // Chunks are 64 KB, so the callback runs after every sixteenth one, when `offset` reaches 1
    // MB, 2 MB and so on.
    if (offset >= sliceEnd) {
      sliceEnd += kSlice;
      Between(betweenSlices);
    }
  }
  return true;
}

Result WriteNewFile(const Text& path, ByteSpan data, FileHandle& file,
                    const std::function<void()>& betweenSlices) {
  file.reset(CreateFileW(ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return Result::FromLastError("无法创建文件 " + path);
  bool written = true;
  // For 2.5 MB the slices start at 0, 1 and 2 MB, the last one half full, and the callback runs
  // twice. Empty data skips the loop and leaves an empty file.
  for (size_t offset = 0; written && offset < data.size; offset += kSlice) {
    if (offset > 0) Between(betweenSlices);
    // Let go of meanwhile (the person left while messages were handled): the write fails.
    const ByteSpan slice(data.data + offset, std::min(kSlice, data.size - offset));
    written = file && WriteAll(file.get(), slice);
  }
  if (!written) {
    // The error is captured first, since the calls below may replace it. The handle goes before
    // the delete, because it shares no access and would block it.
    Result failed = Result::FromLastError("无法写入文件 " + path);
    file.reset();
    DeleteFileW(ToWide(path).c_str());
    return failed;
  }
  // Closed by hand to see whether closing fails; release() keeps `file` from closing the handle
  // again.
  if (!CloseHandle(file.release())) return Result::FromLastError("无法写入文件 " + path);
  return Result::Ok();
}

}  // namespace

Result WriteAndHoldNewFile(const Text& path, ByteSpan data, FileHandle& held,
                           const std::function<void()>& betweenSlices) {
  Result written = WriteNewFile(path, data, held, betweenSlices);
  if (!written) return written;
  // This open succeeds only once the writing handle is closed, because it does not share write
  // access.
  held.reset(CreateFileW(ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!held) return Result::FromLastError("无法打开文件 " + path);
  if (!HoldsExactly(held.get(), data, betweenSlices)) {
    held.reset();
    return Result::Fail("文件 " + path + " 在写入后被改动", ERROR_FILE_INVALID);
  }
  return Result::Ok();
}

}  // namespace lumora
