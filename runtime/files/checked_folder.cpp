#include "runtime/files/checked_folder.h"

#include <vector>

#include "runtime/files/link_tags.h"
#include "runtime/files/paths.h"
#include "runtime/values/wide_text.h"

namespace lumora {
namespace {

DWORD AttributesByName(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }

DWORD AttributesByHandle(HANDLE folder) {
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileInformationByHandle(folder, &info) ? info.dwFileAttributes : INVALID_FILE_ATTRIBUTES;
}

DWORD TagByHandle(HANDLE folder) {
  FILE_ATTRIBUTE_TAG_INFO info = {};
  return GetFileInformationByHandleEx(folder, FileAttributeTagInfo, &info, sizeof info) ? info.ReparseTag : 0;
}

bool FinalPathByHandle(HANDLE folder, std::wstring& path) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetFinalPathNameByHandleW(folder, buffer.data(), static_cast<DWORD>(buffer.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return false;
    if (n < buffer.size()) {
      path.assign(buffer.data(), n);
      return true;
    }
    buffer.resize(n + 1);
  }
}

// "\\?\C:\a" as "C:\a", "\\?\UNC\server\share" as "\\server\share".
Text WithoutLongPrefix(const std::wstring& path) {
  static const std::wstring unc = L"\\\\?\\UNC\\", plain = L"\\\\?\\";
  if (path.compare(0, unc.size(), unc) == 0) return FromWideZ((L"\\\\" + path.substr(unc.size())).c_str());
  if (path.compare(0, plain.size(), plain) == 0) return FromWideZ(path.substr(plain.size()).c_str());
  return FromWideZ(path.c_str());
}

// The folder's name with short (8.3) parts written out, as the final path has them.
Text LongForm(const Text& folder) {
  const std::wstring wide = ToWide(folder);
  const DWORD n = GetLongPathNameW(wide.c_str(), nullptr, 0);
  if (n == 0) return folder;
  std::wstring longer(n, L'\0');
  const DWORD got = GetLongPathNameW(wide.c_str(), &longer[0], n);
  if (got == 0 || got >= n) return folder;
  longer.resize(got);
  return FromWideZ(longer.c_str());
}

Text WithoutFinalBackslash(const Text& path) {
  Text full = FullPath(path);
  if (IsDriveRoot(full) || !EndsWithBackslash(full)) return full;
  return Text(full.str().substr(0, full.size() - 1));
}

}  // namespace

const FolderQueries& SystemFolderQueries() {
  static const FolderQueries queries = {AttributesByName, ReparseTagByName, AttributesByHandle, TagByHandle,
                                       FinalPathByHandle};
  return queries;
}

Result RefuseLinksOnTheWay(const Text& folder, const FolderQueries& queries) {
  const Text full = WithTrailingBackslash(FullPath(folder));
  for (const Text& above : DirectoryPrefixes(full)) {
    // Asked without the final backslash, which would have the name resolved as a folder.
    const Text place(above.str().substr(0, above.size() - 1));
    const std::wstring wide = ToWide(place);
    const DWORD attributes = queries.attributes(wide);
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && attributes != INVALID_FILE_ATTRIBUTES &&
        CountsAsLink(attributes, queries.reparseTag(wide)))
      return Result::Fail("路径经过符号链接或连接点，已拒绝：" + place, ERROR_ACCESS_DENIED);
  }
  return Result::Ok();
}

Result CheckedFolder::Open(const Text& folder, const FolderQueries& queries) {
  Close();
  path_ = WithoutFinalBackslash(folder);
  Result onTheWay = RefuseLinksOnTheWay(path_, queries);
  if (!onTheWay) return onTheWay;
  // Sharing read and write, not delete: nobody may rename, remove or replace it now. No
  // DELETE access of our own, so that a program whose current folder it is stays possible.
  FileHandle opened(CreateFileW(ToWide(path_).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!opened) return Result::FromLastError("无法打开文件夹 " + path_);
  const DWORD attributes = queries.handleAttributes(opened.get());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Result::FromLastError("无法读取文件夹 " + path_);
  if (CountsAsLink(attributes, queries.handleTag(opened.get())))
    return Result::Fail("文件夹是符号链接或连接点，已拒绝：" + path_, ERROR_ACCESS_DENIED);
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return Result::FromError(ERROR_DIRECTORY, "不是文件夹：" + path_);
  std::wstring final;
  if (!queries.finalPath(opened.get(), final)) return Result::FromLastError("无法确认文件夹 " + path_);
  const Text reached = WithoutLongPrefix(final);
  if (!IsSamePath(reached, path_) && !IsSamePath(reached, LongForm(path_)))
    return Result::Fail("文件夹 " + path_ + " 实际指向 " + reached + "，已拒绝", ERROR_ACCESS_DENIED);
  handle_ = std::move(opened);
  return Result::Ok();
}

Result CheckedFolder::RemoveIfEmpty() {
  if (!handle_) return Result::Ok();
  Close();
  // By name once let go: what could stand there in between is a link, and removing a
  // link removes the link alone, never what it points to.
  if (RemoveDirectoryW(ToWide(path_).c_str())) return Result::Ok();
  return Result::FromLastError("无法删除文件夹 " + path_);
}

}  // namespace lumora
