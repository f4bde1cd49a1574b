// The installer's pieces that can be checked without its window: paths, directory
// creation and the files it holds open in the temporary directory.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <ctime>

#include "app/ensure_directory.h"
#include "app/extraction_progress.h"
#include "app/held_file.h"
#include "runtime/files.h"
#include "runtime/paths.h"
#include "runtime/text_ops.h"

namespace lumora {
namespace {

// "乗" is 0x81 0x5C in GBK: its trail byte is a backslash.
const Text kTrailBackslashChar = "乗";

Text ScratchDir(const char* name) {
  Text dir = GetTempDir() + "lumora-units-" + name + "\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

TEST(Paths, DriveRootsAreRecognised) {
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
  std::vector<Text> created;
  ASSERT_TRUE(EnsureDirectory(path, &created));
  // Exactly the levels it made, shortest first: a failed installation takes these back.
  ASSERT_EQ(created.size(), 3u);
  EXPECT_EQ(created[0].str(), (scratch + "x" + kTrailBackslashChar + "y\\").str());
  EXPECT_EQ(created[2].str(), path.str());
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

  Text existing = scratch;  // already there: true, still ends in one backslash, nothing created
  created.clear();
  EXPECT_TRUE(EnsureDirectory(existing, &created));
  EXPECT_EQ(existing.str(), scratch.str());
  EXPECT_TRUE(created.empty());

  Text unreachable = "Q:\\VantorLumora";  // no such drive in the test prefix
  EXPECT_FALSE(EnsureDirectory(unreachable));
}

TEST(HeldFile, OthersMayReadButNotWriteOrDelete) {
  Text path = ScratchDir("held") + "held.zip";
  DeleteFileA(path.c_str());
  const ByteSet data = TextToBytes("PK held bytes");
  FileHandle held;
  ASSERT_TRUE(WriteAndHoldNewFile(path, data, held).ok());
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

TEST(HeldFile, NeverTakesOverAFileThatIsAlreadyThere) {
  // Prepared in advance by someone who can write to the temporary directory: left as it is.
  Text path = ScratchDir("held") + "taken.zip";
  ASSERT_TRUE(WriteFileBytes(path, TextToBytes("someone else's")));
  FileHandle held;
  Result taken = WriteAndHoldNewFile(path, TextToBytes("PK ours"), held);
  EXPECT_FALSE(taken.ok());
  EXPECT_EQ(taken.code(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_FALSE(held);
  FileHandle check(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  char buffer[32] = {};
  DWORD got = 0;
  ReadFile(check.get(), buffer, sizeof buffer, &got, nullptr);
  EXPECT_EQ(std::string(buffer, got), "someone else's");
  check.reset();
  DeleteFileA(path.c_str());

  Result unreachable = WriteAndHoldNewFile("Q:\\no-drive\\a.zip", TextToBytes("x"), held);
  EXPECT_FALSE(unreachable.ok());
  EXPECT_NE(unreachable.code(), 0u);
  EXPECT_FALSE(unreachable.message().empty());
}

// A large file is written and read back in slices with the caller's work in between;
// letting go of the handle there (the person left) fails the write and leaves no file.
TEST(HeldFile, LargeFilesInSlicesWithWorkBetween) {
  const Text path = ScratchDir("held") + "large.zip";
  DeleteFileA(path.c_str());
  ByteSet data(5 * 1024 * 1024 + 7);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 4096);
  FileHandle held;
  int between = 0;
  ASSERT_TRUE(WriteAndHoldNewFile(path, data, held, [&] { ++between; }).ok());
  EXPECT_GE(between, 10);  // five each way, at least
  held.reset();
  EXPECT_TRUE(DeleteFileA(path.c_str()));

  Result left = WriteAndHoldNewFile(path, data, held, [&] { held.reset(); });
  EXPECT_FALSE(left.ok());
  EXPECT_FALSE(held);
  EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(ExtractionProgress, PercentIsWholeAndHundredOnlyAtTheEnd) {
  struct Case { uint64_t done, total; int percent; };
  for (const Case& c : {Case{0, 1000, 0}, Case{5, 1000, 0}, Case{10, 1000, 1}, Case{999, 1000, 99},
                        Case{1000, 1000, 100}, Case{0, 0, 100}, Case{1, 3, 33},
                        Case{5368709119ull, 5368709120ull, 99}}) {
    EXPECT_EQ(PercentDone(c.done, c.total), c.percent) << c.done << "/" << c.total;
  }
}

}  // namespace
}  // namespace lumora
