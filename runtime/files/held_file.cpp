#include "runtime/files/held_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/files/files.h"
#include "runtime/values/wide_text.h"

namespace lumora {

namespace {
constexpr size_t kSlice = 1024 * 1024;  // a few milliseconds of writing
}  // namespace

Result HeldFile::CreateNew(const Text& path, ByteSpan data, const std::function<void()>& betweenSlices) {
  size_t given = 0;
  return CreateFromSource(
      path,
      [&](uint8_t* buffer, size_t capacity, size_t* filled) {
        *filled = std::min(capacity, data.size - given);
        if (*filled > 0) memcpy(buffer, data.data + given, *filled);
        given += *filled;
        return Result::Ok();
      },
      std::max<size_t>(1, std::min(kSlice, data.size)), betweenSlices);
}

Result HeldFile::CreateNew(const Text& path, const SliceSource& source, const std::function<void()>& betweenSlices) {
  return CreateFromSource(path, source, kSlice, betweenSlices);
}

Result HeldFile::CreateFromSource(const Text& path, const SliceSource& source, size_t sliceSize,
                                  const std::function<void()>& betweenSlices) {
  Release();
  path_ = path;
  // DELETE: removed through this handle at the end. Sharing read only: nobody else may
  // write it or open it for deleting or renaming while it is held.
  handle_.reset(CreateFileW(ToWide(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                            nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle_) return Result::FromLastError("无法创建文件 " + path);
  std::vector<uint8_t> slice(sliceSize);
  for (bool first = true;; first = false) {
    size_t filled = 0;
    Result step = source(slice.data(), slice.size(), &filled);
    if (step && filled == 0) return Result::Ok();
    if (step && !first && betweenSlices) {
      betweenSlices();
      // Let go of meanwhile (the run ended and removed it): nothing more to write.
      if (!handle_) return Result::Fail("写入文件 " + path + " 时已停止", ERROR_CANCELLED);
    }
    if (step) step = WriteAll(handle_.get(), ByteSpan(slice.data(), filled), "无法写入文件 " + path);
    if (!step) {
      const Result removed = Remove();
      if (!removed)
        return Result::Fail(step.message() + "（未写完的文件无法删除：" + removed.message() + "）", step.code());
      return step;
    }
  }
}

Result HeldFile::Remove() {
  if (!handle_) return Result::Ok();
  const Result removed = DeleteThroughHandle(handle_.get(), path_);
  Release();
  return removed;
}

}  // namespace lumora
