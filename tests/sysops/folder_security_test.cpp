// The protection a folder the installer creates gets. Wine keeps no file permissions
// (setting them succeeds, reading them back gives a made-up default), so what is checked
// is the descriptor we build and the call's result.
#include <gtest/gtest.h>
#include <windows.h>
#include <sddl.h>

#include <string>

#include "runtime/folder_security.h"
#include "runtime/paths.h"

namespace lumora {
namespace {

TEST(FolderSecurity, AdministratorsAndSystemChangeUsersOnlyReadAndRun) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(kProgramFolderSddl, SDDL_REVISION_1,
                                                                    &descriptor, nullptr));
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ASSERT_TRUE(GetSecurityDescriptorControl(descriptor, &control, &revision));
  EXPECT_TRUE(control & SE_DACL_PROTECTED) << "nothing inherited from the drive";
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted));
  ASSERT_TRUE(present && dacl);
  ASSERT_EQ(dacl->AceCount, 3);

  struct Expected { WELL_KNOWN_SID_TYPE who; ACCESS_MASK mask; };
  const Expected expected[] = {{WinLocalSystemSid, FILE_ALL_ACCESS},
                               {WinBuiltinAdministratorsSid, FILE_ALL_ACCESS},
                               {WinBuiltinUsersSid, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE}};
  for (int i = 0; i < 3; ++i) {
    ACCESS_ALLOWED_ACE* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
    EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_EQ(ace->Header.AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE),
              OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
    EXPECT_EQ(ace->Mask, expected[i].mask) << i;
    EXPECT_TRUE(IsWellKnownSid(reinterpret_cast<PSID>(&ace->SidStart), expected[i].who)) << i;
    // Users may neither write nor delete nor change permissions.
    if (expected[i].who == WinBuiltinUsersSid) {
      EXPECT_EQ(ace->Mask & (FILE_WRITE_DATA | FILE_APPEND_DATA | DELETE | WRITE_DAC | WRITE_OWNER), 0u);
    }
  }
  LocalFree(descriptor);
}

TEST(FolderSecurity, TheCallSucceedsOnAFolderAndSaysWhyOnAMissingOne) {
  const Text folder = GetTempDir() + "lumora-protected";
  CreateDirectoryA(folder.c_str(), nullptr);
  Result applied = ProtectAsProgramFolder(folder);
  EXPECT_TRUE(applied.ok()) << applied.message().str();
  RemoveDirectoryA(folder.c_str());
  Result missing = ProtectAsProgramFolder(GetTempDir() + "lumora-no-such-folder");
  EXPECT_FALSE(missing.ok());
  EXPECT_NE(missing.code(), 0u);
}

}  // namespace
}  // namespace lumora
