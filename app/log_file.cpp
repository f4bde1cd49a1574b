/*
 * Keeps the run's log in one static object that the functions here share. The first line written
 * creates a randomly named file in the temporary directory, unless UseLogFile has opened a named
 * one before that. Closing deletes the file only if it was not asked for by name and need not be
 * kept.
 */
#include "app/log_file.h"

#include <windows.h>

#include <cstdio>

#include "app/random_letters.h"
#include "runtime/paths.h"
#include "runtime/wide_text.h"
#include "runtime/win_handles.h"

namespace lumora {
namespace {

constexpr int kNameAttempts = 16;
// UTF-8's mark at the start, so that every editor reads the Chinese lines right.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

struct LogFile {
  FileHandle handle;
  Text path;
  // Set at the first attempt, even a failed one, so that later lines do not try to create the file
  // again.
  bool tried = false;
  bool asked_for = false;
};

LogFile& TheLogFile() {
  static LogFile file;
  return file;
}

// A new file only: in the user's temporary directory another program could have put a
// file or link of that name there first.
void CreateLogFile(LogFile& file) {
  const Text dir = GetTempDir();
  if (dir.empty()) return;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const Text path = dir + "LumoraSetup_" + RandomLetters(8, 0) + ".log";
    HANDLE handle = CreateFileW(ToWide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      file.handle.reset(handle);
      file.path = path;
      DWORD written = 0;
      WriteFile(handle, kByteOrderMark, 3, &written, nullptr);
      return;
    }
    // Only a taken name is worth another draw; any other error ends the attempts and leaves the
    // run without a log.
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return;
  }
}

}  // namespace

void WriteLogFileLine(const Text& line) {
  LogFile& file = TheLogFile();
  if (!file.tried) {
    file.tried = true;
    CreateLogFile(file);
  }
  if (!file.handle) return;
  SYSTEMTIME now;
  GetLocalTime(&now);
  char stamp[32];
  // The stamp takes 25 characters and a terminating null, which fits the 32 bytes.
  std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u.%03u  ", now.wYear, now.wMonth, now.wDay,
                now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
  const std::string bytes = stamp + ToUtf8(line) + "\r\n";
  DWORD written = 0;
  WriteFile(file.handle.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

bool UseLogFile(const Text& path) {
  LogFile& file = TheLogFile();
  HANDLE handle = CreateFileW(ToWide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  // OPEN_ALWAYS succeeds on an existing file too and tells so only through the last error, which
  // must be read before another call changes it. Only a new file gets the byte order mark.
  const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
  file.handle.reset(handle);
  file.path = path;
  file.tried = true;
  file.asked_for = true;
  if (created) {
    DWORD written = 0;
    WriteFile(handle, kByteOrderMark, 3, &written, nullptr);
  }
  return true;
}

Text LogFilePath() { return TheLogFile().path; }

void CloseLogFile(bool keep) {
  LogFile& file = TheLogFile();
  if (!file.handle) return;
  // The file was opened without delete sharing, so the handle must be closed before DeleteFileW
  // can succeed.
  file.handle.reset();
  if (!keep && !file.asked_for) DeleteFileW(ToWide(file.path).c_str());
}

}  // namespace lumora
