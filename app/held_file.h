// Files the elevated installer writes into the user's temporary directory, where an
// unelevated program could swap them before they are used.
#pragma once
#include "runtime/byte_set.h"
#include "runtime/text.h"
#include "runtime/win_handles.h"

namespace lumora {

// Writes `data` to `path` (created or replaced), then keeps the file open for reading
// with FILE_SHARE_READ only: others may still read it but can no longer write, rename or
// delete it while the handle lives. The file is read back once held, so a swap between
// the write and the hold is caught. An invalid handle when any step fails.
FileHandle WriteAndHoldFile(const Text& path, ByteSpan data);

}  // namespace lumora
