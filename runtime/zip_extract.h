// Extraction of a ZIP archive (stored and deflated entries) into a directory.
#pragma once
#include <windows.h>
#include <cstdint>
#include <functional>
#include "runtime/result.h"
#include "runtime/text.h"

namespace lumora {

// Fired after each entry: the index of the entry just done, the entry count and the
// path the entry was written to. It cannot cancel.
using ZipProgressHandler = std::function<void(int index, int count, const Text& outputPath)>;

// Asked between entries and, within a large entry, every few hundred kilobytes written:
// the bytes of entry data written so far and the sum of all entries' sizes. False stops
// the extraction, which then fails with ERROR_CANCELLED.
using ZipKeepGoing = std::function<bool(uint64_t doneBytes, uint64_t totalBytes)>;

// Writes one piece of an extracted file; true when all of it reached the file.
// WriteFile unless a caller (a test simulating a full disk) passes its own.
using ZipPieceWriter = bool (*)(HANDLE file, const void* data, DWORD size);

// Extracts every entry of the archive below targetDir, creating targetDir first.
// Results: 1 success; -1 when archivePath or targetDir is empty or the archive file does
// not exist; 0 for any other failure. Extraction stops at the first failing entry: a name
// that leaves targetDir, an encrypted entry, a compression method other than stored and
// deflated, data that is damaged, ends before its declared size or fails its CRC-32, or a
// file that cannot be written. Entries written before it stay; the failing entry leaves
// no partial file behind. On failure `why` (when given) receives the cause, naming the
// entry; on success Result::Ok(). `keepGoing` (none when empty) can stop it midway, as a
// failure like any other: the entry being written is removed.
int ExtractZipArchive(const Text& archivePath, const Text& targetDir,
                      const ZipProgressHandler& onProgress = nullptr,
                      ZipPieceWriter writePiece = nullptr, Result* why = nullptr,
                      const ZipKeepGoing& keepGoing = {});

}  // namespace lumora
