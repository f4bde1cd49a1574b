#include "runtime/files/link_tags.h"

#include "runtime/values/win_handles.h"

namespace lumora {

bool CountsAsLink(DWORD attributes, DWORD tag) {
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  // Wine shows a Linux symbolic link (a default profile's Desktop and Documents) as a
  // reparse point without a tag; it leads elsewhere exactly as a symbolic link does. No
  // Windows file system gives a reparse point the tag 0.
  if (tag == 0) return true;
  return IsReparseTagNameSurrogate(tag);
}

DWORD ReparseTagByName(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  FindHandle find(FindFirstFileW(path.c_str(), &found));
  if (!find || !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return 0;
  return found.dwReserved0;
}

bool IsLinkByName(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  return CountsAsLink(attributes, ReparseTagByName(path));
}

bool IsLinkByHandle(HANDLE file) {
  FILE_ATTRIBUTE_TAG_INFO info = {};
  if (!GetFileInformationByHandleEx(file, FileAttributeTagInfo, &info, sizeof info)) {
    BY_HANDLE_FILE_INFORMATION plain;
    if (!GetFileInformationByHandle(file, &plain)) return false;
    return CountsAsLink(plain.dwFileAttributes, 0);
  }
  return CountsAsLink(info.FileAttributes, info.ReparseTag);
}

}  // namespace lumora
