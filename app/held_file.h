// Files the elevated installer writes into the user's temporary directory, where an
// unelevated program could put a file or link of the same name first, or swap the file
// before it is used.
#pragma once
#include <functional>

#include "runtime/byte_set.h"
#include "runtime/result.h"
#include "runtime/text.h"
#include "runtime/win_handles.h"

namespace lumora {

// Creates `path`, which must not exist yet (ERROR_FILE_EXISTS otherwise), writes `data`,
// then keeps the file open for reading with FILE_SHARE_READ only: others may still read
// it but can no longer write, rename or delete it while `held` lives. The file is read
// back once held, so a swap between the write and the hold is caught. While it is being
// written, `held` is the writing handle: letting go of it makes the write fail.
// `betweenSlices` (when given) runs after each megabyte written and read back, so that a
// large file does not keep the window from handling its messages.
Result WriteAndHoldNewFile(const Text& path, ByteSpan data, FileHandle& held,
                           const std::function<void()>& betweenSlices = {});

}  // namespace lumora
