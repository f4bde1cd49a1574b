// The protection a folder the installer creates gets. Wine keeps no file permissions
// (setting them succeeds, reading them back gives a made-up default), so what is checked
// is the descriptor we build and the call's result.
#include <gtest/gtest.h>
#include <windows.h>
#include <sddl.h>

#include <string>

#include "runtime/files/folder_security.h"
#include "runtime/files/paths.h"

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

TEST(FolderSecurity, OwnedByAdministratorsAndReadyForCreation) {
  ProgramSecurity security;
  EXPECT_EQ(security.attributes(), nullptr) << "before it is built";
  ASSERT_TRUE(security.Build().ok());
  SECURITY_ATTRIBUTES* attributes = security.attributes();
  ASSERT_NE(attributes, nullptr);
  EXPECT_EQ(attributes->nLength, sizeof(SECURITY_ATTRIBUTES));
  EXPECT_FALSE(attributes->bInheritHandle);
  PSID owner = nullptr;
  BOOL defaulted = TRUE;
  ASSERT_TRUE(GetSecurityDescriptorOwner(attributes->lpSecurityDescriptor, &owner, &defaulted));
  ASSERT_NE(owner, nullptr);
  EXPECT_TRUE(IsWellKnownSid(owner, WinBuiltinAdministratorsSid)) << "not the account that ran it";
  // The system's own drive keeps permissions, so a failed protection there stops.
  EXPECT_TRUE(VolumeKeepsPermissions("C:\\Program Files\\VantorLumora"));
}

}  // namespace
}  // namespace lumora
