#include "runtime/held_file.h"

#include <algorithm>

#include "runtime/files.h"
#include "runtime/wide_text.h"

namespace lumora {

namespace {
constexpr size_t kSlice = 1024 * 1024;  // a few milliseconds of writing
}  // namespace

Result HeldFile::CreateNew(const Text& path, ByteSpan data, const std::function<void()>& betweenSlices) {
  Release();
  path_ = path;
  // DELETE: removed through this handle at the end. Sharing read only: nobody else may
  // write it or open it for deleting or renaming while it is held.
  handle_.reset(CreateFileW(ToWide(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                            nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle_) return Result::FromLastError("无法创建文件 " + path);
  for (size_t offset = 0; offset < data.size; offset += kSlice) {
    if (offset > 0 && betweenSlices) {
      betweenSlices();
      // Let go of meanwhile (the run ended and removed it): nothing more to write.
      if (!handle_) return Result::Fail("写入文件 " + path + " 时已停止", ERROR_CANCELLED);
    }
    const ByteSpan slice(data.data + offset, std::min(kSlice, data.size - offset));
    const Result written = WriteAll(handle_.get(), slice, "无法写入文件 " + path);
    if (!written) {
      const Result removed = Remove();
      if (!removed)
        return Result::Fail(written.message() + "（未写完的文件无法删除：" + removed.message() + "）",
                            written.code());
      return written;
    }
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
