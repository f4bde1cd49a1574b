// What counts as a link on the way to a file or folder: a reparse point that names another
// place (a junction, a symbolic link). Other reparse points (a folder kept by a sync
// client, a deduplicated file) are the file or folder itself and are treated as plain.
#pragma once
#include <windows.h>

#include <string>

namespace lumora {

// `attributes` as GetFileAttributesW gives them, `tag` the reparse tag when they carry
// FILE_ATTRIBUTE_REPARSE_POINT.
bool CountsAsLink(DWORD attributes, DWORD tag);

// The reparse tag at `path` (the entry itself, not what it leads to): FindFirstFileW's
// dwReserved0. 0 when there is none or it cannot be read.
DWORD ReparseTagByName(const std::wstring& path);

// CountsAsLink for the entry at `path`, by name.
bool IsLinkByName(const std::wstring& path);

// CountsAsLink for an opened file or folder (FileAttributeTagInfo).
bool IsLinkByHandle(HANDLE file);

}  // namespace lumora
