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

// Writes one piece of an extracted file; true when all of it reached the file.
// WriteFile unless a caller (a test simulating a full disk) passes its own.
using ZipPieceWriter = bool (*)(HANDLE file, const void* data, DWORD size);

// Asked between entries and every few hundred KB within an entry, with the bytes written so
// far and the sum of all entries' sizes; false stops the extraction.
using ZipKeepGoing = std::function<bool(uint64_t doneBytes, uint64_t totalBytes)>;

struct ZipOptions {
  ZipProgressHandler onProgress;
  ZipPieceWriter writePiece = nullptr;
  // For every file and folder extraction creates; null: what the target folder passes on.
  SECURITY_ATTRIBUTES* security = nullptr;
  // Empty: never asked. A no stops the extraction with ERROR_CANCELLED.
  ZipKeepGoing keepGoing;
};

// Extracts every entry of the archive open through `archive` (read access, positioned
// anywhere) below targetDir, creating targetDir first; the archive is read through that
// handle alone, never reopened by name. `archiveName` is for messages. An existing file
// is replaced by a new one (deleted through its own handle first); one that is a link or
// has a second hard link is refused with its path. Results as below; -1 also for an
// invalid handle.
int ExtractZipArchive(HANDLE archive, const Text& archiveName, const Text& targetDir,
                      const ZipOptions& options, Result* why = nullptr);

// Extracts every entry of the archive below targetDir, creating targetDir first.
// Results: 1 success; -1 when archivePath or targetDir is empty or the archive file does
// not exist; 0 for any other failure. Extraction stops at the first failing entry: a name
// that leaves targetDir, an encrypted entry, a compression method other than stored and
// deflated, data that is damaged, ends before its declared size or fails its CRC-32, or a
// file that cannot be written. Entries written before it stay; the failing entry leaves
// no partial file behind. On failure `why` (when given) receives the cause, naming the
// entry; on success Result::Ok(). When `keepGoing` (if given) returns false, extraction
// stops as at a failing entry, with code ERROR_CANCELLED.
int ExtractZipArchive(const Text& archivePath, const Text& targetDir,
                      const ZipProgressHandler& onProgress = nullptr,
                      ZipPieceWriter writePiece = nullptr, Result* why = nullptr,
                      const ZipKeepGoing& keepGoing = nullptr);

}  // namespace lumora
