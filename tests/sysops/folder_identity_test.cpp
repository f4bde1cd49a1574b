// One folder under several spellings, against another folder of the same name elsewhere.
#include <windows.h>

#include <gtest/gtest.h>

#include "runtime/files/folder_identity.h"
#include "runtime/values/wide_text.h"
#include "tests/sysops/test_folder.h"

namespace lumora {
namespace {

TEST(IsSameFolder, KnowsAFolderByItselfNotItsSpelling) {
  const Text root = test::MakeTestFolder("identity");
  const Text folder = root + "\\Long Folder Name";
  const Text other = root + "\\Other\\Long Folder Name";
  ASSERT_TRUE(CreateDirectoryW(ToWide(folder).c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(ToWide(root + "\\Other").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(ToWide(other).c_str(), nullptr));
  wchar_t shortName[MAX_PATH];
  const DWORD length = GetShortPathNameW(ToWide(folder).c_str(), shortName, MAX_PATH);
  const struct {
    Text a, b;
    bool same;
  } cases[] = {
      {folder, folder + "\\", true},
      {folder, root + "\\OTHER\\..\\long folder name", true},
      {folder, length ? FromWideZ(shortName) : folder, true},  // the 8.3 name, where there is one
      {folder, other, false},
      {folder, root, false},
      {folder, folder + "\\missing", false},
      // Neither can be opened: their spelling decides.
      {root + "\\gone", root + "\\GONE\\", true},
      {root + "\\gone", root + "\\went", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSameFolder(c.a, c.b), c.same) << c.a.str() << " ~ " << c.b.str();
}

}  // namespace
}  // namespace lumora
