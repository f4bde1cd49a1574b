// Removing exactly the entries an installation put into its folder: its files, then its
// folders only when they are empty. Anything else in there (a person's own files, a
// setting they added, a plug-in of theirs) stays, and so does every folder holding it.
#pragma once
#include <vector>

#include "runtime/files/checked_folder.h"
#include "runtime/values/result.h"
#include "runtime/values/text.h"

namespace lumora {

// Something that stayed, and why.
struct LeftItem {
  Text path;
  Result cause;
};

// What a removal could not do, collected for the log or the closing message.
class RemovalReport {
 public:
  void CouldNotRemove(const Text& item, const Result& cause) { left_.push_back({item, cause}); }
  void RemovesAtRestart(const Text& path) { at_restart_.push_back(path); }
  void KeptFolder(const Text& folder) { kept_folders_.push_back(folder); }
  void RefusedEntry(const Text& entry) { refused_.push_back(entry); }

  // Removed now or at the next restart; folders holding other things are no failure.
  bool complete() const { return left_.empty() && refused_.empty(); }
  bool IsRemovedAtRestart(const Text& path) const;
  const std::vector<LeftItem>& left() const { return left_; }
  // The paths of left() alone, for a list a person reads.
  std::vector<Text> LeftPaths() const;
  const std::vector<Text>& at_restart() const { return at_restart_; }
  const std::vector<Text>& kept_folders() const { return kept_folders_; }
  const std::vector<Text>& refused() const { return refused_; }

 private:
  std::vector<LeftItem> left_;
  std::vector<Text> at_restart_;
  std::vector<Text> kept_folders_;
  std::vector<Text> refused_;
};

// What to do with a file Windows holds open (a running program's own file above all).
enum class LockedFile {
  kLeave,            // report it as left: the installer, which writes the same names next
  kRemoveAtRestart,  // rename it aside and let Windows delete it at the next restart
};

// Whether an entry names a folder ("plugins/"): its last character is a separator.
bool IsFolderEntry(const Text& entry);

// Whether every entry is a relative path strictly inside a folder ("Lumora.exe",
// "plugins/", "plugins/a.dll"); a list with one that is not is no list to act on.
bool AreEntriesInside(const std::vector<Text>& entries);

// Removes the entries below `folder`: files first (read-only ones too), then the folder
// entries and every folder above an entry inside `folder`, deepest first, each only when
// empty. A path that passes through a junction or symbolic link below `folder` is not
// followed. Checks every entry before removing anything: with one that leaves `folder`
// nothing is removed and the entries are reported as refused. `folder` itself is removed
// (when empty) only if `removeFolder`; a drive root never.
void RemoveEntries(const Text& folder, const std::vector<Text>& entries, LockedFile locked,
                   bool removeFolder, RemovalReport& report);

// Every folder the entries name or lie in ("plugins/", and "a" and "a/b" for
// "a/b/c.dll"), without a final separator, each once, deepest first.
std::vector<Text> FoldersOfEntries(const std::vector<Text>& entries);

// One file: missing is fine; a folder standing where the file was is not ours and stays.
void RemoveInstalledFile(const Text& path, LockedFile locked, RemovalReport& report);

// A folder only when empty, or holding nothing but what is already due for deletion at
// restart (then it is scheduled after them). Drive roots are never touched.
void RemoveFolderIfEmpty(const Text& folder, RemovalReport& report);
// The checked folder itself, through its handle, and lets go of it: kept when it holds
// anything.
void RemoveFolderIfEmpty(CheckedFolder& folder, RemovalReport& report);

}  // namespace lumora
