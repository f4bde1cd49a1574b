/*
 * Adds up the bytes stored under a folder, first by asking the scripting runtime's folder object
 * and, when that gives an empty size, by walking the tree. The walk calls itself for each
 * subfolder that is no reparse point and counts a folder it cannot list as 0.
 */
#include "runtime/files/folder_size.h"

#include <windows.h>
#include <objbase.h>

#include "runtime/values/com_automation.h"
#include "runtime/files/paths.h"
#include "runtime/values/text_ops.h"
#include "runtime/values/wide_text.h"
#include "runtime/values/win_handles.h"

namespace lumora {

int64_t SumFileSizes(const Text& dir) {
  const Text base = WithTrailingBackslash(dir);
  WIN32_FIND_DATAW entry;
  FindHandle find(FindFirstFileW(ToWide(base + "*").c_str(), &entry));
  if (!find) return 0;
  int64_t total = 0;
  do {
    const Text name = FromWideZ(entry.cFileName);
    if (name == "." || name == "..") continue;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // A junction leads elsewhere; its target is not part of this folder.
      if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) total += SumFileSizes(base + name);
    } else {
      // A file of 4 GiB plus 1 byte comes as high 1, low 1: (1 << 32) | 1 = 4294967297.
      total += (static_cast<int64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
    }
  } while (FindNextFileW(find.get(), &entry));
  return total;
}

int64_t GetFolderSize(const Text& dir) {
  HRESULT init = CoInitialize(nullptr);
  int64_t size = -1;
  {
    // The block around these objects ends before CoUninitialize, so they are released while COM is
    // still up.
    ComObject fileSystem;
    if (ComCreateObject(fileSystem, "scripting.FileSystemObject")) {
      ComObject folder = ComCallMethod(fileSystem, "GetFolder", {dir});
      Variant value = ComReadProperty(folder, "Size");
      // Wine's scripting runtime cannot read a folder's Size (a stub); count the files.
      size = value.empty() ? SumFileSizes(dir) : RealToInt64(VariantToNumber(value));
    }
  }
  // S_FALSE (already initialised on this thread) counts as success and must be balanced too; a
  // failed call must not be.
  if (SUCCEEDED(init)) CoUninitialize();
  return size;
}

}  // namespace lumora
