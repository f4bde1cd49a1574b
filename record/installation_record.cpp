/*
 * Reads back from the registry what an installation recorded and decides which entries may be
 * removed from a folder. The registered AppPath comes first: the created mark and the entry list
 * count only for a folder that IsSameFolder matches with it. Nothing is cached between calls, and
 * nothing here writes to the registry or deletes files.
 */
#include "record/installation_record.h"

#include "record/suite_contract.h"
#include "runtime/files/entry_removal.h"
#include "runtime/files/folder_identity.h"
#include "runtime/files/paths.h"
#include "runtime/system/registry.h"

namespace lumora {

const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VantorLumora";
const char kValueAppPath[] = "AppPath";
const char kValueInstalledEntries[] = "InstalledEntries";
const char kValueCreatedFolder[] = "CreatedFolder";
const char kValueInstalledLinks[] = "InstalledLinks";

Text UninstallValuePath(const char* name) { return Text(kUninstallKey) + "\\" + name; }

Result ReadRegisteredAppPath(Text& path) {
  path = Text();
  // A missing value becomes success with an empty path, so a caller can tell "not registered" from
  // a failed read.
  const Result read = ReadRegistryTextValue(kRegistryRootLocalMachine, UninstallValuePath(kValueAppPath), path);
  if (IsMissingValue(read)) return Result::Ok();
  return read;
}

Text RegisteredAppPath() {
  Text path;
  return ReadRegisteredAppPath(path) ? path : Text();
}

namespace {

// The record's CreatedFolder value is 1: the registered folder was made by the installer.
bool CreatedFolderValue() {
  // A failed read or any number but 1 gives false, so in doubt the folder counts as not ours.
  DWORD created = 0;
  return ReadRegistryDword(kRegistryRootLocalMachine, UninstallValuePath(kValueCreatedFolder), created) &&
         created == 1;
}

}  // namespace

bool HoldsOurInstallation(const Text& folder) {
  return IsFile(JoinPath(folder, kUninstallProgram)) || IsFile(JoinPath(folder, kSuiteProgram));
}

bool RecordedAsCreated(const Text& folder) {
  const Text registered = RegisteredAppPath();
  return !registered.empty() && IsSameFolder(registered, folder) && CreatedFolderValue();
}

InstalledEntries ReadInstalledEntries(const Text& folder, const std::vector<Text>& builtIn) {
  InstalledEntries result;
  result.entries = builtIn;
  const Text registered = RegisteredAppPath();
  // The record describes the registered folder; an installation elsewhere has none here.
  if (registered.empty() || !IsSameFolder(registered, folder)) return result;
  std::vector<Text> recorded;
  const Result read = ReadRegistryTextList(kRegistryRootLocalMachine, UninstallValuePath(kValueInstalledEntries),
                                           recorded);
  // Tested before the general failure below, which would otherwise report a missing list as
  // kUnreadableRecord.
  if (IsMissingValue(read) || (read && recorded.empty())) return result;
  if (!read) {
    result.source = EntrySource::kUnreadableRecord;
    return result;
  }
  // One entry outside rejects the whole list; the entries stay builtIn, with no mixing of the two.
  if (!AreEntriesInside(recorded)) {
    result.source = EntrySource::kDamagedRecord;
    return result;
  }
  result.entries = recorded;
  result.source = EntrySource::kRecord;
  // A folder that was there before the installation (a person's "D:\Games") stays.
  result.removeFolder = CreatedFolderValue();
  return result;
}

}  // namespace lumora
