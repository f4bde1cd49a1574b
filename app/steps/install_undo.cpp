/*
 * Holds the one record of the current run in memory, with a flag telling whether it contains
 * changes still to be completed or taken back. The Note methods add to that record and save it
 * through Save, and a caller goes on only when the note succeeded. Undo and CompleteInstallation
 * pass the record on and then reset it, though Undo keeps whatever could not be taken back.
 * InstallUndo has no state of its own, so every instance works on the same run.
 */
#include "app/steps/install_undo.h"

#include <windows.h>

#include "app/log/log.h"
#include "runtime/files/ensure_directory.h"
#include "runtime/files/paths.h"
#include "runtime/values/wide_text.h"

namespace lumora {

namespace {
bool pending = false;
bool interruptedFinished = false;

Result Save() {
  // Set before saving, so that after a failed save Undo still runs instead of returning early.
  pending = true;
  return SaveRunRecord(CurrentRun());
}
}  // namespace

RunRecord& CurrentRun() {
  static RunRecord record;
  return record;
}

bool RunPending() { return pending; }

void NoteRunPending() { pending = true; }

Result InstallUndo::NoteTargetFolders(const Text& dir, const std::vector<Text>& folders) {
  RunRecord& run = CurrentRun();
  run.target = dir;
  run.targetFolders.insert(run.targetFolders.end(), folders.begin(), folders.end());
  return Save();
}

Result InstallUndo::NoteEntriesBefore(const Text& dir, const std::vector<Text>& entries) {
  RunRecord& run = CurrentRun();
  run.target = dir;
  // Emptied first: a second call replaces both lists, whereas NoteTargetFolders appends to its
  // list.
  run.newFiles.clear();
  run.newFolders.clear();
  for (const Text& entry : entries)
    if (!IsFolderEntry(entry) && !PathExists(JoinPath(dir, entry))) run.newFiles.push_back(entry);
  for (const Text& folder : FoldersOfEntries(entries))
    if (!PathExists(JoinPath(dir, folder))) run.newFolders.push_back(folder);
  return Save();
}

Result InstallUndo::NoteLink(const Text& path) {
  RunRecord& run = CurrentRun();
  const bool existed = PathExists(path);
  // A link that was there before and cannot be kept aside (no old version of ours: it is
  // someone's own) is replaced as before, and not taken away by an undo.
  if (existed && run.aside.empty()) return Result::Ok();
  // Taken before the push, so the kept copy's number is the link's position in run.links: with two
  // links recorded, the third gets 2.
  const size_t index = run.links.size();
  run.links.push_back(path);
  if (existed) {
    const Text kept = LinkKeptAside(run.aside, index);
    Text folder = WithTrailingBackslash(ParentFolder(kept));
    Result made = EnsureDirectory(folder);
    // FALSE lets the copy overwrite one already kept under that name.
    if (made && !CopyFileW(ToWide(path).c_str(), ToWide(kept).c_str(), FALSE))
      made = Result::FromLastError("无法保留原有的快捷方式 " + path);
    if (!made) {
      // Nothing is saved yet, so dropping the entry leaves no trace of a link whose old copy was
      // not kept.
      run.links.pop_back();
      return made;
    }
  }
  return Save();
}

Result InstallUndo::NoteCreatedLinkFolders(const std::vector<Text>& folders) {
  RunRecord& run = CurrentRun();
  run.linkFolders.insert(run.linkFolders.end(), folders.begin(), folders.end());
  // An empty list changes nothing, so it neither saves nor makes the run pending.
  return folders.empty() ? Result::Ok() : Save();
}

Result InstallUndo::NoteRegistrationBegun() {
  CurrentRun().registrationBegun = true;
  return Save();
}

std::vector<LeftItem> InstallUndo::Undo(CheckedFolder& folder) const {
  if (!pending) return {};
  std::vector<LeftItem> left = TakeBackRun(CurrentRun(), &folder);
  if (left.empty()) {
    pending = false;
    CurrentRun() = RunRecord();
  } else {
    // The journal now holds only what is left: another take-back in this run starts from
    // it, not from what is done already.
    RunRecord rest;
    // If loading fails, the full record stays and the run remains pending.
    if (LoadRunRecord(rest)) CurrentRun() = rest;
  }
  return left;
}

std::vector<LeftItem> CompleteInstallation() {
  if (!pending) return {};
  std::vector<LeftItem> left = CompleteRun(CurrentRun());
  pending = false;  // complete: a next start finishes what is left
  CurrentRun() = RunRecord();
  return left;
}

void LogNotTakenBack(const std::vector<LeftItem>& left) {
  for (const LeftItem& item : left) {
    LogDetail("未能撤销：" + item.path);
    LogCause(item.cause);
  }
}

void FinishInterruptedRunAtStart() {
  std::vector<LeftItem> left;
  interruptedFinished = FinishInterruptedRun(left);
  if (!interruptedFinished) return;
  LogDetail("发现上次未完成的安装，已撤销");
  LogNotTakenBack(left);
}

bool InterruptedRunFinished() { return interruptedFinished; }

std::vector<LeftItem> TakeBackUnfinishedRun() {
  // Never opened here, unlike the folder InstallFiles passes.
  CheckedFolder none;
  return InstallUndo().Undo(none);
}

}  // namespace lumora
