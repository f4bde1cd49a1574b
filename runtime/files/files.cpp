#include "runtime/files/files.h"

#include <windows.h>
#include <algorithm>

#include "runtime/files/link_tags.h"
#include "runtime/files/paths.h"
#include "runtime/values/wide_text.h"
#include "runtime/values/win_handles.h"

namespace lumora {

Result WriteAll(HANDLE file, ByteSpan bytes, const Text& what) {
  const uint8_t* next = bytes.data;
  size_t left = bytes.size;
  while (left > 0) {
    const DWORD piece = static_cast<DWORD>(std::min<size_t>(left, 1u << 30));
    DWORD written = 0;
    // Fewer bytes than asked (the end of a full drive): the rest goes on, and the next
    // write names the cause. Nothing written at all is taken for a full drive.
    if (!WriteFile(file, next, piece, &written, nullptr)) return Result::FromLastError(what);
    if (written == 0) return Result::FromError(ERROR_DISK_FULL, what);
    next += written;
    left -= written;
  }
  return Result::Ok();
}

bool WriteFileBytes(const Text& path, std::initializer_list<ByteSpan> data) {
  if (path.empty()) return false;
  FileHandle file(CreateFileW(ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  for (const ByteSpan& bytes : data) {
    if (!bytes.empty() && !WriteAll(file.get(), bytes, path)) return false;
  }
  return CloseHandle(file.release()) != FALSE;
}

Result DeleteThroughHandle(HANDLE handle, const Text& name) {
  FILE_DISPOSITION_INFO disposition = {TRUE};
  if (SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition))
    return Result::Ok();
  return Result::FromLastError("无法删除 " + name);
}

Result RefuseLinkedFile(HANDLE file, const Text& path) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return Result::FromLastError("无法读取文件信息 " + path);
  if (IsLinkByHandle(file))
    return Result::Fail("文件是符号链接或连接点，已拒绝写入：" + path);
  if (info.nNumberOfLinks > 1)
    return Result::Fail("文件有多个硬链接，已拒绝写入：" + path);
  return Result::Ok();
}

bool FileExists(const Text& path) {
  WIN32_FIND_DATAW found;
  FindHandle find(FindFirstFileW(ToWide(path).c_str(), &found));
  return find.valid();
}

Result FreeBytesFor(const Text& path, uint64_t& bytes) {
  bytes = 0;
  Text place = WithTrailingBackslash(FullPath(path));
  while (!IsDirectory(place) && !IsDriveRoot(place)) {
    const Text above = WithTrailingBackslash(ParentFolder(Text(place.str().substr(0, place.size() - 1))));
    if (above.size() >= place.size()) break;  // nothing above (a name without a folder)
    place = above;
  }
  ULARGE_INTEGER available = {};
  if (!GetDiskFreeSpaceExW(ToWide(place).c_str(), &available, nullptr, nullptr))
    return Result::FromLastError("无法读取可用空间 " + place);
  bytes = available.QuadPart;
  return Result::Ok();
}

}  // namespace lumora
