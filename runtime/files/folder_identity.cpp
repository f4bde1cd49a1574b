#include "runtime/files/folder_identity.h"

#include <windows.h>

#include "runtime/files/paths.h"
#include "runtime/values/wide_text.h"
#include "runtime/values/win_handles.h"

namespace lumora {
namespace {

struct Identity {
  DWORD volume = 0, high = 0, low = 0;
};

// A folder's identity, read through a handle that reads nothing but its attributes.
bool ReadIdentity(const Text& folder, Identity& identity) {
  FileHandle handle(CreateFileW(ToWide(folder).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!handle || !GetFileInformationByHandle(handle.get(), &info)) return false;
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return true;
}

}  // namespace

bool IsSameFolder(const Text& a, const Text& b) {
  Identity first, second;
  if (!ReadIdentity(a, first) || !ReadIdentity(b, second)) return IsSamePath(a, b);
  return first.volume == second.volume && first.high == second.high && first.low == second.low;
}

}  // namespace lumora
