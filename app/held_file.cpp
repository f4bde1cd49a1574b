#include "app/held_file.h"

#include "runtime/files.h"
#include "runtime/wide_text.h"

namespace lumora {

Result HeldFile::CreateNew(const Text& path, ByteSpan data) {
  Release();
  path_ = path;
  // DELETE: removed through this handle at the end. Sharing read only: nobody else may
  // write it or open it for deleting or renaming while it is held.
  handle_.reset(CreateFileW(ToWide(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                            nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle_) return Result::FromLastError("无法创建文件 " + path);
  if (!data.empty() && !WriteAll(handle_.get(), data)) {
    const Result failed = Result::FromLastError("无法写入文件 " + path);
    Remove();
    return failed;
  }
  return Result::Ok();
}

Result HeldFile::Remove() {
  if (!handle_) return Result::Ok();
  const Result removed = DeleteThroughHandle(handle_.get(), path_);
  Release();
  return removed;
}

}  // namespace lumora
