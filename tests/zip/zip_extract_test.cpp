// ExtractZipArchive against the archives of make_fixtures.py, under Wine (code page 936).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/files/zip_extract.h"

namespace lumora {
namespace {

constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
const char kStored[] = "stored entry\r\n";

std::string Fixture(const std::string& name) { return ZIP_FIXTURE_DIR + name; }

// A new empty directory below the temporary directory.
std::string FreshDir() {
  static int counter = 0;
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string root = std::string(temp) + "ziptest";
  CreateDirectoryA(root.c_str(), nullptr);
  std::string dir = root + "\\case" + std::to_string(++counter);
  EXPECT_TRUE(CreateDirectoryA(dir.c_str(), nullptr)) << dir;
  return dir;
}

DWORD Attributes(const std::string& path) { return GetFileAttributesA(path.c_str()); }
bool Exists(const std::string& path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }
bool IsDir(const std::string& path) {
  return Exists(path) && (Attributes(path) & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadAll(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
  }
  return bytes;
}

void WriteAll(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Names in a directory (GBK, as the file system gives them back), sorted.
std::vector<std::string> List(const std::string& dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((dir + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

// The same text as the fixture's deflated entry.
std::string Compressible(size_t size) {
  std::string text;
  char line[80];
  for (int i = 0; text.size() < size; ++i) {
    std::snprintf(line, sizeof line, "line %06d of the deflated entry, some text that repeats\r\n", i);
    text += line;
  }
  return text.substr(0, size);
}

ULONGLONG Ticks(const FILETIME& ft) {
  return static_cast<ULONGLONG>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime;
}
ULONGLONG UnixTicks(long long seconds) { return (seconds + 11644473600LL) * 10000000ULL; }

bool RunningUnderWine() {
  return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

struct Times {
  ULONGLONG creation, access, write;
};

// Passes pieces on to WriteFile and notes their sizes.
DWORD largestPiece = 0;
int piecesWritten = 0;
int failAtPiece = 0;  // 0: never
bool NotingWriter(HANDLE file, const void* data, DWORD size) {
  largestPiece = std::max(largestPiece, size);
  if (++piecesWritten == failAtPiece) {  // the disk is full
    SetLastError(ERROR_DISK_FULL);
    return false;
  }
  DWORD written = 0;
  return WriteFile(file, data, size, &written, nullptr) && written == size;
}

// main.zip extracted once into a target that does not exist yet, two levels deep.
class MainArchive : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    target_ = FreshDir() + "\\new\\deeper";
    largestPiece = 0;
    piecesWritten = 0;
    failAtPiece = 0;
    why_ = ExtractZipArchive(Text(Fixture("main.zip")), Text(target_),
                             [](int index, int count, const Text& path) {
                               progress_.emplace_back(index, count, path.str());
                             },
                             NotingWriter);
    // Before any test reads a file and moves its access time.
    times_[0] = TimesOf(target_ + "\\stored.txt");
    times_[1] = TimesOf(target_ + "\\timed.txt");
  }
  static Times TimesOf(const std::string& path) {
    Times times{};
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    FILETIME creation, access, write;
    if (file != INVALID_HANDLE_VALUE && GetFileTime(file, &creation, &access, &write))
      times = {Ticks(creation), Ticks(access), Ticks(write)};
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return times;
  }
  static std::string target_;
  static Result why_;
  static std::vector<std::tuple<int, int, std::string>> progress_;
  static Times times_[2];
};
Times MainArchive::times_[2];
std::string MainArchive::target_;
Result MainArchive::why_ = Result::Fail("not set");
std::vector<std::tuple<int, int, std::string>> MainArchive::progress_;

TEST_F(MainArchive, WritesEveryEntry) {
  ASSERT_TRUE(why_.ok()) << why_.message().str();
  EXPECT_EQ(ReadAll(target_ + "\\stored.txt"), kStored);
  EXPECT_EQ(ReadAll(target_ + "\\deflated.bin"), Compressible(100000));
  EXPECT_TRUE(IsDir(target_ + "\\dosdir"));   // DOS directory attribute
  EXPECT_TRUE(IsDir(target_ + "\\unixdir"));  // Unix S_IFDIR in the high word
  EXPECT_EQ(ReadAll(target_ + "\\dosdir\\inner.txt"), "inner");
  EXPECT_EQ(ReadAll(target_ + "\\unixdir\\inner.txt"), "inner");
  EXPECT_EQ(ReadAll(target_ + "\\..dots.txt"), "a name that only starts with dots");
  EXPECT_EQ(Attributes(target_ + "\\readonly.txt") & kKeptAttributes, 0u);
}

TEST_F(MainArchive, ReportsEachEntryWithIndexCountAndPath) {
  const char* names[] = {"stored.txt", "deflated.bin", "dosdir\\", "unixdir\\", "dosdir\\inner.txt",
                         "unixdir\\inner.txt", "timed.txt", "readonly.txt", "..dots.txt"};
  ASSERT_EQ(progress_.size(), 9u);
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(progress_[i], std::make_tuple(i, 9, target_ + "\\" + names[i]));
}

TEST_F(MainArchive, SetsFileTimes) {
  // The DOS time 2021-06-15 13:45:30 as it is, not taken as local time.
  SYSTEMTIME dos = {2021, 6, 0, 15, 13, 45, 30, 0};
  FILETIME expected;
  ASSERT_TRUE(SystemTimeToFileTime(&dos, &expected));
  const Times& stored = times_[0];
  EXPECT_EQ(stored.write, Ticks(expected));
  EXPECT_EQ(stored.access, Ticks(expected));
  EXPECT_EQ(stored.creation, Ticks(expected));
  // "UT" extra field: the local one carries all three times, the central one the first.
  const Times& timed = times_[1];
  EXPECT_EQ(timed.write, UnixTicks(1600000000));
  EXPECT_EQ(timed.access, UnixTicks(1600000100));
  // Wine cannot set a Linux file's birth time; it reports the write time as creation time.
  if (!RunningUnderWine()) {
    EXPECT_EQ(timed.creation, UnixTicks(1500000000));
  }
}

TEST(ExtractZipArchive, ReplacesReadOnlyAndHiddenFiles) {
  std::string target = FreshDir();
  WriteAll(target + "\\stored.txt", "an older and longer version of the file");
  WriteAll(target + "\\readonly.txt", "old");
  SetFileAttributesA((target + "\\stored.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesA((target + "\\readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  ASSERT_TRUE(ExtractZipArchive(Text(Fixture("main.zip")), Text(target)));
  EXPECT_EQ(ReadAll(target + "\\stored.txt"), kStored);
  EXPECT_EQ(ReadAll(target + "\\readonly.txt"), "was read-only");
  EXPECT_EQ(Attributes(target + "\\stored.txt") & kKeptAttributes, 0u);
  EXPECT_EQ(Attributes(target + "\\readonly.txt") & kKeptAttributes, 0u);
}

bool Contains(const Text& text, const char* part) { return text.str().find(part) != std::string::npos; }

// The result, what the target holds afterwards and the cause handed back (GBK text, which
// names the failing entry as the archive does).
TEST(ExtractZipArchive, ResultsFilesAndCauseForEachArchive) {
  struct Case {
    const char* archive;
    int result;
    std::vector<std::string> present;  // the target's whole content afterwards
    const char* cause;
  };
  const Case cases[] = {
      {"missing.zip", -1, {}, "找不到压缩包"},
      {"notzip.zip", 0, {}, "不是可读的ZIP压缩包"},
      {"truncated.zip", 0, {}, "不是可读的ZIP压缩包"},
      {"nodir.zip", 0, {}, "sub/file.txt：无法创建文件"},  // its folder has no directory entry
      {"badinflate.zip", 0, {"first.txt"}, "second.txt：数据已损坏"},
      {"badlocal.zip", 0, {"first.txt"}, "second.txt：文件头已损坏"},
      {"badcentral.zip", 0, {"first.txt"}, "第 2 项"},
      {"encrypted.zip", 0, {"first.txt"}, "second.txt：已加密"},
      // Damaged data: never a file of that entry, and nothing after it.
      {"crc.zip", 0, {"first.txt"}, "second.txt：数据校验失败（CRC-32 不符）"},
      {"crcfield.zip", 0, {"first.txt"}, "第二.txt：数据校验失败（CRC-32 不符）"},
      {"cutstored.zip", 0, {"first.txt"}, "第二.txt：数据不完整"},
      {"cutdeflated.zip", 0, {"first.txt"}, "第二.txt：数据不完整"},
      {"earlydeflated.zip", 0, {"first.txt"}, "第二.txt：数据不完整"},
      {"method12.zip", 0, {"first.txt"}, "第二.txt：不支持的压缩方式 12"},
      {"method99.zip", 0, {"first.txt"}, "第二.txt：不支持的压缩方式 99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    std::string target = FreshDir() + "\\t";
    const Result why = ExtractZipArchive(Text(Fixture(c.archive)), Text(target));
    EXPECT_EQ(IsDir(target), c.result != -1);  // -1 before the target is made
    if (c.result == -1) {
      EXPECT_EQ(why.code(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    }
    EXPECT_EQ(List(target), c.present);
    EXPECT_FALSE(why.ok());
    EXPECT_TRUE(Contains(why.message(), c.cause)) << why.message().str();
  }
  std::string target = FreshDir();
  for (const Result& why :
       {ExtractZipArchive(Text(), Text(target)), ExtractZipArchive(Text(Fixture("main.zip")), Text())}) {
    EXPECT_EQ(why.code(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(why.message().empty());
  }
  EXPECT_TRUE(List(target).empty());
}

// Every name that could reach outside the target is refused as a failing entry.
TEST(ExtractZipArchive, RefusesNamesLeavingTheTarget) {
  int cases = 0;
  for (;; ++cases) {
    char name[32];
    std::snprintf(name, sizeof name, "traversal%02d.zip", cases);
    if (!Exists(Fixture(name))) break;
    SCOPED_TRACE(name);
    std::string sandbox = FreshDir();
    std::string target = sandbox + "\\t1\\t2";
    const Result why = ExtractZipArchive(Text(Fixture(name)), Text(target));
    EXPECT_FALSE(why.ok());
    EXPECT_TRUE(Contains(why.message(), "文件名指向目标文件夹之外")) << why.message().str();
    EXPECT_EQ(List(target), std::vector<std::string>{"ok.txt"});
    EXPECT_EQ(List(sandbox), std::vector<std::string>{"t1"});
    EXPECT_EQ(List(sandbox + "\\t1"), std::vector<std::string>{"t2"});
    for (const char* outside : {"C:\\abs.txt", "C:\\foo.txt", "C:\\x.txt", "C:\\share"})
      EXPECT_FALSE(Exists(outside)) << outside;
  }
  EXPECT_GE(cases, 18);
}

// 0xC4 0x5C is one GBK character whose second byte is "\": not a separator, neither in
// the target directory nor in the entry's folder name.
TEST(ExtractZipArchive, KeepsGbkCharactersWithBackslashTrailBytes) {
  std::string sandbox = FreshDir();
  std::string target = sandbox + "\\t\xC4\x5C";
  ASSERT_TRUE(ExtractZipArchive(Text(Fixture("gbk.zip")), Text(target)));
  EXPECT_EQ(List(sandbox), std::vector<std::string>{"t\xC4\x5C"});
  EXPECT_EQ(List(target), std::vector<std::string>{"\xC4\x5C"});
  EXPECT_EQ(ReadAll(target + "\\\xC4\x5C\\f.txt"), "gbk");
}

// A megabyte between two small entries, deflated and stored (the stored one is copied
// straight from the archive's file): written in pieces, and a full disk in the middle of
// it leaves no part of it.
TEST(ExtractZipArchive, WritesLargeEntriesInPiecesAndNoPartialFileOnAFullDisk) {
  for (const char* archive : {"large.zip", "largestored.zip"}) {
    SCOPED_TRACE(archive);
    std::string target = FreshDir();
    piecesWritten = 0;
    largestPiece = 0;
    ASSERT_TRUE(ExtractZipArchive(Text(Fixture(archive)), Text(target), nullptr, NotingWriter));
    EXPECT_EQ(ReadAll(target + "\\large.bin"), Compressible(1 << 20));
    EXPECT_EQ(ReadAll(target + "\\third.txt"), "third");
    EXPECT_GE(piecesWritten, 2 + 4);
    EXPECT_LE(largestPiece, 256u * 1024);

    target = FreshDir();
    piecesWritten = 0;
    failAtPiece = 3;  // the second piece of large.bin, after first.txt's one
    const Result why = ExtractZipArchive(Text(Fixture(archive)), Text(target), nullptr, NotingWriter);
    failAtPiece = 0;
    EXPECT_EQ(List(target), std::vector<std::string>{"first.txt"});
    EXPECT_EQ(why.code(), static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_TRUE(Contains(why.message(), "large.bin：写入文件失败")) << why.message().str();
  }
}

// large.zip: first.txt (5 bytes), large.bin (1 MB), third.txt (5 bytes).
constexpr uint64_t kTotal = 5 + (1 << 20) + 5;

TEST(ExtractZipArchive, AsksWhetherToGoOnBetweenAndWithinEntries) {
  std::vector<uint64_t> asked;
  // Answers "go on" until the question numbered `stopAt` (from 0).
  auto stoppingAt = [&asked](size_t stopAt) {
    return [&asked, stopAt](uint64_t done, uint64_t total) {
      EXPECT_EQ(total, kTotal);
      asked.push_back(done);
      return asked.size() <= stopAt;
    };
  };
  // Going on to the end: asked before each entry, every 256 KB within large.bin, at the end.
  std::string target = FreshDir();
  Result why = ExtractZipArchive(Text(Fixture("large.zip")), Text(target), nullptr, nullptr, stoppingAt(100));
  ASSERT_TRUE(why.ok()) << why.message().str();
  const uint64_t k = 256 * 1024;
  const std::vector<uint64_t> all = {0, 5, 5 + k, 5 + 2 * k, 5 + 3 * k, 5 + 4 * k, 5 + 4 * k, kTotal};
  EXPECT_EQ(asked, all);

  // Each stop: what was written before stays, the entry being written leaves nothing, and
  // nothing is asked after the answer to stop.
  const struct {
    size_t stopAt;
    std::vector<std::string> left;
  } stops[] = {
      {0, {}},                                        // before the first entry
      {3, {"first.txt"}},                             // within large.bin
      {5, {"first.txt"}},                             // at large.bin's last piece
      {6, {"first.txt", "large.bin"}},                // between entries
      {7, {"first.txt", "large.bin", "third.txt"}},  // all written, yet not wanted
  };
  for (const auto& stop : stops) {
    target = FreshDir();
    asked.clear();
    why = ExtractZipArchive(Text(Fixture("large.zip")), Text(target), nullptr, nullptr, stoppingAt(stop.stopAt));
    EXPECT_EQ(why.code(), static_cast<DWORD>(ERROR_CANCELLED)) << stop.stopAt;
    EXPECT_EQ(List(target), stop.left) << stop.stopAt;
    EXPECT_EQ(asked.size(), stop.stopAt + 1);
  }
}

}  // namespace
}  // namespace lumora

namespace lumora {
namespace {

// A link planted in the target, as another user could on a folder they may change: the
// entry whose path meets it fails, and nothing is written through it.
TEST(ExtractZipArchive, NeverWritesThroughALinkInTheTarget) {
  const std::string outside = FreshDir();
  for (bool directoryLink : {true, false}) {
    const std::string target = FreshDir();
    // nodir.zip holds "sub/file.txt": "sub" as a link to a folder, or the file as a link.
    const std::string link = directoryLink ? target + "\\sub" : target + "\\sub\\file.txt";
    if (!directoryLink) CreateDirectoryA((target + "\\sub").c_str(), nullptr);
    const std::string pointsTo = directoryLink ? outside : outside + "\\victim.txt";
    if (!directoryLink) WriteAll(pointsTo, "someone's file");
    // Wine 8 answers success but leaves a link that reads as missing, and shows the links
    // of the Linux side as plain folders and files: only Windows can show this.
    const bool made = CreateSymbolicLinkA(link.c_str(), pointsTo.c_str(),
                                          directoryLink ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
    if (!made || !Exists(link) || !(Attributes(link) & FILE_ATTRIBUTE_REPARSE_POINT))
      GTEST_SKIP() << "this system makes no readable symbolic links here";
    const Result why = ExtractZipArchive(Text(Fixture("nodir.zip")), Text(target));
    EXPECT_FALSE(why.ok()) << (directoryLink ? "folder link" : "file link");
    EXPECT_NE(why.message().str().find("sub/file.txt"), std::string::npos) << why.message().str();
    if (directoryLink) {
      EXPECT_EQ(Attributes(outside + "\\file.txt"), INVALID_FILE_ATTRIBUTES);
    } else {
      EXPECT_EQ(ReadAll(pointsTo), "someone's file");
    }
  }
}

}  // namespace
}  // namespace lumora

namespace lumora {
namespace {

// Writing over an existing name that is a second hard link would change the other name's
// file as well (a system file, say): the entry is refused and that file stays as it was.
TEST(ExtractZipArchive, RefusesAFileWithASecondHardLink) {
  const std::string outside = FreshDir();
  const std::string target = FreshDir();
  WriteAll(outside + "\\victim.txt", "someone's file");
  ASSERT_TRUE(CreateHardLinkA((target + "\\stored.txt").c_str(), (outside + "\\victim.txt").c_str(), nullptr));
  const Result why = ExtractZipArchive(Text(Fixture("main.zip")), Text(target));
  EXPECT_FALSE(why.ok());
  EXPECT_TRUE(Contains(why.message(), "硬链接")) << why.message().str();
  EXPECT_TRUE(Contains(why.message(), (target + "\\stored.txt").c_str())) << why.message().str();
  EXPECT_EQ(ReadAll(outside + "\\victim.txt"), "someone's file");
  EXPECT_EQ(ReadAll(target + "\\stored.txt"), "someone's file");
}

// The archive is read through the handle the caller holds: another archive put under its
// name afterwards (the folder re-pointed, the file renamed away) is never read.
TEST(ExtractZipArchive, ReadsTheHeldArchiveWhateverItsNameLeadsToNow) {
  const std::string folder = FreshDir();
  const std::string name = folder + "\\payload.zip";
  ASSERT_TRUE(CopyFileA(Fixture("main.zip").c_str(), name.c_str(), FALSE));
  HANDLE held = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(MoveFileA(name.c_str(), (folder + "\\moved.zip").c_str()));
  ASSERT_TRUE(CopyFileA(Fixture("nodir.zip").c_str(), name.c_str(), FALSE));
  // Read somewhat first: extraction must not depend on where the file position stands.
  char head[7];
  DWORD got = 0;
  ReadFile(held, head, sizeof head, &got, nullptr);

  const std::string target = FreshDir();
  const Result why = ExtractZipArchive(held, Text(name), Text(target), ZipOptions());
  EXPECT_TRUE(why.ok()) << why.message().str();
  EXPECT_EQ(ReadAll(target + "\\stored.txt"), kStored);
  EXPECT_FALSE(Exists(target + "\\sub")) << "nothing of the archive now under that name";
  CloseHandle(held);
  EXPECT_EQ(ExtractZipArchive(INVALID_HANDLE_VALUE, Text(name), Text(target), ZipOptions()).code(),
            static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// An archive appended to a program's file is read within its window: the program before
// it and a signature after it are not part of it, and a window the file does not hold is
// no archive.
TEST(ExtractZipArchive, ReadsTheArchiveWithinItsWindowOfTheFile) {
  const std::string zip = ReadAll(Fixture("main.zip"));
  const std::string before(4099, 'M'), after = "a signature after the archive";
  const std::string file = FreshDir() + "\\program.exe";
  WriteAll(file, before + zip + after);
  const struct {
    const char* what;
    ZipWindow within;
    bool ok;
  } cases[] = {
      {"its window", {before.size(), zip.size()}, true},
      {"the whole file", {}, false},
      {"a window starting inside it", {before.size() + 1, zip.size() - 1}, false},
      {"a window past the file's end", {before.size(), zip.size() + after.size() + 1}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HANDLE held = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ZipOptions options;
    options.within = c.within;
    const std::string target = FreshDir();
    const Result why = ExtractZipArchive(held, Text(file), Text(target), options);
    CloseHandle(held);
    EXPECT_EQ(why.ok(), c.ok) << why.message().str();
    if (c.ok) {
      EXPECT_EQ(ReadAll(target + "\\stored.txt"), kStored);
    }
  }
}

}  // namespace
}  // namespace lumora
