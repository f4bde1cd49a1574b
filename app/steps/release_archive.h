// The built-in archive, checked against the image's seal and held for the run where it
// lies: in the program's own file, behind its image. Nothing is written for it.
#pragma once
#include <windows.h>

#include "runtime/values/text.h"
#include "runtime/files/zip_extract.h"

namespace lumora {

// Reads the built-in archive once from the program's file and checks it against the
// seal; the file stays held for the run, so the checked bytes are the ones extracted.
bool ReleaseArchive();
// The file holding the checked archive, open for reading; INVALID_HANDLE_VALUE before
// ReleaseArchive succeeded and after CloseReleasedArchive.
HANDLE ReleasedArchive();
// Where the archive lies in that file.
ZipWindow ReleasedArchiveWindow();
// The file's path, for messages.
const Text& ReleasedArchiveName();
// At the end: lets go of the program's file.
void CloseReleasedArchive();

}  // namespace lumora
