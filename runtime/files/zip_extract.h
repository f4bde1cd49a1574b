// Extraction of a ZIP archive (stored and deflated entries) into a directory.
#pragma once
#include <windows.h>
#include <cstdint>
#include <functional>
#include "runtime/values/result.h"
#include "runtime/values/text.h"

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

// Where the archive lies in the file it is read from: `size` bytes from `start` (an
// archive appended to a program's file). Size 0: the whole file.
struct ZipWindow {
  uint64_t start = 0;
  uint64_t size = 0;
};

struct ZipOptions {
  ZipWindow within;
  ZipProgressHandler onProgress;
  ZipPieceWriter writePiece = nullptr;
  // For every file and folder extraction creates; null: what the target folder passes on.
  SECURITY_ATTRIBUTES* security = nullptr;
  // Empty: never asked. A no stops the extraction with ERROR_CANCELLED.
  ZipKeepGoing keepGoing;
};

// The sum of the unpacked sizes of the archive's entries, read through `archive` as below,
// within its window of the file.
Result ZipUnpackedSize(HANDLE archive, const Text& archiveName, uint64_t& bytes, const ZipWindow& within = {});

// Extracts every entry of the archive open through `archive` (read access, positioned
// anywhere) below targetDir, creating targetDir first; the archive is read through that
// handle alone, never reopened by name. `archiveName` is for messages. An existing file
// is replaced by a new one (deleted through its own handle first); one that is a link or
// has a second hard link is refused with its path. The result as below; an invalid handle
// fails with ERROR_INVALID_HANDLE before anything is created.
Result ExtractZipArchive(HANDLE archive, const Text& archiveName, const Text& targetDir,
                         const ZipOptions& options);

// Extracts every entry of the archive below targetDir, creating targetDir first.
// Ok on success. Before anything is created: an empty archivePath or targetDir fails with
// ERROR_INVALID_PARAMETER, an archive that cannot be opened with the system's cause (such
// as ERROR_FILE_NOT_FOUND). Extraction stops at the first failing entry: a name that
// leaves targetDir, an encrypted entry, a compression method other than stored and
// deflated, data that is damaged, ends before its declared size or fails its CRC-32, or a
// file that cannot be written; the result names the entry. Entries written before it
// stay; the failing entry leaves no partial file behind. When `keepGoing` (if given)
// returns false, extraction stops as at a failing entry, with code ERROR_CANCELLED.
Result ExtractZipArchive(const Text& archivePath, const Text& targetDir,
                         const ZipProgressHandler& onProgress = nullptr, ZipPieceWriter writePiece = nullptr,
                         const ZipKeepGoing& keepGoing = nullptr);

}  // namespace lumora
