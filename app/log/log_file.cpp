#include "app/log/log_file.h"

#include <windows.h>

#include <cstdio>

#include "runtime/files/files.h"
#include "runtime/files/held_file.h"
#include "runtime/files/link_tags.h"
#include "runtime/files/paths.h"
#include "runtime/values/random_letters.h"
#include "runtime/values/text_ops.h"
#include "runtime/values/wide_text.h"
#include "runtime/values/win_handles.h"

namespace lumora {
namespace {

constexpr int kNameAttempts = 16;
// UTF-8's mark at the start, so that every editor reads the Chinese lines right.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

struct LogFile {
  HeldFile created;      // the one in the temporary directory, removed through its handle
  FileHandle asked_for;  // the one /LOG= names, kept
  bool tried = false;
  HANDLE handle() const { return asked_for ? asked_for.get() : created.held() ? created.handle() : nullptr; }
  Text path() const { return asked_for ? asked_path : created.held() ? created.path() : Text(); }
  Text asked_path;
};

LogFile& TheLogFile() {
  static LogFile file;
  return file;
}

// A new file only: in the user's temporary directory another program could have put a
// file or link of that name there first, or could re-point the folder later.
void CreateLogFile(LogFile& file) {
  const Text dir = GetTempDir();
  if (dir.empty()) return;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const Text path = dir + "LumoraSetup_" + RandomLetters(8, 0) + ".log";
    const Result made = file.created.CreateNew(path, TextToBytes(kByteOrderMark));
    if (made || (made.code() != ERROR_FILE_EXISTS && made.code() != ERROR_ALREADY_EXISTS)) return;
  }
}

}  // namespace

void WriteLogFileLine(const Text& line) {
  LogFile& file = TheLogFile();
  if (!file.tried) {
    file.tried = true;
    CreateLogFile(file);
  }
  const HANDLE handle = file.handle();
  if (!handle) return;
  SYSTEMTIME now;
  GetLocalTime(&now);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u.%03u  ", now.wYear, now.wMonth, now.wDay,
                now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
  const std::string bytes = stamp + ToUtf8(line) + "\r\n";
  DWORD written = 0;
  WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

Result UseLogFile(const Text& path) {
  LogFile& file = TheLogFile();
  // Asked by name too: a system that opens the target of a link through it (Wine's
  // links of the Linux side) shows the link only there.
  if (IsLinkByName(ToWide(path)))
    return Result::Fail("日志文件是符号链接或连接点，已拒绝：" + path);
  // The link itself is opened, were the name one, and then refused; so is a file with a
  // second hard link: the elevated writes would land in another file.
  FileHandle opened(CreateFileW(ToWide(path).c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, FILE_SHARE_READ,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                nullptr));
  if (!opened) return Result::FromLastError("无法打开日志文件 " + path);
  const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
  const Result plain = RefuseLinkedFile(opened.get(), path);
  if (!plain) return plain;
  if (created) {
    const Result marked = WriteAll(opened.get(), TextToBytes(kByteOrderMark), "无法写入日志文件 " + path);
    if (!marked) return marked;
  }
  file.asked_for = std::move(opened);
  file.asked_path = path;
  file.tried = true;
  return Result::Ok();
}

Text LogFilePath() { return TheLogFile().path(); }

void CloseLogFile(bool keep) {
  LogFile& file = TheLogFile();
  file.asked_for.reset();
  if (keep) {
    file.created.Release();
    return;
  }
  // Nothing is left to tell a failure to: the log was where it would be written. A log
  // that stays behind in the temporary folder is harmless.
  (void)file.created.Remove();
}

}  // namespace lumora
