// The one checked installation folder. What Wine can show runs against the real calls: the
// hold, the final path of a plain folder, removal through the handle. Junctions Wine
// cannot make, and another final path only a link would give: those go through the seam.
#include "runtime/files/checked_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "runtime/values/wide_text.h"
#include "tests/sysops/test_folder.h"

namespace lumora {
namespace {

bool Contains(const Text& text, const Text& part) { return text.str().find(part.str()) != std::string::npos; }

TEST(CheckedFolder, HeldItCanBeNeitherRenamedNorRemovedByOthers) {
  const Text parent = test::MakeTestFolder("checked");
  const Text folder = parent + "\\安装";
  ASSERT_TRUE(CreateDirectoryW(ToWide(folder).c_str(), nullptr));
  CheckedFolder held;
  const Result opened = held.Open(folder + "\\");
  ASSERT_TRUE(opened.ok()) << opened.message().str();
  EXPECT_EQ(held.path().str(), folder.str());

  // Another program's attempts at the folder itself fail; writing inside it does not.
  EXPECT_FALSE(MoveFileW(ToWide(folder).c_str(), ToWide(parent + "\\elsewhere").c_str()));
  EXPECT_FALSE(RemoveDirectoryW(ToWide(folder).c_str()));
  const Text inside = folder + "\\a.txt";
  HANDLE file = CreateFileW(ToWide(inside).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);

  EXPECT_EQ(held.RemoveIfEmpty().code(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_FALSE(held.held());
  ASSERT_TRUE(DeleteFileW(ToWide(inside).c_str()));
  CheckedFolder again;
  ASSERT_TRUE(again.Open(folder).ok());
  EXPECT_TRUE(again.RemoveIfEmpty().ok());
  EXPECT_EQ(GetFileAttributesW(ToWide(folder).c_str()), INVALID_FILE_ATTRIBUTES);

  EXPECT_FALSE(held.Open(folder).ok()) << "gone";
  EXPECT_FALSE(held.held());
}

// The system as the seam presents it: a junction at one named place (by name, as
// GetFileAttributesW sees it), the opened folder's own attributes, its final path.
struct Presented {
  const char* linkAt;        // "" for none
  DWORD handleAttributes;
  const char* finalPath;     // nullptr: the folder's own
  DWORD tag = 0;             // the reparse tag at linkAt (0: none readable, as Wine shows a link)
};
const Presented* presented = nullptr;
Text presentedFolder;

DWORD PresentedAttributes(const std::wstring& path) {
  if (*presented->linkAt && FromWide(path.data(), path.size()) == Text(presented->linkAt))
    return FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  return GetFileAttributesW(path.c_str());
}
DWORD PresentedTag(const std::wstring&) { return presented->tag; }
DWORD PresentedHandleAttributes(HANDLE) { return presented->handleAttributes; }
DWORD PresentedHandleTag(HANDLE) { return 0; }
bool PresentedFinalPath(HANDLE, std::wstring& path) {
  path = L"\\\\?\\" + ToWide(presented->finalPath ? Text(presented->finalPath) : presentedFolder);
  return true;
}

TEST(CheckedFolder, RefusesLinksOnTheWayAndAFolderThatLeadsElsewhere) {
  const Text parent = test::MakeTestFolder("seam");
  const Text folder = parent + "\\Lumora";
  ASSERT_TRUE(CreateDirectoryW(ToWide(folder).c_str(), nullptr));
  presentedFolder = folder;
  const std::string above = parent.str(), itself = folder.str();
  struct Case {
    const char* what;
    Presented system;
    const char* named;  // the place the refusal names; nullptr when the folder is taken
  };
  const Case cases[] = {
      {"plain folder", {"", FILE_ATTRIBUTE_DIRECTORY, nullptr}, nullptr},
      {"the folder a junction (by name)", {itself.c_str(), FILE_ATTRIBUTE_DIRECTORY, nullptr}, itself.c_str()},
      {"a folder above a junction", {above.c_str(), FILE_ATTRIBUTE_DIRECTORY, nullptr}, above.c_str()},
      {"the opened folder a reparse point",
       {"", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, nullptr}, itself.c_str()},
      {"final path elsewhere", {"", FILE_ATTRIBUTE_DIRECTORY, "C:\\windows\\system32"}, "C:\\windows\\system32"},
      {"final path on another drive", {"", FILE_ATTRIBUTE_DIRECTORY, "D:\\Lumora"}, "D:\\Lumora"},
      {"not a folder", {"", FILE_ATTRIBUTE_NORMAL, nullptr}, itself.c_str()},
      {"a folder above is a junction (its tag)",
       {above.c_str(), FILE_ATTRIBUTE_DIRECTORY, nullptr, static_cast<DWORD>(IO_REPARSE_TAG_MOUNT_POINT)}, above.c_str()},
      {"the folder is kept by a sync client (a cloud tag): a plain folder",
       {itself.c_str(), FILE_ATTRIBUTE_DIRECTORY, nullptr, static_cast<DWORD>(IO_REPARSE_TAG_CLOUD)}, nullptr},
      {"a folder above is deduplicated: a plain folder",
       {above.c_str(), FILE_ATTRIBUTE_DIRECTORY, nullptr, static_cast<DWORD>(IO_REPARSE_TAG_DEDUP)}, nullptr},
  };
  const FolderQueries queries = {PresentedAttributes, PresentedTag, PresentedHandleAttributes, PresentedHandleTag,
                                 PresentedFinalPath};
  for (const Case& c : cases) {
    presented = &c.system;
    CheckedFolder checked;
    const Result opened = checked.Open(folder, queries);
    EXPECT_EQ(opened.ok(), c.named == nullptr) << c.what << ": " << opened.message().str();
    EXPECT_EQ(checked.held(), c.named == nullptr) << c.what;
    if (c.named) EXPECT_TRUE(Contains(opened.message(), c.named)) << c.what << ": " << opened.message().str();
  }
}

TEST(CheckedFolder, TheRealFinalPathMatchesAnyWritingOfTheSameFolder) {
  const Text folder = test::MakeTestFolder("Final-Path");
  std::string lower = folder.str();
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  CheckedFolder checked;
  for (const Text& named : {folder, Text(lower), folder + "\\.\\"}) {
    const Result opened = checked.Open(named);
    EXPECT_TRUE(opened.ok()) << named.str() << ": " << opened.message().str();
  }
}

}  // namespace
}  // namespace lumora
