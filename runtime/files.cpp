/*
 * Writes byte sets in order through one loop, and looks paths up by a find call.
 */
#include "runtime/files.h"

#include <windows.h>
#include <algorithm>

#include "runtime/wide_text.h"
#include "runtime/win_handles.h"

namespace lumora {

bool WriteAll(HANDLE file, ByteSpan bytes) {
  const uint8_t* next = bytes.data;
  size_t left = bytes.size;
  while (left > 0) {
    // WriteFile takes a DWORD count, so 2.5 GiB goes out as 1, 1 and 0.5 GiB.
    const DWORD piece = static_cast<DWORD>(std::min<size_t>(left, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, next, piece, &written, nullptr) || written != piece) return false;
    next += piece;
    left -= piece;
  }
  return true;
}

bool WriteFileBytes(const Text& path, std::initializer_list<ByteSpan> data) {
  if (path.empty()) return false;
  FileHandle file(CreateFileW(ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  for (const ByteSpan& bytes : data) {
    if (!bytes.empty() && !WriteAll(file.get(), bytes)) return false;
  }
  // Closed by hand because a destructor could not return a failed close.
  return CloseHandle(file.release()) != FALSE;
}

bool FileExists(const Text& path) {
  WIN32_FIND_DATAW found;
  FindHandle find(FindFirstFileW(ToWide(path).c_str(), &found));
  // A trailing backslash makes the find fail, even for an existing folder.
  return find.valid();
}

}  // namespace lumora
