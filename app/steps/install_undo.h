// Taking back what a failed or left installation did, so that the person has the old
// version or none, complete, never something half-installed: the files and folders this
// run created, its links, its registration; the old version's files, links and
// registration back from aside. Each change is recorded in the run's journal before it is
// made, so that a killed run is taken back the same way by the next start.
#pragma once
#include <vector>

#include "record/run_journal.h"
#include "runtime/files/checked_folder.h"
#include "runtime/files/entry_removal.h"
#include "runtime/values/result.h"
#include "runtime/values/text.h"

namespace lumora {

// The run's record, from the first Next (the old version moved aside) to the end.
RunRecord& CurrentRun();
// Whether the run has recorded a change not yet completed or taken back.
bool RunPending();
// The run is about to record its first change outside InstallUndo (the old version aside).
void NoteRunPending();

class InstallUndo {
 public:
  // The levels of the installation folder about to be made (shortest first).
  Result NoteTargetFolders(const Text& dir, const std::vector<Text>& folders);
  // Before extraction: which of `entries` below `dir` do not exist yet.
  Result NoteEntriesBefore(const Text& dir, const std::vector<Text>& entries);
  // A link about to be written, and the folders made for links (shortest first). A link
  // that is there already is kept aside first when the run has an aside folder.
  Result NoteLink(const Text& path);
  Result NoteCreatedLinkFolders(const std::vector<Text>& folders);
  // Registration begins: the uninstall key is taken back too (the old one restored).
  Result NoteRegistrationBegun();

  // Takes the run back (see TakeBackRun); `folder` is the checked installation folder.
  // Returns what could not be taken back.
  std::vector<LeftItem> Undo(CheckedFolder& folder) const;
};

// The new installation stands: what was kept aside goes. Returns what could not go.
std::vector<LeftItem> CompleteInstallation();

// At the end of a run that did not complete (the window closed, a silent run failed):
// whatever the run still has recorded is taken back. Returns what could not be.
std::vector<LeftItem> TakeBackUnfinishedRun();

// What could not be taken back, each with its cause, for the log file.
void LogNotTakenBack(const std::vector<LeftItem>& left);

// At the start, before anything else: a run that was killed or lost its power is taken
// back (or finished, when it was complete), as the journal says; the log file says so.
void FinishInterruptedRunAtStart();
// Whether FinishInterruptedRunAtStart found one.
bool InterruptedRunFinished();

}  // namespace lumora
