#include "runtime/files/zip_extract.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <unzip.h>
#include <iowin32.h>

#include "runtime/files/ensure_directory.h"
#include "runtime/files/files.h"
#include "runtime/values/result.h"
#include "runtime/values/text_ops.h"
#include "runtime/files/paths.h"
#include "runtime/values/wide_text.h"
#include "runtime/values/win_handles.h"

namespace lumora {
namespace {

// Never a whole entry in memory; each read and write is a system call, which under Wine
// costs as much as copying some ten kilobytes. As much as is written between two
// questions whether to go on.
constexpr DWORD kPieceSize = 256 * 1024;
// How much of an entry is written between two questions whether to go on.
constexpr uint64_t kAskEveryBytes = 256 * 1024;
constexpr uLong kDosDirectory = 0x10;
constexpr uLong kUnixDirectory = 0x40000000;  // S_IFDIR in the high word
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

// Creates path and every missing directory above it, each new one with `security`.
Result CreateDirectoryPath(const Text& path, SECURITY_ATTRIBUTES* security) {
  Text directory = path;
  return EnsureDirectory(directory, nullptr, security);
}

// "..", and "..." or ". ." which Windows trims to it.
bool IsParentPart(const std::string& part) {
  return part.find('.') != std::string::npos && part.find_first_not_of(". ") == std::string::npos;
}

// An entry name comes from the archive: it must name a place below the target. It is cut
// into parts by the one walker, which is how the name becomes the file's; bytes that form
// no character are refused, as another reading of them could put a separator elsewhere.
bool StaysInsideTarget(const std::string& name) {
  const Text text(name);
  bool exact = true;
  ToWide(text, &exact);
  if (!exact || name.empty()) return false;
  std::string part;
  for (GbkChar c : GbkChars(text)) {
    if (c.Is(':') || c.Is('\0')) return false;  // drive, stream
    if (c.Is('/') || c.Is('\\')) {
      if (c.pos == 0 || IsParentPart(part)) return false;  // rooted or UNC; a way up
      part.clear();
      continue;
    }
    part.append(name, c.pos, c.width);
  }
  return !IsParentPart(part);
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

// A write that reaches the end of a full drive can succeed with fewer bytes than asked:
// the rest is written on, and the next write fails with the drive's own error
// (ERROR_DISK_FULL). A write that moves nothing at all is taken for a full drive.
bool WriteWholePiece(HANDLE file, const void* data, DWORD size) {
  const uint8_t* next = static_cast<const uint8_t*>(data);
  while (size > 0) {
    DWORD written = 0;
    if (!WriteFile(file, next, size, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
    next += written;
    size -= written;
  }
  return true;
}

// The archive as minizip sees it: the window of the caller's open file it lies in, read
// through that handle, never by its name (the name may lead to another file by now). The
// handle stays the caller's; closing is a no-op.
struct HeldArchive {
  HANDLE file;
  uint64_t start;
  uint64_t end;  // past its last byte
  uint64_t at;   // the position, from the file's start
};

// Places `held` on its window of the file; false when the file is shorter than the window.
bool PlaceWindow(HeldArchive& held, const ZipWindow& within) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(held.file, &size)) return false;
  const uint64_t file_size = static_cast<uint64_t>(size.QuadPart);
  held.start = within.start;
  held.end = within.size ? within.start + within.size : file_size;
  held.at = held.start;
  return held.start <= held.end && held.end <= file_size;
}

bool ReadAt(HeldArchive& held, void* buffer, DWORD size, DWORD* got) {
  *got = 0;
  if (held.at >= held.end) return true;
  size = static_cast<DWORD>(std::min<uint64_t>(size, held.end - held.at));
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(held.at);
  at.OffsetHigh = static_cast<DWORD>(held.at >> 32);
  if (!ReadFile(held.file, buffer, size, got, &at)) return GetLastError() == ERROR_HANDLE_EOF;
  held.at += *got;
  return true;
}

// The archive must start with a local file header whose first entry has a name: the
// 32-bit value at offset 24 (its name length in the upper half) is 1 or more.
bool LooksLikeZip(HeldArchive held) {
  if (held.end - held.start < 32) return false;
  uint8_t head[32];
  DWORD read = 0;
  if (!ReadAt(held, head, sizeof head, &read) || read != sizeof head) return false;
  if (head[0] != 0x50 || head[1] != 0x4B || head[2] != 0x03 || head[3] != 0x04) return false;
  uint32_t value = head[24] | head[25] << 8 | head[26] << 16 | static_cast<uint32_t>(head[27]) << 24;
  return static_cast<int32_t>(value) >= 1;
}

voidpf ZCALLBACK OpenHeld(voidpf opaque, const void*, int) { return opaque; }
uLong ZCALLBACK ReadHeld(voidpf, voidpf stream, void* buffer, uLong size) {
  DWORD got = 0;
  return ReadAt(*static_cast<HeldArchive*>(stream), buffer, size, &got) ? got : 0;
}
uLong ZCALLBACK WriteNothing(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T ZCALLBACK TellHeld(voidpf, voidpf stream) {
  const HeldArchive& held = *static_cast<HeldArchive*>(stream);
  return held.at - held.start;
}
long ZCALLBACK SeekHeld(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  HeldArchive& held = *static_cast<HeldArchive*>(stream);
  const uint64_t from = origin == ZLIB_FILEFUNC_SEEK_CUR ? held.at
                        : origin == ZLIB_FILEFUNC_SEEK_END ? held.end : held.start;
  const uint64_t to = from + offset;  // a step back comes as its two's complement
  if (to < held.start || to > held.end) return -1;
  held.at = to;
  return 0;
}
int ZCALLBACK CloseNothing(voidpf, voidpf) { return 0; }
int ZCALLBACK NoError(voidpf, voidpf) { return 0; }

zlib_filefunc64_def HeldFileFunctions(HeldArchive* archive) {
  zlib_filefunc64_def functions = {};
  functions.zopen64_file = OpenHeld;
  functions.zread_file = ReadHeld;
  functions.zwrite_file = WriteNothing;
  functions.ztell64_file = TellHeld;
  functions.zseek64_file = SeekHeld;
  functions.zclose_file = CloseNothing;
  functions.zerror_file = NoError;
  functions.opaque = archive;
  return functions;
}

// A failure of one entry: its name as the archive gives it, then what was wrong.
Result EntryFailure(const std::string& name, const Text& what, DWORD code = 0) {
  return Result::Fail(Text(name) + "：" + what, code);
}

// Clears the way for a new file at `path`: a plain file there is deleted through its own
// handle (read-only ones too). A link, or a file with a second hard link, is refused, as
// writing there would reach another file; so is a folder, which is not ours to replace.
Result ClearOldFile(const std::wstring& path, const Text& shown) {
  FileHandle old(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!old) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return Result::Ok();
    return Result::FromError(error, "无法替换文件“" + shown + "”");
  }
  Result plain = RefuseLinkedFile(old.get(), shown);
  if (!plain) return plain;
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(old.get(), &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return Result::FromError(ERROR_ALREADY_EXISTS, "同名文件夹已存在：" + shown);
  FILE_BASIC_INFO basic = {};
  basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  SetFileInformationByHandle(old.get(), FileBasicInfo, &basic, sizeof basic);
  return DeleteThroughHandle(old.get(), shown);
}

Result Cancelled() { return Result::Fail("解压已取消", ERROR_CANCELLED); }

class Extraction {
 public:
  Extraction(unzFile zip, HeldArchive& held, ZipPieceWriter writePiece, SECURITY_ATTRIBUTES* security,
             const ZipKeepGoing& keepGoing, uint64_t totalBytes)
      : zip_(zip), held_(held), writePiece_(writePiece), security_(security), keepGoing_(keepGoing),
        total_(totalBytes), piece_(kPieceSize) {}

  // False when the caller asked to stop.
  bool KeepGoing() {
    asked_ = done_;
    return !keepGoing_ || keepGoing_(done_, total_);
  }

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
    const std::wstring output = ToWide(outputPath);
    OpenEntry entry(zip_);
    if (!entry.ok()) return EntryFailure(name_, "文件头已损坏");
    EntryTimes times = DosTimes(info_.dosDate);
    ApplyExtendedTimestamp(centralExtra_, times);
    ApplyExtendedTimestamp(LocalExtra(), times);
    Result cleared = ClearOldFile(output, outputPath);
    if (!cleared) return EntryFailure(name_, cleared.message(), cleared.code());
    // Always a new file: an existing name is never written through.
    FileHandle file(CreateFileW(output.c_str(), GENERIC_WRITE | DELETE, 0, security_, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
      const DWORD error = GetLastError();
      return Result::FromError(error, Text(name_) + "：无法创建文件“" + outputPath + "”");
    }
    Result copied = CopyData(file.get(), entry);
    if (!copied) {
      // A half-written file must not pass for an extracted one (a full disk, a damaged entry).
      const Result removed = DeleteThroughHandle(file.get(), outputPath);
      if (!removed)
        return Result::Fail(copied.message() + "（未写完的文件无法删除：" + removed.message() + "）",
                            copied.code());
      return copied;
    }
    SetFileTime(file.get(), times.hasCreation ? &times.creation : nullptr,
                times.hasAccess ? &times.access : nullptr, times.hasWrite ? &times.write : nullptr);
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
    if (info_.compression_method == kStored) return CopyStoredData(file);
    ZPOS64_T total = 0;
    for (;;) {
      int read = unzReadCurrentFile(zip_, piece_.data(), kPieceSize);
      if (read < 0) return ReadFailure(read);
      if (read == 0) break;
      const Result written = WritePiece(file, static_cast<DWORD>(read));
      if (!written) return written;
      total += static_cast<ZPOS64_T>(read);
    }
    if (total != info_.uncompressed_size) return EntryFailure(name_, "数据不完整");
    if (!entry.CloseWithMatchingCrc()) return EntryFailure(name_, "数据校验失败（CRC-32 不符）");
    return Result::Ok();
  }

  // A stored entry's data goes from the archive's file to the new one in whole pieces,
  // read where the entry's header says it starts: the unzip library would copy it once
  // more, a byte at a time, through a buffer of its own.
  Result CopyStoredData(HANDLE file) {
    if (info_.compressed_size != info_.uncompressed_size) return EntryFailure(name_, "数据不完整");
    HeldArchive at = held_;
    const ZPOS64_T start = unzGetCurrentFileZStreamPos64(zip_);
    if (start == 0 || SeekHeld(nullptr, &at, start, ZLIB_FILEFUNC_SEEK_SET) != 0)
      return EntryFailure(name_, "文件头已损坏");
    uLong crc = crc32(0L, Z_NULL, 0);
    for (uint64_t left = info_.uncompressed_size; left > 0;) {
      const DWORD want = static_cast<DWORD>(std::min<uint64_t>(left, piece_.size()));
      DWORD got = 0;
      if (!ReadAt(at, piece_.data(), want, &got)) return EntryFailure(name_, "无法读取压缩包中的数据");
      if (got == 0) return EntryFailure(name_, "数据不完整");
      crc = crc32(crc, reinterpret_cast<const Bytef*>(piece_.data()), got);
      const Result written = WritePiece(file, got);
      if (!written) return written;
      left -= got;
    }
    if (crc != info_.crc) return EntryFailure(name_, "数据校验失败（CRC-32 不符）");
    return Result::Ok();
  }

  // Writes the first `size` bytes of the piece, counts them, and asks whether to go on
  // once enough was written since the last question.
  Result WritePiece(HANDLE file, DWORD size) {
    if (!writePiece_(file, piece_.data(), size)) {
      const DWORD error = GetLastError();
      return Result::FromError(error, Text(name_) + "：写入文件失败");
    }
    done_ += size;
    if (done_ - asked_ >= kAskEveryBytes && !KeepGoing()) return Cancelled();
    return Result::Ok();
  }

  Result ReadFailure(int error) const {
    if (error == Z_BUF_ERROR) return EntryFailure(name_, "数据不完整");  // inflate ran out of data
    if (error == UNZ_ERRNO) return EntryFailure(name_, "无法读取压缩包中的数据");
    return EntryFailure(name_, "数据已损坏，无法解压");
  }

  unzFile zip_;
  HeldArchive& held_;
  ZipPieceWriter writePiece_;
  SECURITY_ATTRIBUTES* security_;
  const ZipKeepGoing& keepGoing_;
  uint64_t total_;
  uint64_t done_ = 0;   // bytes written, all entries
  uint64_t asked_ = 0;  // done_ when keepGoing_ was last asked
  std::vector<char> piece_;
  unz_file_info64 info_{};
  std::string name_;
  std::vector<uint8_t> centralExtra_;
};

// The sum of the entries' sizes, from the central directory.
uint64_t TotalSize(unzFile zip) {
  uint64_t total = 0;
  unz_file_info64 info;
  for (int step = unzGoToFirstFile(zip); step == UNZ_OK; step = unzGoToNextFile(zip))
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK)
      total += info.uncompressed_size;
  return total;
}

}  // namespace

Result ZipUnpackedSize(HANDLE archive, const Text& archiveName, uint64_t& bytes, const ZipWindow& within) {
  bytes = 0;
  const Result unreadable = Result::Fail("“" + archiveName + "”不是可读的ZIP压缩包");
  if (archive == nullptr || archive == INVALID_HANDLE_VALUE) return unreadable;
  HeldArchive held = {archive, 0, 0, 0};
  if (!PlaceWindow(held, within) || !LooksLikeZip(held)) return unreadable;
  zlib_filefunc64_def files = HeldFileFunctions(&held);
  UnzipFile zip(unzOpen2_64("held", &files));
  if (!zip) return unreadable;
  bytes = TotalSize(zip.get());
  return Result::Ok();
}

Result ExtractZipArchive(HANDLE archive, const Text& archiveName, const Text& targetDir,
                         const ZipOptions& options) {
  if (archive == nullptr || archive == INVALID_HANDLE_VALUE)
    return Result::Fail("未指定压缩包", ERROR_INVALID_HANDLE);
  if (targetDir.empty()) return Result::Fail("未指定解压目标文件夹", ERROR_INVALID_PARAMETER);
  if (!IsDirectory(targetDir)) {
    Result made = CreateDirectoryPath(targetDir, options.security);
    if (!made) return made;
  }
  const Result unreadable = Result::Fail("“" + archiveName + "”不是可读的ZIP压缩包");
  HeldArchive held = {archive, 0, 0, 0};
  if (!PlaceWindow(held, options.within) || !LooksLikeZip(held)) return unreadable;

  zlib_filefunc64_def files = HeldFileFunctions(&held);
  UnzipFile zip(unzOpen2_64("held", &files));
  unz_global_info64 global;
  if (!zip || unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK) return unreadable;
  const int count = static_cast<int>(std::min<ZPOS64_T>(global.number_entry, INT_MAX));
  if (count == 0) return Result::Ok();

  const Text base = WithTrailingBackslash(targetDir);
  const uint64_t totalBytes = options.keepGoing ? TotalSize(zip.get()) : 0;
  Extraction extraction(zip.get(), held, options.writePiece ? options.writePiece : WriteWholePiece, options.security,
                        options.keepGoing, totalBytes);
  int step = unzGoToFirstFile(zip.get());
  for (int index = 0; step != UNZ_END_OF_LIST_OF_FILE; ++index) {
    if (!extraction.KeepGoing()) return Cancelled();
    // A damaged central record fails the extraction instead of ending it quietly short.
    if (step != UNZ_OK || !extraction.ReadEntryInfo())
      return Result::Fail("压缩包目录在第 " + ToText(index + 1) + " 项处已损坏");
    if (!StaysInsideTarget(extraction.name()))
      return EntryFailure(extraction.name(), "文件名指向目标文件夹之外，已拒绝");
    const Text relative(extraction.name());
    const Text outputPath = JoinPath(base, relative);
    // A junction or symbolic link planted in the target would carry the write elsewhere.
    if (MeetsLinkBelow(base, relative, true))
      return EntryFailure(extraction.name(), "路径经过符号链接或连接点，已拒绝");
    if (extraction.IsDirectoryEntry()) {
      if (!IsDirectory(outputPath)) {
        Result made = CreateDirectoryPath(outputPath, options.security);
        if (!made) return made;
      }
    } else {
      Result written = extraction.WriteFileEntry(outputPath);
      if (!written) return written;
    }
    if (options.onProgress) options.onProgress(index, count, outputPath);
    step = unzGoToNextFile(zip.get());
  }
  // The last answer counts too: all written, yet not wanted.
  if (!extraction.KeepGoing()) return Cancelled();
  return Result::Ok();
}

Result ExtractZipArchive(const Text& archivePath, const Text& targetDir, const ZipProgressHandler& onProgress,
                         ZipPieceWriter writePiece, const ZipKeepGoing& keepGoing) {
  if (archivePath.empty()) return Result::Fail("未指定压缩包", ERROR_INVALID_PARAMETER);
  FileHandle archive(CreateFileW(ToWide(archivePath).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!archive) return Result::FromLastError("找不到压缩包“" + archivePath + "”");
  ZipOptions options;
  options.onProgress = onProgress;
  options.writePiece = writePiece;
  options.keepGoing = keepGoing;
  return ExtractZipArchive(archive.get(), archivePath, targetDir, options);
}

}  // namespace lumora
