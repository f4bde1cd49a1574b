// Writes into the person's own folders. The decision of the fallback check goes through
// its seam (Wine makes no junctions and keeps no folder permissions); the real queries and
// the person's token run against Wine, whose profile Desktop is a Linux link.
#include "runtime/system/persons_rights.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "runtime/values/wide_text.h"
#include "tests/sysops/test_folder.h"

namespace lumora {
namespace {

struct Presented {
  DWORD tag;              // the reparse tag at the link's place; no link when linkAt is ""
  const char* linkAt;
  bool personMayAddFile;  // in the folder it all finally leads to
};
const Presented* presented = nullptr;

DWORD PresentedAttributes(const std::wstring& path) {
  if (*presented->linkAt && FromWide(path.data(), path.size()) == Text(presented->linkAt))
    return FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  return FILE_ATTRIBUTE_DIRECTORY;
}
DWORD PresentedTag(const std::wstring&) { return presented->tag; }
bool PresentedPersonMay(const std::wstring&) { return presented->personMayAddFile; }

TEST(PersonsRights, AnElevatedWriteIsRefusedOnlyThroughALinkToWhereThePersonCannotWrite) {
  const PersonFolderQueries queries = {PresentedAttributes, PresentedTag, PresentedPersonMay};
  const char* desktop = "C:\\users\\张伟\\Desktop";
  const DWORD cloud = static_cast<DWORD>(IO_REPARSE_TAG_CLOUD);
  const DWORD junction = static_cast<DWORD>(IO_REPARSE_TAG_MOUNT_POINT);
  const DWORD symlink = static_cast<DWORD>(IO_REPARSE_TAG_SYMLINK);
  struct Case {
    const char* what;
    Presented system;
    bool refused;
  };
  const Case cases[] = {
      {"no link", {0, "", false}, false},
      {"a desktop kept by a sync client (cloud tag)", {cloud, desktop, false}, false},
      {"a junction to a folder the person may write to", {junction, desktop, true}, false},
      {"a Wine link (no tag) to the person's home", {0, desktop, true}, false},
      {"a junction to a folder only administrators may write to", {junction, desktop, false}, true},
      {"a symbolic link above the desktop to a system folder", {symlink, "C:\\users\\张伟", false}, true},
  };
  for (const Case& c : cases) {
    presented = &c.system;
    const Result decided = RefuseRaisedWrite(desktop, queries);
    EXPECT_EQ(!decided.ok(), c.refused) << c.what << ": " << decided.message().str();
    if (c.refused) {
      // Which folder, and why, in words.
      EXPECT_NE(decided.message().str().find(desktop), std::string::npos) << decided.message().str();
      EXPECT_NE(decided.message().str().find(c.system.linkAt), std::string::npos) << decided.message().str();
      EXPECT_EQ(decided.code(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
  }
}

TEST(PersonsRights, ThePersonsOwnLinkedDesktopTakesALinkAndAnotherThreadIsUntouched) {
  // Wine's default profile: the Desktop is a Linux link to the home folder.
  wchar_t profile[MAX_PATH] = L"";
  ASSERT_TRUE(GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH));
  const Text desktop = FromWideZ(profile) + "\\Desktop";
  const PersonsRights rights;
  {
    const ActingAsPerson person(rights);
    const Result may = person.MayWriteIn(desktop);
    ASSERT_TRUE(may.ok()) << may.message().str();
    const std::wstring file = ToWide(desktop + "\\person-rights-probe.txt");
    HANDLE made = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE) << GetLastError();
    CloseHandle(made);
    EXPECT_TRUE(DeleteFileW(file.c_str()));
    // The real fallback check as well: the person may write to their own home.
    EXPECT_TRUE(RefuseRaisedWrite(desktop).ok());
  }
  // The scope is over: the thread has its own token again.
  HANDLE token = nullptr;
  EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token));
  if (token) CloseHandle(token);
}

}  // namespace
}  // namespace lumora
