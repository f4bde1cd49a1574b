// The installer's pieces that can be checked without its window: timestamps, the removal
// script, directory creation and the files it holds open in the temporary directory.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <ctime>

#include "app/ensure_directory.h"
#include "app/held_file.h"
#include "app/make_timestamp.h"
#include "app/path_checks.h"
#include "app/removal_script.h"
#include "runtime/files.h"
#include "runtime/run_program.h"
#include "runtime/text_ops.h"

namespace lumora {
namespace {

// "乗" is 0x81 0x5C in GBK: its trail byte is a backslash.
const Text kTrailBackslashChar = "乗";
const Text kTemplate = "Rd /s /q \"根目录\"\r\nDel /f /q \"执行文件名\"";

Text ScratchDir(const char* name) {
  Text dir = GetTempDir() + "lumora-units-" + name + "\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

TEST(Timestamp, MillisecondsArePaddedToThreeDigits) {
  struct Case { int64_t seconds; int ms; const char* text; };
  for (const Case& c : {Case{1700000000, 0, "1700000000000"}, Case{1700000000, 5, "1700000000005"},
                        Case{1700000000, 42, "1700000000042"}, Case{1700000000, 999, "1700000000999"}}) {
    EXPECT_EQ(TimestampText(c.seconds, c.ms).str(), c.text) << c.ms;
  }
}

TEST(Timestamp, CountsLocalSecondsSince1970At8) {
  // Local seconds since 1970-01-01 08:00 local = Unix time + UTC offset - 8 h.
  FILETIME utc, local;
  GetSystemTimeAsFileTime(&utc);
  FileTimeToLocalFileTime(&utc, &local);
  auto ticks = [](FILETIME f) { return (static_cast<int64_t>(f.dwHighDateTime) << 32) | f.dwLowDateTime; };
  int64_t offset = (ticks(local) - ticks(utc)) / 10000000;
  int64_t expected = static_cast<int64_t>(std::time(nullptr)) + offset - 8 * 3600;

  Text stamp = MakeTimestamp();
  ASSERT_EQ(stamp.size(), 13u) << stamp.str();
  for (char c : stamp.str()) ASSERT_TRUE(c >= '0' && c <= '9') << stamp.str();
  int64_t seconds = std::strtoll(stamp.str().substr(0, 10).c_str(), nullptr, 10);
  EXPECT_LE(std::llabs(seconds - expected), 2) << stamp.str();
}

TEST(RemovalScript, FillsBothPlaceholdersAndDoublesPercent) {
  struct Case { const char* dir; const char* expected; };
  const Case cases[] = {
      {"C:\\Program Files\\VantorLumora\\",
       "Rd /s /q \"C:\\Program Files\\VantorLumora\\\"\r\nDel /f /q \"1700000000005_Speed.bat\""},
      {"D:\\100%\\%TEMP%\\",
       "Rd /s /q \"D:\\100%%\\%%TEMP%%\\\"\r\nDel /f /q \"1700000000005_Speed.bat\""},
      // A directory named like the other placeholder is left as it is.
      {"D:\\执行文件名\\", "Rd /s /q \"D:\\执行文件名\\\"\r\nDel /f /q \"1700000000005_Speed.bat\""},
      {"D:\\乗\\", "Rd /s /q \"D:\\乗\\\"\r\nDel /f /q \"1700000000005_Speed.bat\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BuildRemovalScript(kTemplate, c.dir, "1700000000005_Speed.bat").str(), c.expected) << c.dir;
}

TEST(RemovalScript, CmdRemovesADirectoryWithPercentInItsName) {
  // Without the escape cmd would expand %PATH% and remove some other directory (or none).
  Text scratch = ScratchDir("percent");
  Text victim = scratch + "a%PATH%b\\";
  Text bystander = scratch + "keep\\";
  ASSERT_TRUE(CreateDirectoryA(victim.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA(bystander.c_str(), nullptr));
  ASSERT_TRUE(WriteFileBytes(victim + "f.txt", TextToBytes("x")));
  Text script = scratch + "remove.bat";
  ASSERT_TRUE(WriteFileBytes(script, TextToBytes(BuildRemovalScript(kTemplate, victim, "none.bat"))));
  ASSERT_TRUE(RunProgram("\"" + script + "\"", true, kShowHidden));
  EXPECT_FALSE(IsDirectory(victim));
  EXPECT_TRUE(IsDirectory(bystander));
}

TEST(RemovalScript, DriveRootsAreRecognised) {
  struct Case { const char* dir; bool root; };
  for (const Case& c : {Case{"C:\\", true}, Case{"D:\\", true}, Case{"\\", true}, Case{"C:\\Temp\\..\\", true},
                        Case{"\\\\server\\share\\", true}, Case{"C:\\Program Files\\VantorLumora\\", false},
                        Case{"D:\\乗\\", false}}) {
    EXPECT_EQ(IsDriveRoot(c.dir), c.root) << c.dir;
  }
}

TEST(Paths, TrailingBackslashIsACharacterNotATrailByte) {
  EXPECT_TRUE(EndsWithBackslash("C:\\a\\"));
  EXPECT_FALSE(EndsWithBackslash("C:\\a"));
  EXPECT_FALSE(EndsWithBackslash(Text("C:\\a") + kTrailBackslashChar));
  EXPECT_FALSE(EndsWithBackslash(""));
  EXPECT_EQ(WithTrailingBackslash(Text("C:\\") + kTrailBackslashChar).str(),
            (Text("C:\\") + kTrailBackslashChar + "\\").str());
  Text temp = GetTempDir();
  EXPECT_TRUE(EndsWithBackslash(temp)) << temp.str();
  EXPECT_TRUE(IsDirectory(temp));
  EXPECT_FALSE(IsDirectory(temp + "no-such-dir"));
}

TEST(EnsureDirectory, SplitsOnlyAtRealBackslashes) {
  const Text c = kTrailBackslashChar;
  struct Case { Text path; std::vector<Text> prefixes; };
  const Case cases[] = {
      {"C:\\a\\b\\", {"C:\\a\\", "C:\\a\\b\\"}},
      {"C:\\a\\b", {"C:\\a\\"}},
      {"C:\\x" + c + "y\\" + c + "\\", {"C:\\x" + c + "y\\", "C:\\x" + c + "y\\" + c + "\\"}},
      {"\\", {}},
      {"\\a\\", {"\\a\\"}},
      {"\\\\server\\share\\a\\", {"\\\\server\\share\\a\\"}},
  };
  for (const Case& k : cases) {
    std::vector<Text> got = DirectoryPrefixes(k.path);
    ASSERT_EQ(got.size(), k.prefixes.size()) << k.path.str();
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].str(), k.prefixes[i].str()) << k.path.str();
  }
}

TEST(EnsureDirectory, CreatesEveryLevelAndAppendsTheBackslash) {
  Text scratch = ScratchDir("ensure");
  Text path = scratch + "x" + kTrailBackslashChar + "y\\Program Files\\" + kTrailBackslashChar;
  ASSERT_TRUE(EnsureDirectory(path));
  EXPECT_EQ(path.str(), (scratch + "x" + kTrailBackslashChar + "y\\Program Files\\" + kTrailBackslashChar + "\\").str());
  EXPECT_TRUE(IsDirectory(path));
  // Nothing was cut at the trail byte: the scratch folder holds the one directory.
  EXPECT_FALSE(FileExists(scratch + "x\x81"));
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA((scratch + "*").c_str(), &entry);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  std::vector<std::string> names;
  do {
    if (std::string(entry.cFileName) != "." && std::string(entry.cFileName) != "..") names.push_back(entry.cFileName);
  } while (FindNextFileA(find, &entry));
  FindClose(find);
  EXPECT_EQ(names, std::vector<std::string>{("x" + kTrailBackslashChar + "y").str()});

  Text existing = scratch;  // already there: true, still ends in one backslash
  EXPECT_TRUE(EnsureDirectory(existing));
  EXPECT_EQ(existing.str(), scratch.str());

  Text unreachable = "Q:\\VantorLumora";  // no such drive in the test prefix
  EXPECT_FALSE(EnsureDirectory(unreachable));
}

TEST(HeldFile, OthersMayReadButNotWriteOrDelete) {
  Text path = ScratchDir("held") + "held.zip";
  const ByteSet data = TextToBytes("PK held bytes");
  FileHandle held = WriteAndHoldFile(path, data);
  ASSERT_TRUE(held);

  // The extractor's way of reading it.
  FileHandle reader(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_TRUE(reader);
  reader.reset();
  FileHandle writer(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(writer);
  EXPECT_FALSE(DeleteFileA(path.c_str()));
  EXPECT_FALSE(MoveFileA(path.c_str(), (path + ".moved").c_str()));
  EXPECT_FALSE(WriteFileBytes(path, TextToBytes("swapped")));

  held.reset();
  EXPECT_TRUE(DeleteFileA(path.c_str()));
}

TEST(HeldFile, FailsWhenTheFileCannotBeWritten) {
  EXPECT_FALSE(WriteAndHoldFile("Q:\\no-drive\\a.zip", TextToBytes("x")));
  // Someone else already holds it open for writing.
  Text path = ScratchDir("held") + "busy.zip";
  FileHandle other(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               CREATE_ALWAYS, 0, nullptr));
  ASSERT_TRUE(other);
  EXPECT_FALSE(WriteAndHoldFile(path, TextToBytes("x")));
}

}  // namespace
}  // namespace lumora
