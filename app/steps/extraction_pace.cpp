// Alone in its file: a test build replaces this object with its own.
#include "app/steps/extraction_pace.h"

namespace lumora {

ZipPieceWriter InstallPieceWriter() { return nullptr; }

}  // namespace lumora
