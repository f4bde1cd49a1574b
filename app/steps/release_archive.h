// The built-in archive written to the temporary folder and held there for the run.
#pragma once
#include <windows.h>

namespace lumora {

// Writes the built-in archive to ArchivePath as a new file and holds it for the run.
bool ReleaseArchive();
// The archive ReleaseArchive wrote, open for reading; INVALID_HANDLE_VALUE before that.
HANDLE ReleasedArchive();
// At the end: deletes the archive through the handle that created it, if this run
// created one (a file of that name that was there before is not ours, nor one that a
// re-pointed temporary folder now shows under that name).
void RemoveReleasedArchive();

}  // namespace lumora
