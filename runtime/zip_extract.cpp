#include "runtime/zip_extract.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <unzip.h>
#include <iowin32.h>

#include "runtime/result.h"
#include "runtime/text_ops.h"
#include "runtime/paths.h"
#include "runtime/wide_text.h"
#include "runtime/win_handles.h"

namespace lumora {
namespace {

constexpr DWORD kPieceSize = 16384;  // never a whole entry in memory
// How much is written between two questions to the caller within an entry: a few
// milliseconds of work, so that a caller handling its window there stays responsive.
constexpr uint64_t kAskEvery = 256 * 1024;
constexpr uLong kDosDirectory = 0x10;
constexpr uLong kUnixDirectory = 0x40000000;  // S_IFDIR in the high word
constexpr DWORD kEntryAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
constexpr uint16_t kExtendedTimestampId = 0x5455;  // "UT"
constexpr uLong kStored = 0;
constexpr uLong kDeflated = 8;

struct UnzipFileTraits {
  static unzFile Invalid() { return nullptr; }
  static bool Valid(unzFile f) { return f != nullptr; }
  static void Close(unzFile f) { unzClose(f); }
};
using UnzipFile = UniqueHandle<unzFile, UnzipFileTraits>;

// The archive's current entry, open for reading.
class OpenEntry {
 public:
  explicit OpenEntry(unzFile zip) : zip_(zip), open_(unzOpenCurrentFile(zip) == UNZ_OK) {}
  ~OpenEntry() { if (open_) unzCloseCurrentFile(zip_); }
  OpenEntry(const OpenEntry&) = delete;
  OpenEntry& operator=(const OpenEntry&) = delete;
  bool ok() const { return open_; }
  // Closes the entry; false when all of its data was read and its CRC-32 does not match.
  bool CloseWithMatchingCrc() {
    open_ = false;
    return unzCloseCurrentFile(zip_) != UNZ_CRCERROR;
  }
 private:
  unzFile zip_;
  bool open_;
};

// Creates path and every missing directory above it; fails with the system's cause when
// it is no directory afterwards. Prefixes that cannot be created (a drive, a UNC server)
// are passed over.
Result CreateDirectoryPath(const Text& path) {
  for (GbkChar c : GbkChars(path)) {
    if (!c.Is('\\') || c.pos == 0) continue;
    const Text prefix(path.str().substr(0, c.pos));
    if (!IsDirectory(prefix)) CreateDirectoryW(ToWide(prefix).c_str(), nullptr);
  }
  if (IsDirectory(path) || CreateDirectoryW(ToWide(path).c_str(), nullptr)) return Result::Ok();
  const DWORD error = GetLastError();
  return Result::FromError(error, "无法创建文件夹“" + path + "”");
}

// An entry name comes from the archive: it must name a place below the target. Checked by
// bytes, "/" and every 0x5C both as separators, which is stricter than any reading of the
// name as GBK (code page 936 itself takes 0x80 as a single-byte character).
bool StaysInsideTarget(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;  // rooted or UNC
  if (name.find_first_of(std::string(":\0", 2)) != std::string::npos) return false;  // drive, stream
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    // "..", and "..." or ". ." which Windows trims to it.
    if (part.find('.') != std::string::npos && part.find_first_not_of(". ") == std::string::npos)
      return false;
    start = end + 1;
  }
  return true;
}

struct EntryTimes {
  FILETIME creation{}, access{}, write{};
  bool hasCreation = false, hasAccess = false, hasWrite = false;
};

FILETIME UnixSecondsToFileTime(int32_t seconds) {
  // 100 ns ticks since 1601-01-01 (UTC).
  ULONGLONG ticks = static_cast<ULONGLONG>(static_cast<LONGLONG>(seconds) + 11644473600LL) * 10000000ULL;
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(ticks);
  ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return ft;
}

EntryTimes DosTimes(uLong dosDate) {
  EntryTimes times;
  FILETIME ft;
  // Taken as they are, not converted from local time.
  if (DosDateTimeToFileTime(HIWORD(dosDate), LOWORD(dosDate), &ft)) {
    times.creation = times.access = times.write = ft;
    times.hasCreation = times.hasAccess = times.hasWrite = true;
  }
  return times;
}

// An extended-timestamp field ("UT"): a flags byte, then the modification, access and
// creation times that the flags announce (Unix seconds, UTC). The central copy usually
// carries only the modification time although its flags announce more.
void ApplyExtendedTimestamp(const std::vector<uint8_t>& extra, EntryTimes& times) {
  size_t pos = 0;
  while (pos + 4 <= extra.size()) {
    uint16_t id = static_cast<uint16_t>(extra[pos] | extra[pos + 1] << 8);
    size_t length = static_cast<size_t>(extra[pos + 2] | extra[pos + 3] << 8);
    size_t at = pos + 4;
    size_t end = std::min(at + length, extra.size());
    if (id == kExtendedTimestampId && at < end) {
      uint8_t flags = extra[at++];
      auto take = [&](uint8_t bit, FILETIME& ft, bool& has) {
        if (!(flags & bit) || at + 4 > end) return;
        uint32_t value = extra[at] | extra[at + 1] << 8 | extra[at + 2] << 16 |
                         static_cast<uint32_t>(extra[at + 3]) << 24;
        ft = UnixSecondsToFileTime(static_cast<int32_t>(value));
        has = true;
        at += 4;
      };
      take(1, times.write, times.hasWrite);
      take(2, times.access, times.hasAccess);
      take(4, times.creation, times.hasCreation);
    }
    pos = at + length;
  }
}

bool WriteWholePiece(HANDLE file, const void* data, DWORD size) {
  DWORD written = 0;
  return WriteFile(file, data, size, &written, nullptr) && written == size;
}

// The archive must start with a local file header whose first entry has a name: the
// 32-bit value at offset 24 (its name length in the upper half) is 1 or more.
bool LooksLikeZip(const Text& archivePath) {
  FileHandle file(CreateFileW(ToWide(archivePath).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size;
  if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart < 32) return false;
  uint8_t head[32];
  DWORD read = 0;
  if (!ReadFile(file.get(), head, sizeof head, &read, nullptr) || read != sizeof head) return false;
  if (head[0] != 0x50 || head[1] != 0x4B || head[2] != 0x03 || head[3] != 0x04) return false;
  uint32_t value = head[24] | head[25] << 8 | head[26] << 16 | static_cast<uint32_t>(head[27]) << 24;
  return static_cast<int32_t>(value) >= 1;
}

// A failure of one entry: its name as the archive gives it, then what was wrong.
Result EntryFailure(const std::string& name, const Text& what) {
  return Result::Fail(Text(name) + "：" + what);
}

Result Cancelled() { return Result::Fail("解压已取消", ERROR_CANCELLED); }

// The bytes of entry data written, against the sum of all entries' sizes, and whether the
// caller wants the extraction to go on.
class ByteProgress {
 public:
  ByteProgress(const ZipKeepGoing& keepGoing, uint64_t total)
      : keepGoing_(keepGoing), total_(total) {}
  // After `bytes` more were written: false when the caller, asked at most every
  // kAskEvery bytes, said stop.
  bool Wrote(uint64_t bytes) {
    done_ += bytes;
    return done_ - asked_ < kAskEvery || Ask();
  }
  bool Ask() {
    asked_ = done_;
    return !keepGoing_ || keepGoing_(done_, std::max(done_, total_));
  }
 private:
  const ZipKeepGoing& keepGoing_;
  uint64_t total_;
  uint64_t done_ = 0;
  uint64_t asked_ = 0;
};

// The sum of the uncompressed sizes the central directory declares; leaves no entry
// current.
uint64_t DeclaredBytes(unzFile zip) {
  uint64_t total = 0;
  for (int step = unzGoToFirstFile(zip); step == UNZ_OK; step = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    total += info.uncompressed_size;
  }
  return total;
}

class Extraction {
 public:
  Extraction(unzFile zip, ZipPieceWriter writePiece, ByteProgress& progress)
      : zip_(zip), writePiece_(writePiece), progress_(progress), piece_(kPieceSize) {}

  // The current entry: its name, attributes and times from the central directory.
  bool ReadEntryInfo() {
    if (unzGetCurrentFileInfo64(zip_, &info_, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
      return false;
    std::vector<char> name(info_.size_filename + 1);
    centralExtra_.assign(info_.size_file_extra, 0);
    if (unzGetCurrentFileInfo64(zip_, &info_, name.data(), static_cast<uLong>(name.size()),
                                centralExtra_.data(), static_cast<uLong>(centralExtra_.size()),
                                nullptr, 0) != UNZ_OK)
      return false;
    name_.assign(name.data(), info_.size_filename);
    return true;
  }

  const std::string& name() const { return name_; }
  bool IsDirectoryEntry() const {
    return (info_.external_fa & kDosDirectory) || (info_.external_fa & kUnixDirectory);
  }

  Result WriteFileEntry(const Text& outputPath) {
    if (info_.flag & 1) return EntryFailure(name_, "已加密，无法解压");  // no passwords here
    // Any other method would be handed out as it is stored, as if it were the file.
    if (info_.compression_method != kStored && info_.compression_method != kDeflated)
      return EntryFailure(name_, "不支持的压缩方式 " +
                                     ToText(static_cast<int64_t>(info_.compression_method)));
    // An old read-only, hidden or system file would refuse CREATE_ALWAYS.
    const std::wstring output = ToWide(outputPath);
    SetFileAttributesW(output.c_str(), FILE_ATTRIBUTE_NORMAL);
    OpenEntry entry(zip_);
    if (!entry.ok()) return EntryFailure(name_, "文件头已损坏");
    EntryTimes times = DosTimes(info_.dosDate);
    ApplyExtendedTimestamp(centralExtra_, times);
    ApplyExtendedTimestamp(LocalExtra(), times);
    DWORD attributes = static_cast<DWORD>(info_.external_fa) & kEntryAttributes;
    FileHandle file(CreateFileW(output.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                attributes ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
      const DWORD error = GetLastError();
      return Result::FromError(error, Text(name_) + "：无法创建文件“" + outputPath + "”");
    }
    Result copied = CopyData(file.get(), entry);
    if (!copied) {
      // A half-written file must not pass for an extracted one (a full disk, a damaged entry).
      file.reset();
      SetFileAttributesW(output.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(output.c_str());
      return copied;
    }
    SetFileTime(file.get(), times.hasCreation ? &times.creation : nullptr,
                times.hasAccess ? &times.access : nullptr, times.hasWrite ? &times.write : nullptr);
    file.reset();
    SetFileAttributesW(output.c_str(), FILE_ATTRIBUTE_NORMAL);
    return Result::Ok();
  }

 private:
  std::vector<uint8_t> LocalExtra() {
    int size = unzGetLocalExtrafield(zip_, nullptr, 0);
    std::vector<uint8_t> extra(size > 0 ? static_cast<size_t>(size) : 0);
    if (size > 0 && unzGetLocalExtrafield(zip_, extra.data(), static_cast<unsigned>(size)) != size)
      extra.clear();
    return extra;
  }

  // Copies the entry's data and checks it: the end of the data must come at the declared
  // size (the CRC-32 is only compared once all of it was read), and the CRC-32 must match.
  Result CopyData(HANDLE file, OpenEntry& entry) {
    ZPOS64_T total = 0;
    for (;;) {
      int read = unzReadCurrentFile(zip_, piece_.data(), kPieceSize);
      if (read < 0) return ReadFailure(read);
      if (read == 0) break;
      if (!writePiece_(file, piece_.data(), static_cast<DWORD>(read))) {
        const DWORD error = GetLastError();
        return Result::FromError(error, Text(name_) + "：写入文件失败");
      }
      total += static_cast<ZPOS64_T>(read);
      if (!progress_.Wrote(static_cast<uint64_t>(read))) return Cancelled();
    }
    if (total != info_.uncompressed_size) return EntryFailure(name_, "数据不完整");
    if (!entry.CloseWithMatchingCrc()) return EntryFailure(name_, "数据校验失败（CRC-32 不符）");
    return Result::Ok();
  }

  Result ReadFailure(int error) const {
    if (error == Z_BUF_ERROR) return EntryFailure(name_, "数据不完整");  // inflate ran out of data
    if (error == UNZ_ERRNO) return EntryFailure(name_, "无法读取压缩包中的数据");
    return EntryFailure(name_, "数据已损坏，无法解压");
  }

  unzFile zip_;
  ZipPieceWriter writePiece_;
  ByteProgress& progress_;
  std::vector<char> piece_;
  unz_file_info64 info_{};
  std::string name_;
  std::vector<uint8_t> centralExtra_;
};

int Extract(const Text& archivePath, const Text& targetDir, const ZipProgressHandler& onProgress,
            ZipPieceWriter writePiece, const ZipKeepGoing& keepGoing, Result& why) {
  if (archivePath.empty()) { why = Result::Fail("未指定压缩包"); return -1; }
  if (targetDir.empty()) { why = Result::Fail("未指定解压目标文件夹"); return -1; }
  if (GetFileAttributesW(ToWide(archivePath).c_str()) == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    why = Result::FromError(error, "找不到压缩包“" + archivePath + "”");
    return -1;
  }
  if (!IsDirectory(targetDir)) {
    why = CreateDirectoryPath(targetDir);
    if (!why) return 0;
  }
  const Result unreadable = Result::Fail("“" + archivePath + "”不是可读的ZIP压缩包");
  if (!LooksLikeZip(archivePath)) { why = unreadable; return 0; }

  zlib_filefunc64_def files;
  fill_win32_filefunc64W(&files);  // the path in UTF-16, whatever the system's code page
  const std::wstring archive = ToWide(archivePath);
  UnzipFile zip(unzOpen2_64(archive.c_str(), &files));
  unz_global_info64 global;
  if (!zip || unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK) { why = unreadable; return 0; }
  const int count = static_cast<int>(std::min<ZPOS64_T>(global.number_entry, INT_MAX));
  if (count == 0) return 1;

  const Text base = WithTrailingBackslash(targetDir);
  ByteProgress progress(keepGoing, keepGoing ? DeclaredBytes(zip.get()) : 0);
  Extraction extraction(zip.get(), writePiece ? writePiece : WriteWholePiece, progress);
  int step = unzGoToFirstFile(zip.get());
  for (int index = 0; step != UNZ_END_OF_LIST_OF_FILE; ++index) {
    if (!progress.Ask()) {
      why = Cancelled();
      return 0;
    }
    // A damaged central record fails the extraction instead of ending it quietly short.
    if (step != UNZ_OK || !extraction.ReadEntryInfo()) {
      why = Result::Fail("压缩包目录在第 " + ToText(index + 1) + " 项处已损坏");
      return 0;
    }
    if (!StaysInsideTarget(extraction.name())) {
      why = EntryFailure(extraction.name(), "文件名指向目标文件夹之外，已拒绝");
      return 0;
    }
    std::string relative = extraction.name();
    std::replace(relative.begin(), relative.end(), '/', '\\');  // 0x2F is never a trail byte
    const Text outputPath = base + Text(relative);
    // A junction or symbolic link planted in the target would carry the write elsewhere.
    if (MeetsLinkBelow(base, Text(relative), true)) {
      why = EntryFailure(extraction.name(), "路径经过符号链接或连接点，已拒绝");
      return 0;
    }
    if (extraction.IsDirectoryEntry()) {
      if (!IsDirectory(outputPath)) {
        why = CreateDirectoryPath(outputPath);
        if (!why) return 0;
      }
    } else {
      why = extraction.WriteFileEntry(outputPath);
      if (!why) return 0;
    }
    if (onProgress) onProgress(index, count, outputPath);
    step = unzGoToNextFile(zip.get());
  }
  if (!progress.Ask()) {  // all written: a last word, at 100%
    why = Cancelled();
    return 0;
  }
  return 1;
}

}  // namespace

int ExtractZipArchive(const Text& archivePath, const Text& targetDir,
                      const ZipProgressHandler& onProgress, ZipPieceWriter writePiece,
                      Result* why, const ZipKeepGoing& keepGoing) {
  Result outcome = Result::Ok();
  const int result = Extract(archivePath, targetDir, onProgress, writePiece, keepGoing, outcome);
  if (why) *why = result == 1 ? Result::Ok() : outcome;
  return result;
}

}  // namespace lumora
