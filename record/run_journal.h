// Old or new, never neither. A run that changes an installation first moves the old
// installation's files aside (renamed on the same drive into a folder of its own) and keeps
// its registration and links aside, and deletes them only once the new installation
// stands. Before each change it records what taking it back would need in a journal kept
// under the machine-wide key (only administrators can write there), flushed to disk. A run
// that fails or is left takes itself back from it; one that was killed, or lost its power,
// is taken back by the next start of the installer or the uninstaller, before anything
// else. Both programs build this same file.
#pragma once
#include <vector>

#include "runtime/files/checked_folder.h"
#include "runtime/files/entry_removal.h"
#include "runtime/values/result.h"
#include "runtime/values/text.h"

namespace lumora {

// What a run did, as far as taking it back needs to know; each part is recorded before
// the change it describes is made.
struct RunRecord {
  Text target;                      // the installation folder of the run
  std::vector<Text> targetFolders;  // folders made for it, shortest first
  std::vector<Text> newFiles;       // below target, not there before the extraction
  std::vector<Text> newFolders;     // below target, not there before, deepest first
  std::vector<Text> linkFolders;    // folders made for the links, shortest first
  std::vector<Text> links;          // links this run writes; one there before is kept aside
  bool registrationBegun = false;   // the uninstall key is being written
  bool oldRegistration = false;     // the old uninstall key is kept in the journal
  Text oldDir;                      // the old installation's folder; "" when none was moved
  Text aside;                       // where its files were moved
  std::vector<Text> moved;          // its entries moved aside, relative to oldDir
  bool oldFolderGoes = false;       // its folder goes when empty once the new one stands
  bool complete = false;            // the new installation stands: only the aside goes
};

// The journal itself. Saving writes every value and flushes the key.
Result SaveRunRecord(const RunRecord& record);
bool LoadRunRecord(RunRecord& record);  // false when no run was interrupted
Result ForgetRunRecord();               // the journal and the old registration in it go

// The folder of our own that the old installation in `oldDir` is moved into.
Text AsideFolderOf(const Text& oldDir);
// Where the i-th of the run's links is kept aside while the run lasts, below the aside
// folder (the entry) and in full.
Text LinkKeptAsideEntry(size_t index);
Text LinkKeptAside(const Text& aside, size_t index);

// The old uninstall key, copied into the journal (nothing when there is none), and put
// back from there.
Result KeepOldRegistration(RunRecord& record);
Result RestoreOldRegistration();

// Moves the old installation's `entries` (files; folders stay) from the checked `oldDir`
// into the aside folder, protected by `security` (null: what the folder passes on). All
// or nothing: a file that cannot be moved puts the ones moved before back. The record is
// saved before the first move.
Result MoveOldVersionAside(const CheckedFolder& oldDir, const std::vector<Text>& entries,
                           SECURITY_ATTRIBUTES* security, RunRecord& record);

// Takes the run back: its new files and folders (through `heldTarget` when it is the
// target, held; else the target is checked and held here), the folders it made, its
// links (with the person's rights; the ones kept aside back in their place), its
// registration (the old one back), and the old installation's files back from aside (one
// that cannot come back, such as through a link below the old folder, stays aside with
// the journal, for a later start to try again). A record marked complete is finished
// instead: what was aside is deleted. The journal is forgotten when nothing was left.
// Returns what could not be done.
std::vector<LeftItem> TakeBackRun(const RunRecord& record, CheckedFolder* heldTarget);

// The new installation stands: marks the record complete, then deletes what was aside.
std::vector<LeftItem> CompleteRun(RunRecord& record);

// At the start of the installer or the uninstaller: an interrupted run found in the
// journal is taken back (or, when complete, finished). Returns true when there was one;
// `left` says what could not be done.
bool FinishInterruptedRun(std::vector<LeftItem>& left);

}  // namespace lumora
