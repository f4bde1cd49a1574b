/*
 * Finds where the running program's image ends in its own file and reads the sealed bytes behind
 * it in slices, hashing each one as it passes. Open must succeed before Read; left_ counts down
 * from the sealed size, and the slice that brings it to 0 triggers the comparison with the seal.
 * Bytes handed out before that are still unverified.
 */
#include "runtime/files/image_tail.h"

#include <algorithm>

#include "runtime/files/paths.h"
#include "runtime/values/wide_text.h"

namespace lumora {

namespace {

Text DamagedTail(const Text& path) {
  return "安装程序文件已被更改或不完整，内置的安装文件与它的校验值不符：" + path;
}

}  // namespace

// Works from the headers of the loaded module and takes the largest end found, so the order of the
// sections does not matter. With 0x400 bytes of headers and one section of 0x200 bytes at 0x400,
// the result is 0x600.
uint64_t ImageEndInFile(HMODULE module) {
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  uint64_t end = nt->OptionalHeader.SizeOfHeaders;
  for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    if (section->SizeOfRawData == 0) continue;  // uninitialised data: nothing in the file
    end = std::max<uint64_t>(end, uint64_t{section->PointerToRawData} + section->SizeOfRawData);
  }
  return end;
}

Result ImageTailReader::Open(const TailSeal& seal) {
  Close();
  seal_ = seal;
  left_ = seal.size;
  path_ = OwnFile();
  if (path_.empty()) return Result::FromLastError("无法取得安装程序的路径");
  // Sharing read only: the file cannot be changed while it is read. What it holds is
  // checked against the seal all the same.
  file_.reset(CreateFileW(ToWide(path_).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file_) return Result::FromLastError("无法打开安装程序文件 " + path_);
  const uint64_t start = start_ = ImageEndInFile(GetModuleHandleW(nullptr));
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(file_.get(), &size)) return Result::FromLastError("无法读取安装程序文件 " + path_);
  // Checked up front, so that a cut-off file fails here, before Read hands out a single byte.
  // Bytes behind the sealed size are allowed and stay unread.
  if (static_cast<uint64_t>(size.QuadPart) < start + seal.size)
    return Result::Fail(DamagedTail(path_), ERROR_HANDLE_EOF);
  LARGE_INTEGER to = {};
  to.QuadPart = static_cast<LONGLONG>(start);
  if (!SetFilePointerEx(file_.get(), to, nullptr, FILE_BEGIN))
    return Result::FromLastError("无法读取安装程序文件 " + path_);
  return digest_.Start();
}

Result ImageTailReader::Read(uint8_t* buffer, size_t capacity, size_t* filled) {
  *filled = 0;
  if (!file_) return Result::Fail("安装程序文件未打开");
  if (left_ == 0) return Result::Ok();
  const size_t wanted = static_cast<size_t>(std::min<uint64_t>(capacity, left_));
  // ReadFile may return less than asked; the loop fills the slice, so a successful call gives a
  // short one just at the end of the data.
  while (*filled < wanted) {
    DWORD got = 0;
    const DWORD ask = static_cast<DWORD>(std::min<size_t>(wanted - *filled, 1u << 30));
    if (!ReadFile(file_.get(), buffer + *filled, ask, &got, nullptr))
      return Result::FromLastError("无法读取安装程序文件 " + path_);
    if (got == 0) return Result::Fail(DamagedTail(path_), ERROR_HANDLE_EOF);
    *filled += got;
  }
  left_ -= *filled;
  const Result added = digest_.Add(ByteSpan(buffer, *filled));
  if (!added || left_ > 0) return added;
  Sha256 digest = {};
  const Result finished = digest_.Finish(&digest);
  if (finished && digest == seal_.sha256) {
    checked_ = true;
    return Result::Ok();
  }
  // left_ is 0 by now. With the file closed, a further Read fails instead of reporting 0 bytes,
  // which would look like a regular end.
  file_.reset();
  if (!finished) return finished;
  return Result::Fail(DamagedTail(path_), ERROR_INVALID_DATA);
}

void ImageTailReader::Close() {
  file_.reset();
  checked_ = false;
  left_ = 0;
}

}  // namespace lumora
