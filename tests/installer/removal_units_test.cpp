// What decides what the installer may remove and where it may write: the target path
// check, the entry check, removal by entry list with a person's files in the way, the
// record under the uninstall key and the undo of a failed installation.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "app/steps/install_undo.h"
#include "app/steps/target_folder.h"
#include "record/installation_record.h"
#include "runtime/files/entry_removal.h"
#include "runtime/files/files.h"
#include "runtime/files/paths.h"
#include "runtime/system/registry.h"
#include "runtime/files/target_path.h"
#include "runtime/values/text_ops.h"

namespace lumora {
namespace {

// Exercises the steps that delete files or decide where to write, using real folders in the
// temporary directory and real registry values. The path and entry checks need only texts; the
// removal tests build a folder with FreshDir and Put, run RemoveEntries or Undo, then look at the
// disk and the report. Registry values outlast the process, so those tests delete their keys
// themselves. In the undo test each Note call comes before the change it covers, because Undo
// works from what was noted.
Text FreshDir(const char* name) {
  Text dir = GetTempDir() + "lumora-removal-" + name;
  // Leftovers of an earlier run of this test.
  SHFILEOPSTRUCTA op = {};
  // pFrom is a list of names ended by an empty one, so it needs two null characters: this one and
  // the one c_str() adds. With a single null the shell would read on past the text.
  std::string from = dir.str() + '\0';
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  // No prompt and no error box: on a first run there is nothing to delete, and a dialog would hang
  // an unattended test.
  op.fFlags = FOF_NO_UI;
  SHFileOperationA(&op);
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

// The ASSERT inside leaves only this helper, not the calling test, which goes on after a failed
// write.
void Put(const Text& dir, const Text& relative, const char* content = "x") {
  Text path = JoinPath(dir, relative);
  Text parent = ParentFolder(path);
  // Makes two levels at most, outer first: for deep/er/b.dll that is deep, then deep\er. A level
  // that already exists makes the call fail, which is ignored; a level really missing shows up in
  // the write below.
  for (const Text& level : std::vector<Text>{ParentFolder(parent), parent}) CreateDirectoryA(level.c_str(), nullptr);
  ASSERT_TRUE(WriteFileBytes(path, TextToBytes(content))) << path.str();
}

bool Exists(const Text& dir, const Text& relative) {
  return GetFileAttributesA(JoinPath(dir, relative).c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(TargetPath, AbsoluteNormalisedOrRefused) {
  struct Case { const char* typed; const char* normalized; };  // nullptr: refused
  const Case cases[] = {
      {"C:\\Program Files\\VantorLumora", "C:\\Program Files\\VantorLumora"},
      {"  C:\\Games\\", "C:\\Games"},
      {"C:/Games//Lumora\\\\", "C:\\Games\\Lumora"},
      {"C:\\Games\\.\\x\\..\\Lumora", "C:\\Games\\Lumora"},
      {"C:\\Games\\Lumora. . ", "C:\\Games\\Lumora"},
      {"D:\\中文 目录\\乗", "D:\\中文 目录\\乗"},
      {"\\\\server\\share\\Lumora", "\\\\server\\share\\Lumora"},
      {"", nullptr},
      {"   ", nullptr},
      {".", nullptr},
      {"Lumora", nullptr},
      {"C:Lumora", nullptr},
      {"\\Lumora", nullptr},
      {"C:\\", nullptr},
      {"C:\\Games\\..", nullptr},
      {"\\\\server\\share", nullptr},
      {"\\\\?\\C:\\Lumora", nullptr},
      {"\\\\.\\C:\\Lumora", nullptr},
      {"C:\\Games\\CON", nullptr},
      {"C:\\nul.txt\\Lumora", nullptr},
      {"C:\\Games\\com1 \\x", nullptr},
      {"C:\\Games\\LPT9", nullptr},
      {"C:\\Ga*mes", nullptr},
      {"C:\\Games\\a:b", nullptr},
      {"C:\\Games\\...", nullptr},
  };
  for (const Case& c : cases) {
    // A marker no row produces, so the refused rows can show that a failed call leaves the
    // caller's text untouched.
    Text out = "unchanged";
    // The wrapper has to pass success through and give each refusal a message that can be shown;
    // both are checked below.
    Result r = DescribeTargetPathProblem(NormalizeTargetPath(c.typed, out));
    if (c.normalized) {
      EXPECT_TRUE(r.ok()) << c.typed << ": " << r.message().str();
      EXPECT_EQ(out.str(), c.normalized) << c.typed;
    } else {
      EXPECT_FALSE(r.ok()) << c.typed << " -> " << out.str();
      EXPECT_FALSE(r.message().empty()) << c.typed;
      EXPECT_EQ(out.str(), "unchanged") << c.typed;
    }
  }
  // Room for the longest entry below it within MAX_PATH.
  Text out;
  // The last argument reserves characters for entries below the folder: 3 + 240 + 30 = 273 exceeds
  // MAX_PATH (260), while 3 + 200 + 30 = 233 in the next call fits.
  EXPECT_FALSE(NormalizeTargetPath("C:\\" + RepeatText(240, "a"), out, 30).ok());
  EXPECT_TRUE(NormalizeTargetPath("C:\\" + RepeatText(200, "a"), out, 30).ok());
}

TEST(EntryCheck, OnlyRelativePathsStrictlyInside) {
  for (const char* inside : {"Lumora.exe", "plugins/", "plugins/a.dll", "a\\b\\c.txt", "乗/x"})
    EXPECT_TRUE(IsRelativeInside(inside)) << inside;
  // The form of each part counts, not only where the path ends up: "a/./b" and "a//b" would stay
  // inside the folder but are refused, as is a dot with spaces around it.
  for (const char* outside : {"", "/", "\\x", "C:\\x", "C:x", "..", "../x", "a/../../x", "a/./b", "a//b", " . /x",
                              "\\\\server\\share\\x", "x:stream"})
    EXPECT_FALSE(IsRelativeInside(outside)) << outside;
}

TEST(EntryRemoval, RemovesTheEntriesAndKeepsEverythingElse) {
  Text dir = FreshDir("keep");
  for (const char* entry : {"Lumora.exe", "uninstall.exe", "Lumora.ini", "plugins/a.dll", "deep/er/b.dll"}) Put(dir, entry);
  Put(dir, "save.dat", "a person's save game");
  Put(dir, "plugins/mine.dll", "a person's own plug-in");
  CreateDirectoryA(JoinPath(dir, "empty").c_str(), nullptr);
  // DeleteFile fails on a read-only file, so RemoveEntries has to deal with the attribute for this
  // entry to go.
  SetFileAttributesA(JoinPath(dir, "Lumora.ini").c_str(), FILE_ATTRIBUTE_READONLY);

  RemovalReport report;
  // The list covers several cases: plugins/ stands before its own file and still holds a person's
  // file, deep/er/b.dll comes without its folders, missing.dll does not exist, and empty/ is a
  // bare folder.
  RemoveEntries(dir, {"Lumora.exe", "uninstall.exe", "Lumora.ini", "plugins/", "plugins/a.dll", "deep/er/b.dll",
                      "missing.dll", "empty/"},
                LockedFile::kLeave, true, report);
  // Neither an entry that was already gone nor a folder kept for someone's files makes the removal
  // incomplete.
  EXPECT_TRUE(report.complete());
  // deep was never listed: the parents of a removed file go too once nothing is left in them.
  for (const char* gone : {"Lumora.exe", "uninstall.exe", "Lumora.ini", "plugins/a.dll", "deep", "empty"})
    EXPECT_FALSE(Exists(dir, gone)) << gone;
  for (const char* kept : {"save.dat", "plugins/mine.dll"}) EXPECT_TRUE(Exists(dir, kept)) << kept;
  EXPECT_TRUE(IsDirectory(dir));
  ASSERT_EQ(report.kept_folders().size(), 2u);  // plugins, then the folder itself

  // Once empty, the folder goes when it was the installation's own.
  RemoveEntries(dir, {"save.dat", "plugins/mine.dll"}, LockedFile::kLeave, true, report);
  // This list does not name plugins, yet it has to go with its last file, or the folder itself
  // would not be empty.
  EXPECT_FALSE(IsDirectory(dir));
}

TEST(EntryRemoval, AListWithOneEntryOutsideRemovesNothing) {
  Text dir = FreshDir("refuse");
  Put(dir, "Lumora.exe");
  Put(dir, "x/victim.txt");
  RemovalReport report;
  // Seen from x, the first entry leads to a file that exists one level up. victim.txt is a valid
  // entry and must stay as well, so the whole list has to be checked before the first deletion.
  RemoveEntries(JoinPath(dir, "x"), {"../Lumora.exe", "victim.txt"}, LockedFile::kLeave, true, report);
  EXPECT_TRUE(Exists(dir, "Lumora.exe"));
  EXPECT_TRUE(Exists(dir, "x/victim.txt"));
  EXPECT_FALSE(report.complete());
  ASSERT_EQ(report.refused().size(), 1u);
  EXPECT_EQ(report.refused()[0].str(), "../Lumora.exe");
}

TEST(EntryRemoval, ALockedFileIsReportedAndLeftForTheInstaller) {
  Text dir = FreshDir("locked");
  Put(dir, "Lumora.exe");
  // Sharing for reading only, without FILE_SHARE_DELETE, makes Windows refuse a deletion while
  // this handle is open.
  HANDLE open = CreateFileA(JoinPath(dir, "Lumora.exe").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(open, INVALID_HANDLE_VALUE);
  RemovalReport report;
  RemoveEntries(dir, {"Lumora.exe"}, LockedFile::kLeave, true, report);
  // Closed before the ASSERT below, which could leave the test early with the file still locked
  // for the next run's FreshDir.
  CloseHandle(open);
  ASSERT_EQ(report.left().size(), 1u);
  // kLeave only reports the file; nothing is scheduled for deletion at the next restart.
  EXPECT_TRUE(report.at_restart().empty());
  EXPECT_TRUE(Exists(dir, "Lumora.exe"));
}

// The key lies under the machine-wide root, so these tests need write access there. It is deleted
// before each test as well as after, so that values from an interrupted run cannot decide a
// result.
class InstallationRecord : public ::testing::Test {
 protected:
  void SetUp() override { DeleteRegistryKey(kRegistryRootLocalMachine, kUninstallKey); }
  void TearDown() override { DeleteRegistryKey(kRegistryRootLocalMachine, kUninstallKey); }
  static Text Value(const char* name) { return UninstallValuePath(name); }
};

TEST_F(InstallationRecord, TheRecordedListWhenItIsTheRegisteredFolders) {
  const std::vector<Text> builtIn = {"Lumora.exe", "uninstall.exe"};
  const std::vector<Text> recorded = {"Lumora.exe", "uninstall.exe", "extra/", "extra/乗.dll"};
  const Text dir = "C:\\Games\\Lumora";

  // Nothing registered: the built-in list, and the folder goes when empty (as it always did).
  InstalledEntries got = ReadInstalledEntries(dir, builtIn);
  EXPECT_EQ(got.source, EntrySource::kBuiltIn);
  EXPECT_TRUE(got.removeFolder);

  ASSERT_TRUE(StoreRegistryValue(kRegistryRootLocalMachine, Value(kValueAppPath), dir + "\\").ok());
  ASSERT_TRUE(StoreRegistryValue(kRegistryRootLocalMachine, Value(kValueInstalledEntries), recorded).ok());
  ASSERT_TRUE(StoreRegistryValue(kRegistryRootLocalMachine, Value(kValueCreatedFolder), int32_t{0}).ok());
  got = ReadInstalledEntries("c:\\games\\lumora", builtIn);
  EXPECT_EQ(got.source, EntrySource::kRecord);
  ASSERT_EQ(got.entries.size(), recorded.size());
  for (size_t i = 0; i < recorded.size(); ++i) EXPECT_EQ(got.entries[i].str(), recorded[i].str());
  EXPECT_FALSE(got.removeFolder);  // a folder that was there before stays

  // The record belongs to the registered folder, not to another one.
  EXPECT_EQ(ReadInstalledEntries("C:\\Other", builtIn).source, EntrySource::kBuiltIn);

  // A record that names a place outside is not acted on.
  ASSERT_TRUE(StoreRegistryValue(kRegistryRootLocalMachine, Value(kValueInstalledEntries),
                                 std::vector<Text>{"Lumora.exe", "..\\..\\Windows\\x.dll"}).ok());
  // One bad entry discards the whole record, including the valid Lumora.exe beside it, and the
  // built-in list is used.
  got = ReadInstalledEntries(dir, builtIn);
  EXPECT_EQ(got.source, EntrySource::kDamagedRecord);
  EXPECT_EQ(got.entries.size(), builtIn.size());

  // A record that is there but cannot be read is no missing one.
  ASSERT_TRUE(StoreRegistryValue(kRegistryRootLocalMachine, Value(kValueInstalledEntries), "Lumora.exe").ok());
  // The value now holds a single text instead of a list. The entries fall back to the built-in
  // ones, but the source still tells this apart from an unregistered folder.
  got = ReadInstalledEntries(dir, builtIn);
  EXPECT_EQ(got.source, EntrySource::kUnreadableRecord);
  EXPECT_EQ(got.entries.size(), builtIn.size());
}

TEST_F(InstallationRecord, UndoTakesBackOnlyWhatThisRunCreated) {
  Text parent = FreshDir("undo");
  Text dir = JoinPath(parent, "Lumora");
  CreateDirectoryA(dir.c_str(), nullptr);
  Put(dir, "Lumora.ini", "there before");
  Put(dir, "plugins/mine.dll", "there before");
  ASSERT_TRUE(StoreRegistryValue(kRegistryRootLocalMachine, Value("DisplayName"), "VantorLumora").ok());

  InstallUndo undo;
  // The folder is passed as one this run created, so Undo may remove it, but only if nothing
  // remains inside.
  ASSERT_TRUE(undo.NoteTargetFolders(dir, {dir}).ok());
  const std::vector<Text> entries = {"Lumora.exe", "Lumora.ini", "plugins/", "plugins/a.dll", "new/", "new/b.dll"};
  // Has to run before the files are written, since it records which entries exist already.
  // Afterwards Lumora.ini, present before, could not be told from a new file.
  ASSERT_TRUE(undo.NoteEntriesBefore(dir, entries).ok());
  for (const char* written : {"Lumora.exe", "Lumora.ini", "plugins/a.dll", "new/b.dll"}) Put(dir, written);
  ASSERT_TRUE(undo.NoteRegistrationBegun().ok());
  // Noted before the link is made, so that a run killed between the two steps still has it on
  // record.
  ASSERT_TRUE(undo.NoteLink(JoinPath(parent, "VantorLumora.lnk")).ok());  // a link made outside the folder
  Put(parent, "VantorLumora.lnk");

  // As a killed run's record is found by the next start: the same taking back.
  RunRecord recorded;
  // Reads the stored journal, not the undo object. Of the four files written, Lumora.ini existed
  // before, which leaves three new ones.
  ASSERT_TRUE(LoadRunRecord(recorded));
  EXPECT_EQ(recorded.newFiles.size(), 3u) << "Lumora.ini was there before";
  EXPECT_TRUE(recorded.registrationBegun);

  CheckedFolder folder;
  ASSERT_TRUE(folder.Open(dir).ok());
  // An empty answer means there is nothing Undo failed to take back.
  EXPECT_TRUE(undo.Undo(folder).empty());
  EXPECT_FALSE(Exists(parent, "VantorLumora.lnk"));
  EXPECT_FALSE(LoadRunRecord(recorded)) << "a run taken back leaves no journal";

  // new goes with its file because the folder was not there at the time of NoteEntriesBefore;
  // plugins was, and stays.
  for (const char* gone : {"Lumora.exe", "plugins/a.dll", "new"}) EXPECT_FALSE(Exists(dir, gone)) << gone;
  for (const char* kept : {"Lumora.ini", "plugins/mine.dll"}) EXPECT_TRUE(Exists(dir, kept)) << kept;
  EXPECT_TRUE(ReadRegistryText(kRegistryRootLocalMachine, Value("DisplayName")).empty());
  EXPECT_FALSE(folder.held()) << "the created folder, kept for what is still in it, let go";
}

TEST(RegistryTextList, RoundTripsAndStopsAtTheFirstEmptyText) {
  const Text path = "Software\\LumoraTests\\List";
  std::vector<Text> got;
  ASSERT_TRUE(StoreRegistryValue(kRegistryRootUsers + 1, path, std::vector<Text>{"a", "乗\\b", "c/"}).ok());
  ASSERT_TRUE(ReadRegistryTextList(kRegistryRootUsers + 1, path, got));
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1].str(), "乗\\b");
  // An empty text marks the end of a multi-string value, so storing one would cut the list short
  // when read back; the store is refused instead.
  EXPECT_FALSE(StoreRegistryValue(kRegistryRootUsers + 1, path, std::vector<Text>{"a", ""}).ok());
  const Result missing = ReadRegistryTextList(kRegistryRootUsers + 1, "Software\\LumoraTests\\Missing", got);
  EXPECT_TRUE(IsMissingValue(missing));
  // got still held the three texts of the first read, so a failed read must clear it rather than
  // leave old entries to be acted on.
  EXPECT_TRUE(got.empty());
  // Another type is a cause of its own, never an empty list.
  ASSERT_TRUE(StoreRegistryValue(kRegistryRootUsers + 1, path, "a").ok());
  const Result otherType = ReadRegistryTextList(kRegistryRootUsers + 1, path, got);
  EXPECT_EQ(otherType.code(), static_cast<DWORD>(ERROR_UNSUPPORTED_TYPE));
  // The same distinction as between kBuiltIn and kUnreadableRecord above: a value of the wrong
  // type must not pass for one that was never written.
  EXPECT_FALSE(IsMissingValue(otherType));
  EXPECT_TRUE(got.empty());
  DeleteRegistryKey(kRegistryRootUsers + 1, "Software\\LumoraTests");
}

}  // namespace
}  // namespace lumora
