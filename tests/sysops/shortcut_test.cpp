/*
 * Creates real .lnk files with CreateShortcut and reads them back through the shell's own COM
 * interfaces. The fixture starts COM and makes a folder with a target file before each test, and
 * ends COM after it. LoadLink depends on that, so it is called only from the fixture's tests. It
 * returns plain strings and keeps no interface pointer beyond the call.
 */
#include "runtime/system/shortcut.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "runtime/files/files.h"
#include "runtime/values/wide_text.h"
#include "runtime/values/win_handles.h"
#include "tests/sysops/test_folder.h"

namespace lumora {
namespace {

struct LinkContents {
  bool loaded = false;
  std::string target, description, arguments, workingDirectory;
};

// Any step that fails returns early with loaded still false, which tells a link that could not be
// read from one whose fields are empty.
LinkContents LoadLink(const Text& path) {
  LinkContents contents;
  ComPtr<IShellLinkA> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(link.out()))))
    return contents;
  ComPtr<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.out()))))
    return contents;
  if (FAILED(file->Load(ToWide(path).c_str(), STGM_READ))) return contents;
  char buffer[MAX_PATH] = {};
  // The raw path is the target as stored in the link, with environment references left unexpanded.
  link->GetPath(buffer, MAX_PATH, nullptr, SLGP_RAWPATH);
  contents.target = buffer;
  // The buffer is shared by all four queries; emptying it keeps a call that writes nothing from
  // handing on the previous field's text.
  buffer[0] = 0;
  link->GetDescription(buffer, MAX_PATH);
  contents.description = buffer;
  buffer[0] = 0;
  link->GetArguments(buffer, MAX_PATH);
  contents.arguments = buffer;
  buffer[0] = 0;
  link->GetWorkingDirectory(buffer, MAX_PATH);
  contents.workingDirectory = buffer;
  contents.loaded = true;
  return contents;
}

class CreateShortcutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SUCCEEDED also accepts S_FALSE, given when COM is already running on this thread. That call
    // too must be matched by the CoUninitialize in TearDown.
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    folder_ = test::MakeTestFolder("link");
    target_ = folder_ + "\\Lumora.exe";
    // Two bytes are enough: the target only has to exist, since no test runs it.
    ASSERT_TRUE(WriteFileBytes(target_, ByteSet{'M', 'Z'}));
  }
  void TearDown() override { CoUninitialize(); }
  Text folder_, target_;
};

TEST_F(CreateShortcutTest, AddsTheLinkExtensionUnlessTheNameHasIt) {
  // Only the link's own name counts: a dot in a folder above it (a desktop below
  // C:\Users\j.doe) or elsewhere in the name does not stand for ".lnk".
  const Text dotted = folder_ + "\\j.doe";
  ASSERT_TRUE(CreateDirectoryA(dotted.c_str(), nullptr));
  struct Case { Text link; Text file; };
  const Case cases[] = {
      {folder_ + "\\VantorLumora", folder_ + "\\VantorLumora.lnk"},
      {folder_ + "\\卸载Lumora", folder_ + "\\卸载Lumora.lnk"},
      {dotted + "\\VantorLumora", dotted + "\\VantorLumora.lnk"},
      {dotted + "\\Lumora 2.0", dotted + "\\Lumora 2.0.lnk"},
      {folder_ + "\\Named.lnk", folder_ + "\\Named.lnk"},
      {folder_ + "\\Upper.LNK", folder_ + "\\Upper.LNK"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(CreateShortcut(c.link, target_)) << c.link.str();
    const LinkContents contents = LoadLink(c.file);
    ASSERT_TRUE(contents.loaded) << c.file.str();
    EXPECT_EQ(Text(contents.target), target_);
    EXPECT_EQ(contents.description, "");
    EXPECT_EQ(contents.arguments, "");
  }
  // Loading the expected file does not show that no other was made, so the wrongly named ones are
  // looked for too: one without the extension and two with it doubled.
  EXPECT_FALSE(FileExists(dotted + "\\VantorLumora"));
  EXPECT_FALSE(FileExists(folder_ + "\\Upper.LNK.lnk"));
  EXPECT_FALSE(FileExists(folder_ + "\\Named.lnk.lnk"));
}

TEST_F(CreateShortcutTest, ReplacesAnExistingFile) {
  const Text link = folder_ + "\\Old";
  // These 4096 bytes are no valid link, so the load below succeeds only if the old content was
  // really replaced.
  ASSERT_TRUE(WriteFileBytes(link + ".lnk", ByteSet(4096, 0xAB)));
  ASSERT_TRUE(CreateShortcut(link, target_));
  EXPECT_EQ(Text(LoadLink(link + ".lnk").target), target_);
}

TEST_F(CreateShortcutTest, OptionalSettingsFollowTheForm) {
  // This form sets the description alone, and the working directory must stay empty instead of
  // being filled in from the target's folder.
  ASSERT_TRUE(CreateShortcut(folder_ + "\\Described", target_, "the suite"));
  const LinkContents described = LoadLink(folder_ + "\\Described.lnk");
  EXPECT_EQ(described.description, "the suite");
  EXPECT_EQ(described.workingDirectory, "");

  ASSERT_TRUE(CreateShortcut(folder_ + "\\Full", target_, "d", "-x", folder_));
  const LinkContents full = LoadLink(folder_ + "\\Full.lnk");
  EXPECT_EQ(full.description, "d");
  EXPECT_EQ(full.arguments, "-x");
  EXPECT_EQ(Text(full.workingDirectory), folder_);
}

TEST_F(CreateShortcutTest, FailsWhereNoFileCanBeSaved) {
  // The shell's HRESULT is kept as the cause, with the link's file named.
  const Result unsaved = CreateShortcut(folder_ + "\\missing\\Link", target_);
  EXPECT_FALSE(unsaved);
  // FAILED tests the top bit, so a plain Win32 code such as 3 would not pass here; the value must
  // be a failing HRESULT.
  EXPECT_TRUE(FAILED(static_cast<HRESULT>(unsaved.code()))) << unsaved.code();
  EXPECT_NE(unsaved.message().str().find("Link.lnk"), std::string::npos) << unsaved.message().str();
  // A name of 300 characters is beyond the 255 that Windows file systems commonly allow. This case
  // reports a plain Win32 code, not an HRESULT.
  EXPECT_EQ(CreateShortcut(folder_ + "\\" + std::string(300, 'a'), target_).code(),
            static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
}

}  // namespace
}  // namespace lumora
