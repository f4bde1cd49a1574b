// The installer's pieces that can be checked without its window: paths, directory
// creation and the files it holds open in the temporary directory.
#include <gtest/gtest.h>
#include <windows.h>
#include <sddl.h>

#include <cstdlib>
#include <ctime>

#include "runtime/files/ensure_directory.h"
#include "app/steps/extraction_progress.h"
#include "runtime/files/held_file.h"
#include "runtime/values/random_letters.h"
#include "runtime/files/folder_security.h"
#include "runtime/values/wide_text.h"
#include "runtime/files/files.h"
#include "runtime/files/paths.h"
#include "runtime/values/text_ops.h"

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
  const Result made = EnsureDirectory(unreachable);
  EXPECT_FALSE(made);
  EXPECT_NE(made.code(), 0u) << "the system's cause, not read later";
  EXPECT_NE(made.message().str().find("Q:\\VantorLumora"), std::string::npos) << made.message().str();
}

TEST(HeldFile, OthersCanNeitherWriteNorDeleteNorRenameAndItGoesThroughItsHandle) {
  const Text folder = ScratchDir("held");
  Text path = folder + "held.zip";
  DeleteFileA(path.c_str());
  const ByteSet data = TextToBytes("PK held bytes");
  HeldFile held;
  ASSERT_TRUE(held.CreateNew(path, data).ok());
  ASSERT_TRUE(held.held());

  FileHandle writer(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(writer);
  FileHandle deleter(CreateFileA(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(deleter);
  EXPECT_FALSE(DeleteFileA(path.c_str()));
  EXPECT_FALSE(MoveFileA(path.c_str(), (path + ".moved").c_str()));
  EXPECT_FALSE(WriteFileBytes(path, TextToBytes("swapped")));

  // What it holds is what was written.
  LARGE_INTEGER start = {};
  ASSERT_TRUE(SetFilePointerEx(held.handle(), start, nullptr, FILE_BEGIN));
  char back[32] = {};
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(held.handle(), back, sizeof back, &got, nullptr));
  EXPECT_EQ(std::string(back, got), "PK held bytes");

  EXPECT_TRUE(held.Remove().ok());
  EXPECT_FALSE(held.held());
  EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(HeldFile, NeverTakesOverAFileThatIsAlreadyThere) {
  // Prepared in advance by someone who can write to the temporary directory: left as it is.
  Text path = ScratchDir("held") + "taken.zip";
  ASSERT_TRUE(WriteFileBytes(path, TextToBytes("someone else's")));
  HeldFile held;
  Result taken = held.CreateNew(path, TextToBytes("PK ours"));
  EXPECT_FALSE(taken.ok());
  EXPECT_EQ(taken.code(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_FALSE(held.held());
  EXPECT_TRUE(held.Remove().ok()) << "nothing held, nothing removed";
  FileHandle check(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  char buffer[32] = {};
  DWORD got = 0;
  ReadFile(check.get(), buffer, sizeof buffer, &got, nullptr);
  EXPECT_EQ(std::string(buffer, got), "someone else's");
  check.reset();
  DeleteFileA(path.c_str());

  Result unreachable = held.CreateNew("Q:\\no-drive\\a.zip", TextToBytes("x"));
  EXPECT_FALSE(unreachable.ok());
  EXPECT_NE(unreachable.code(), 0u);
  EXPECT_FALSE(unreachable.message().empty());
}

// What CreateDirectoryW is given for each missing level of the installation folder.
struct CreateCall {
  std::wstring path;
  std::wstring sddl;  // of the descriptor passed; "" for none
};
std::vector<CreateCall> createCalls;
DWORD refuseDescriptorWith = 0;  // the system's answer to a call with a descriptor

BOOL WINAPI RecordingCreate(LPCWSTR path, LPSECURITY_ATTRIBUTES security) {
  CreateCall call{path, L""};
  if (security && security->lpSecurityDescriptor) {
    LPWSTR text = nullptr;
    if (ConvertSecurityDescriptorToStringSecurityDescriptorW(
            security->lpSecurityDescriptor, SDDL_REVISION_1, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
            &text, nullptr)) {
      call.sddl = text;
      LocalFree(text);
    }
  }
  createCalls.push_back(call);
  if (security && refuseDescriptorWith) {
    SetLastError(refuseDescriptorWith);
    return FALSE;
  }
  return CreateDirectoryW(path, security);
}

TEST(InstallFolderCreation, EveryNewLevelIsCreatedWithTheProtectedDescriptor) {
  ProgramSecurity security;
  ASSERT_TRUE(security.Build().ok());
  const Text scratch = ScratchDir("protected");
  const Text base = scratch + RandomLetters(12, 0);
  Text dir = base + "\\a\\VantorLumora";
  FolderCreation how;
  how.security = security.attributes();
  how.create = RecordingCreate;
  createCalls.clear();
  std::vector<Text> created;
  ASSERT_TRUE(EnsureProtectedDirectory(dir, created, how).ok());
  EXPECT_FALSE(how.unprotected);
  ASSERT_EQ(created.size(), 3u);
  int withDescriptor = 0;
  for (const CreateCall& call : createCalls) {
    if (call.path.find(ToWide(base)) != 0) continue;  // the levels that were there already
    EXPECT_EQ(call.sddl, std::wstring(kProgramFolderSddl)) << FromWideZ(call.path.c_str()).str();
    ++withDescriptor;
  }
  EXPECT_EQ(withDescriptor, 3);
}

// A level the system will not make with the descriptor: on a drive that keeps
// permissions that is the failure, with the system's cause; on FAT it is made without.
TEST(InstallFolderCreation, AFailedProtectionStopsOnlyWherePermissionsAreKept) {
  ProgramSecurity security;
  ASSERT_TRUE(security.Build().ok());
  const Text scratch = ScratchDir("protected");
  for (bool keeps : {true, false}) {
    Text dir = scratch + RandomLetters(12, 0) + "\\VantorLumora";
    const Text asked = dir;
    FolderCreation how;
    how.security = security.attributes();
    how.volumeKeepsPermissions = keeps;
    how.create = RecordingCreate;
    refuseDescriptorWith = ERROR_INVALID_OWNER;
    std::vector<Text> created;
    const Result made = EnsureProtectedDirectory(dir, created, how);
    refuseDescriptorWith = 0;
    EXPECT_EQ(made.ok(), !keeps) << keeps;
    EXPECT_EQ(IsDirectory(asked), !keeps) << keeps;
    if (keeps) {
      EXPECT_EQ(made.code(), static_cast<DWORD>(ERROR_INVALID_OWNER));
      EXPECT_TRUE(created.empty());
    } else {
      EXPECT_TRUE(how.unprotected);
      EXPECT_EQ(created.size(), 2u);
    }
  }
}

// A large file is written in slices with the caller's work in between; a run ended there
// (the file let go of and removed) stops the writing and leaves no file.
TEST(HeldFile, LargeFilesInSlicesWithWorkBetween) {
  const Text path = ScratchDir("held") + "large.zip";
  DeleteFileA(path.c_str());
  ByteSet data(5 * 1024 * 1024 + 7);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 4096);
  HeldFile file;
  int between = 0;
  ASSERT_TRUE(file.CreateNew(path, data, [&] { ++between; }).ok());
  EXPECT_EQ(between, 5);
  LARGE_INTEGER size{};
  ASSERT_TRUE(GetFileSizeEx(file.handle(), &size));
  EXPECT_EQ(static_cast<size_t>(size.QuadPart), data.size());
  ASSERT_TRUE(file.Remove().ok());

  const Result left = file.CreateNew(path, data, [&] { file.Remove(); });
  EXPECT_FALSE(left.ok());
  EXPECT_EQ(left.code(), static_cast<DWORD>(ERROR_CANCELLED));
  EXPECT_FALSE(file.held());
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
