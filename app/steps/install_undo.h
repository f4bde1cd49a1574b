// Taking back what a failed installation wrote, so that no unregistered half-installation
// is left behind: the files and folders this run created, the registration it began.
// What was there before the run stays.
#pragma once
#include <vector>

#include "runtime/checked_folder.h"
#include "runtime/entry_removal.h"
#include "runtime/text.h"

namespace lumora {

class InstallUndo {
 public:
  // Folders EnsureDirectory created for the installation folder (shortest first).
  void NoteCreatedFolders(const std::vector<Text>& folders);
  // Before extraction: which of `entries` below `dir` do not exist yet.
  void NoteEntriesBefore(const Text& dir, const std::vector<Text>& entries);
  // A file this run created outside the installation folder (a link).
  void NoteCreatedFile(const Text& path) { created_files_.push_back(path); }
  // Registration began: the uninstall key is taken back too.
  void NoteRegistrationBegun() { registration_begun_ = true; }

  // Removes the noted new files, then the new folders when empty, then the key. Files go
  // only through `folder`, the checked installation folder (none when it is not held),
  // never through a link below it; the installation folder itself through its handle.
  // A file standing open stays (is reported): nothing is left for a restart to delete.
  // Returns what could not be removed.
  std::vector<LeftItem> Undo(CheckedFolder& folder) const;

 private:
  Text dir_;
  std::vector<Text> new_files_;
  std::vector<Text> new_folders_;  // relative to dir_, deepest first
  std::vector<Text> created_folders_;
  std::vector<Text> created_files_;
  bool registration_begun_ = false;
};

}  // namespace lumora
