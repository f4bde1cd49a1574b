// The large test installer's extraction writer: every piece after a short pause, so that
// extracting its tens of megabytes lasts long enough to leave in the middle. Linked in
// place of the product's (app/extraction_pace.cpp).
#include <windows.h>

#include <cstdint>

#include "app/steps/extraction_pace.h"

namespace lumora {

namespace {

// The pace is per 16 KiB, whatever the size of the pieces the extraction hands over.
constexpr DWORD kSlice = 16384;

bool WritePieceSlowly(HANDLE file, const void* data, DWORD size) {
  const uint8_t* next = static_cast<const uint8_t*>(data);
  for (DWORD left = size; left > 0;) {
    Sleep(5);
    const DWORD slice = left < kSlice ? left : kSlice;
    DWORD written = 0;
    if (!WriteFile(file, next, slice, &written, nullptr) || written != slice) return false;
    next += slice;
    left -= slice;
  }
  return true;
}

}  // namespace

ZipPieceWriter InstallPieceWriter() { return WritePieceSlowly; }

}  // namespace lumora
