// How the installation's extraction writes each piece of a file. The product writes
// straight through (nullptr: WriteFile); a test build of the installer links its own
// slower writer instead, so that there is time to leave in the middle of extraction.
#pragma once
#include "runtime/files/zip_extract.h"

namespace lumora {

ZipPieceWriter InstallPieceWriter();

}  // namespace lumora
