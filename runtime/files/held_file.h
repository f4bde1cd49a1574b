// Files the elevated installer writes into the person's temporary directory, where an
// unelevated program could put a file or link of the same name first, or re-point the
// folder to somewhere else between two steps. Such a file is opened once, when it is
// created, and everything after that goes through that handle: never its name again.
#pragma once
#include <functional>

#include "runtime/values/byte_set.h"
#include "runtime/values/result.h"
#include "runtime/values/text.h"
#include "runtime/values/win_handles.h"

namespace lumora {

class HeldFile {
 public:
  HeldFile() = default;
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  ~HeldFile() { Release(); }

  // Creates `path`, which must not exist yet (ERROR_FILE_EXISTS otherwise, the file there
  // left alone), and writes `data`; the file position is after it. While held, others
  // may read it but not write, rename or delete it. `betweenSlices` (when given) runs
  // after each megabyte, so that a large file does not keep the window from handling its
  // messages; the file is held from the first byte, so a run ended meanwhile removes it.
  Result CreateNew(const Text& path, ByteSpan data, const std::function<void()>& betweenSlices = {});

  // Fills the buffer with the file's next bytes (at most `capacity`), `*filled` their
  // count; 0: all were given.
  using SliceSource = std::function<Result(uint8_t* buffer, size_t capacity, size_t* filled)>;
  // The same, the bytes taken from `source` a megabyte at a time. A failure of the source
  // removes the file, as a failed write does.
  Result CreateNew(const Text& path, const SliceSource& source, const std::function<void()>& betweenSlices = {});

  bool held() const { return handle_.valid(); }
  HANDLE handle() const { return handle_.get(); }
  const Text& path() const { return path_; }

  // Deletes the file through the handle and lets go: the file this object created, even
  // when its name now leads elsewhere.
  Result Remove();
  // Lets go and keeps the file.
  void Release() { handle_.reset(); }

 private:
  // Slices of at most `sliceSize` bytes (a small file needs no megabyte of buffer).
  Result CreateFromSource(const Text& path, const SliceSource& source, size_t sliceSize,
                          const std::function<void()>& betweenSlices);

  FileHandle handle_;
  Text path_;
};

}  // namespace lumora
