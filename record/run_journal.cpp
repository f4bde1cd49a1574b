#include "record/run_journal.h"

#include <windows.h>

#include "record/installation_record.h"
#include "runtime/files/ensure_directory.h"
#include "runtime/files/paths.h"
#include "runtime/system/persons_rights.h"
#include "runtime/system/registry.h"
#include "runtime/values/text_ops.h"
#include "runtime/values/wide_text.h"
#include "runtime/values/win_handles.h"

namespace lumora {
namespace {

constexpr char kJournalKey[] = "SOFTWARE\\VantorLumora\\InterruptedRun";
constexpr char kOldRegistrationKey[] = "SOFTWARE\\VantorLumora\\InterruptedRun\\OldRegistration";
constexpr char kAsideName[] = "~VantorLumora.previous";

Text JournalValue(const char* name) { return Text(kJournalKey) + "\\" + name; }

// The folder the aside folder lies in is the old installation's own: what is kept aside
// is held for the whole run, so that no link can take its place meanwhile.
CheckedFolder& HeldAside() {
  static CheckedFolder aside;
  return aside;
}

Result StoreList(const char* name, const std::vector<Text>& list) {
  return StoreRegistryValue(kRegistryRootLocalMachine, JournalValue(name), list);
}

std::vector<Text> ReadList(const char* name) {
  std::vector<Text> list;
  (void)ReadRegistryTextList(kRegistryRootLocalMachine, JournalValue(name), list);  // absent: empty
  return list;
}

bool ReadFlag(const char* name) {
  DWORD value = 0;
  return ReadRegistryDword(kRegistryRootLocalMachine, JournalValue(name), value) && value != 0;
}

Text ReadText(const char* name) { return ReadRegistryText(kRegistryRootLocalMachine, JournalValue(name)); }

Text Joined(const Text& folder, const Text& entry) { return JoinPath(folder, entry); }

// Renames `from` to `to` on the same drive, making `to`'s folders first.
Result MoveEntry(const Text& from, const Text& to, SECURITY_ATTRIBUTES* security) {
  Text parent = WithTrailingBackslash(ParentFolder(to));
  const Result made = EnsureDirectory(parent, nullptr, security);
  if (!made) return made;
  if (MoveFileExW(ToWide(from).c_str(), ToWide(to).c_str(), 0)) return Result::Ok();
  return Result::FromLastError("无法移动 " + from);
}

// The old installation's files, back from aside where they still are; never through a
// link below the old folder, which a process of the person could have put there meanwhile
// to steer them elsewhere. Notes where each one went back in `back`; false when one of
// them stays aside (reported).
bool MoveBack(const RunRecord& record, RemovalReport& report, std::vector<Text>& back) {
  if (record.aside.empty()) return true;
  bool all_back = true;
  for (const Text& entry : record.moved) {
    const Text kept = Joined(record.aside, entry);
    if (!PathExists(kept)) continue;
    const Text place = Joined(record.oldDir, entry);
    Result moved = Result::Fail("路径经过符号链接或连接点，未移回");
    if (!MeetsLinkBelow(record.oldDir, entry, false)) moved = MoveEntry(kept, place, nullptr);
    if (moved) {
      back.push_back(place);
    } else {
      report.CouldNotRemove(kept, moved);
      all_back = false;
    }
  }
  return all_back;
}

// Some old files stay aside: the journal keeps them and the run's new files still there,
// nothing more, for a later start to finish. Taken back whole again, the run would delete
// as its own the old files that now stand where its new ones stood.
void KeepRestForLaterStart(const RunRecord& record, const std::vector<Text>& back, RemovalReport& report) {
  HeldAside().Close();
  RunRecord rest = record;
  rest.newFiles.clear();
  for (const Text& file : record.newFiles) {
    const Text place = Joined(record.target, file);
    bool old_there = false;
    for (const Text& old : back) old_there = old_there || IsSamePath(old, place);
    // Still there, or left alone as behind a link: a later start looks again.
    if (!old_there && (PathExists(place) || MeetsLinkBelow(record.target, file, false)))
      rest.newFiles.push_back(file);
  }
  rest.moved.clear();
  for (const Text& entry : record.moved)
    if (PathExists(Joined(record.aside, entry))) rest.moved.push_back(entry);
  const Result saved = SaveRunRecord(rest);
  if (!saved) report.CouldNotRemove(Text("HKEY_LOCAL_MACHINE\\") + kJournalKey, saved);
}

// What is still aside (files, then its folders), and the aside folder when empty.
void DropAside(const RunRecord& record, RemovalReport& report) {
  if (record.aside.empty() || !IsDirectory(record.aside)) return;
  std::vector<Text> entries = record.moved;
  for (size_t i = 0; i < record.links.size(); ++i)
    entries.push_back(LinkKeptAsideEntry(i));
  HeldAside().Close();
  RemoveEntries(record.aside, entries, LockedFile::kLeave, true, report);
}

// The run's links: the ones kept aside back in their place, the others deleted; with the
// person's rights, as they were made.
void TakeBackLinks(const RunRecord& record, RemovalReport& report) {
  const PersonsRights rights;
  const ActingAsPerson person(rights);
  for (size_t i = 0; i < record.links.size(); ++i) {
    const Text& link = record.links[i];
    const Result may = person.MayWriteIn(ParentFolder(link));
    if (!may) {
      report.CouldNotRemove(link, may);
      continue;
    }
    const Text kept = record.aside.empty() ? Text() : LinkKeptAside(record.aside, i);
    if (!kept.empty() && PathExists(kept)) {
      if (!CopyFileW(ToWide(kept).c_str(), ToWide(link).c_str(), FALSE))
        report.CouldNotRemove(link, Result::FromLastError("无法恢复快捷方式 " + link));
    } else {
      RemoveInstalledFile(link, LockedFile::kLeave, report);
    }
  }
  for (auto it = record.linkFolders.rbegin(); it != record.linkFolders.rend(); ++it) {
    const Result may = person.MayWriteIn(*it);
    if (may)
      RemoveFolderIfEmpty(*it, report);
    else
      report.CouldNotRemove(*it, may);
  }
}

// The run's own files and folders below the target, never through a link below it.
void TakeBackTarget(const RunRecord& record, CheckedFolder* heldTarget, RemovalReport& report) {
  if (record.target.empty()) return;
  CheckedFolder own;
  CheckedFolder* folder = heldTarget;
  if (!folder || !folder->held() || !IsSamePath(folder->path(), record.target)) {
    folder = &own;
    if (IsDirectory(record.target)) {
      const Result checked = own.Open(record.target);
      if (!checked && (!record.newFiles.empty() || !record.newFolders.empty())) {
        report.CouldNotRemove(record.target, checked);
        return;
      }
    }
  }
  if (folder->held()) {
    for (const Text& file : record.newFiles) {
      if (MeetsLinkBelow(record.target, file, false))
        report.CouldNotRemove(Joined(record.target, file), Result::Fail("路径经过符号链接或连接点，未删除"));
      else
        RemoveInstalledFile(Joined(record.target, file), LockedFile::kLeave, report);
    }
    for (const Text& below : record.newFolders)
      if (!MeetsLinkBelow(record.target, below, true)) RemoveFolderIfEmpty(Joined(record.target, below), report);
  }
  for (auto it = record.targetFolders.rbegin(); it != record.targetFolders.rend(); ++it) {
    if (folder->held() && IsSamePath(*it, folder->path())) {
      RemoveFolderIfEmpty(*folder, report);
      continue;
    }
    const Result linkFree = RefuseLinksOnTheWay(*it);
    if (linkFree)
      RemoveFolderIfEmpty(*it, report);
    else
      report.CouldNotRemove(*it, linkFree);
  }
}

}  // namespace

Result SaveRunRecord(const RunRecord& record) {
  const std::pair<const char*, const std::vector<Text>*> lists[] = {
      {"TargetFolders", &record.targetFolders}, {"NewFiles", &record.newFiles},
      {"NewFolders", &record.newFolders},       {"LinkFolders", &record.linkFolders},
      {"Links", &record.links},                 {"Moved", &record.moved}};
  for (const auto& list : lists) {
    const Result stored = StoreList(list.first, *list.second);
    if (!stored) return stored;
  }
  const std::pair<const char*, const Text*> texts[] = {
      {"Target", &record.target}, {"OldDir", &record.oldDir}, {"Aside", &record.aside}};
  for (const auto& text : texts) {
    const Result stored = StoreRegistryValue(kRegistryRootLocalMachine, JournalValue(text.first), *text.second);
    if (!stored) return stored;
  }
  const std::pair<const char*, bool> flags[] = {{"RegistrationBegun", record.registrationBegun},
                                                {"OldRegistration", record.oldRegistration},
                                                {"OldFolderGoes", record.oldFolderGoes},
                                                {"Complete", record.complete}};
  for (const auto& flag : flags) {
    const Result stored =
        StoreRegistryValue(kRegistryRootLocalMachine, JournalValue(flag.first), static_cast<int32_t>(flag.second));
    if (!stored) return stored;
  }
  // On disk before the change it describes is made.
  HKEY key = nullptr;
  LSTATUS status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, ToWide(Text(kJournalKey)).c_str(), 0, KEY_READ, &key);
  if (status == ERROR_SUCCESS) {
    RegKey held(key);
    status = RegFlushKey(held.get());
  }
  if (status != ERROR_SUCCESS) return Result::FromError(static_cast<DWORD>(status), "无法保存安装记录");
  return Result::Ok();
}

bool LoadRunRecord(RunRecord& record) {
  record = RunRecord();
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ToWide(Text(kJournalKey)).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegKey held(key);
  record.target = ReadText("Target");
  record.oldDir = ReadText("OldDir");
  record.aside = ReadText("Aside");
  record.targetFolders = ReadList("TargetFolders");
  record.newFiles = ReadList("NewFiles");
  record.newFolders = ReadList("NewFolders");
  record.linkFolders = ReadList("LinkFolders");
  record.links = ReadList("Links");
  record.moved = ReadList("Moved");
  record.registrationBegun = ReadFlag("RegistrationBegun");
  record.oldRegistration = ReadFlag("OldRegistration");
  record.oldFolderGoes = ReadFlag("OldFolderGoes");
  record.complete = ReadFlag("Complete");
  return true;
}

Result ForgetRunRecord() {
  const LSTATUS status = RegDeleteTreeW(HKEY_LOCAL_MACHINE, ToWide(Text(kJournalKey)).c_str());
  if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) {
    HeldAside().Close();
    return Result::Ok();
  }
  return Result::FromError(static_cast<DWORD>(status), "无法删除安装记录");
}

Text AsideFolderOf(const Text& oldDir) { return JoinPath(oldDir, kAsideName); }

Text LinkKeptAsideEntry(size_t index) { return "links/" + ToText(static_cast<int64_t>(index)) + ".lnk"; }

Text LinkKeptAside(const Text& aside, size_t index) { return JoinPath(aside, LinkKeptAsideEntry(index)); }

Result KeepOldRegistration(RunRecord& record) {
  HKEY raw = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ToWide(Text(kUninstallKey)).c_str(), 0, KEY_READ, &raw) != ERROR_SUCCESS) {
    record.oldRegistration = false;
    return SaveRunRecord(record);
  }
  RegKey old(raw);
  (void)RegDeleteTreeW(HKEY_LOCAL_MACHINE, ToWide(Text(kOldRegistrationKey)).c_str());  // a stale copy
  HKEY copyRaw = nullptr;
  LSTATUS status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, ToWide(Text(kOldRegistrationKey)).c_str(), 0, nullptr, 0,
                                   KEY_ALL_ACCESS, nullptr, &copyRaw, nullptr);
  if (status != ERROR_SUCCESS) return Result::FromError(static_cast<DWORD>(status), "无法保存旧版本的注册信息");
  RegKey copy(copyRaw);
  status = RegCopyTreeW(old.get(), nullptr, copy.get());
  if (status != ERROR_SUCCESS) return Result::FromError(static_cast<DWORD>(status), "无法保存旧版本的注册信息");
  record.oldRegistration = true;
  return SaveRunRecord(record);
}

Result RestoreOldRegistration() {
  HKEY copyRaw = nullptr;
  LSTATUS status =
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, ToWide(Text(kOldRegistrationKey)).c_str(), 0, KEY_READ, &copyRaw);
  if (status != ERROR_SUCCESS) return Result::FromError(static_cast<DWORD>(status), "找不到旧版本的注册信息");
  RegKey copy(copyRaw);
  (void)RegDeleteTreeW(HKEY_LOCAL_MACHINE, ToWide(Text(kUninstallKey)).c_str());  // the new run's, if any
  HKEY keyRaw = nullptr;
  status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, ToWide(Text(kUninstallKey)).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                           nullptr, &keyRaw, nullptr);
  if (status == ERROR_SUCCESS) {
    RegKey key(keyRaw);
    status = RegCopyTreeW(copy.get(), nullptr, key.get());
  }
  if (status != ERROR_SUCCESS) return Result::FromError(static_cast<DWORD>(status), "无法恢复旧版本的注册信息");
  return Result::Ok();
}

Result MoveOldVersionAside(const CheckedFolder& oldDir, const std::vector<Text>& entries,
                           SECURITY_ATTRIBUTES* security, RunRecord& record) {
  record.oldDir = oldDir.path();
  record.aside = AsideFolderOf(oldDir.path());
  record.moved.clear();
  for (const Text& entry : entries)
    if (!IsFolderEntry(entry) && !MeetsLinkBelow(oldDir.path(), entry, false) &&
        PathExists(Joined(oldDir.path(), entry)))
      record.moved.push_back(entry);
  Text aside = WithTrailingBackslash(record.aside);
  Result made = EnsureDirectory(aside, nullptr, security);
  if (made) made = HeldAside().Open(record.aside);
  if (made) made = SaveRunRecord(record);
  if (!made) return made;
  for (size_t i = 0; i < record.moved.size(); ++i) {
    const Text& entry = record.moved[i];
    const Result moved = MoveEntry(Joined(oldDir.path(), entry), Joined(record.aside, entry), security);
    if (moved) continue;
    // What cannot go back here stays aside: the caller takes the run back, which tries
    // again and names it.
    RemovalReport ignored;
    std::vector<Text> back;
    (void)MoveBack(record, ignored, back);
    return moved;
  }
  return Result::Ok();
}

std::vector<LeftItem> TakeBackRun(const RunRecord& record, CheckedFolder* heldTarget) {
  RemovalReport report;
  if (record.complete) {
    DropAside(record, report);
    // Installed elsewhere: the old folder's own folders go when empty, and the folder
    // itself when the old installation made it.
    if (!record.oldDir.empty() && !IsSamePath(record.oldDir, record.target) && IsDirectory(record.oldDir))
      RemoveEntries(record.oldDir, record.moved, LockedFile::kLeave, record.oldFolderGoes, report);
  } else {
    TakeBackLinks(record, report);
    if (record.registrationBegun) {
      const Result deleted = DeleteRegistryKey(kRegistryRootLocalMachine, kUninstallKey);
      if (!deleted) report.CouldNotRemove(Text("HKEY_LOCAL_MACHINE\\") + kUninstallKey, deleted);
    }
    if (record.oldRegistration) {
      const Result restored = RestoreOldRegistration();
      if (!restored) report.CouldNotRemove(Text("HKEY_LOCAL_MACHINE\\") + kUninstallKey, restored);
    }
    TakeBackTarget(record, heldTarget, report);
    // An old file that cannot come back stays aside, and the journal with it, for a later
    // start to try again: deleting it would lose the old version.
    std::vector<Text> back;
    if (MoveBack(record, report, back))
      DropAside(record, report);
    else
      KeepRestForLaterStart(record, back, report);
  }
  std::vector<LeftItem> left = report.left();
  if (left.empty()) {
    const Result forgotten = ForgetRunRecord();
    if (!forgotten) left.push_back({Text("HKEY_LOCAL_MACHINE\\") + kJournalKey, forgotten});
  }
  return left;
}

std::vector<LeftItem> CompleteRun(RunRecord& record) {
  record.complete = true;
  const Result saved = SaveRunRecord(record);
  if (!saved) return {{Text("HKEY_LOCAL_MACHINE\\") + kJournalKey, saved}};
  return TakeBackRun(record, nullptr);
}

bool FinishInterruptedRun(std::vector<LeftItem>& left) {
  RunRecord record;
  if (!LoadRunRecord(record)) return false;
  if (!record.aside.empty() && IsDirectory(record.aside)) (void)HeldAside().Open(record.aside);
  left = TakeBackRun(record, nullptr);
  return true;
}

}  // namespace lumora
