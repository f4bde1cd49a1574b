// The large test installer's extraction writer: every piece after a short pause, so that
// extracting its tens of megabytes lasts long enough to leave in the middle. Linked in
// place of the product's (app/extraction_pace.cpp).
#include <windows.h>

#include "app/steps/extraction_pace.h"

namespace lumora {

namespace {

bool WritePieceSlowly(HANDLE file, const void* data, DWORD size) {
  Sleep(5);
  DWORD written = 0;
  return WriteFile(file, data, size, &written, nullptr) && written == size;
}

}  // namespace

ZipPieceWriter InstallPieceWriter() { return WritePieceSlowly; }

}  // namespace lumora
