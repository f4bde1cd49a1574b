// The person's own folders (their desktop, their start menu) are written with the person's
// own rights, not with the elevated ones: a link the person planted on the way can then
// only lead where they could write anyway. Where the person's own token cannot be had (no
// desktop shell of theirs, a service), an elevated write into such a folder is refused
// exactly when it would raise someone's rights: when it goes through a junction or symbolic
// link into a folder the person could not add a file to.
#pragma once
#include <windows.h>

#include <string>

#include "runtime/values/result.h"
#include "runtime/values/text.h"
#include "runtime/values/win_handles.h"

namespace lumora {

// What the fallback check asks of the system; tests present junctions and permissions
// through it (Wine makes no junctions and keeps no folder permissions).
struct PersonFolderQueries {
  DWORD (*attributes)(const std::wstring& path);  // by name, as GetFileAttributesW
  DWORD (*reparseTag)(const std::wstring& path);  // by name; 0 when none
  // Could the person (the unelevated token) create a file in the folder `path` finally
  // leads to? (AccessCheck for FILE_ADD_FILE.)
  bool (*personMayAddFile)(const std::wstring& path);
};
const PersonFolderQueries& SystemPersonFolderQueries();

// Ok when an elevated write into the existing `folder` cannot raise the person's rights:
// no junction or symbolic link on the way, or the folder it leads to is one the person
// may add files to themselves. Otherwise refused, naming the folder and why.
Result RefuseRaisedWrite(const Text& folder, const PersonFolderQueries& queries = SystemPersonFolderQueries());

class PersonsRights {
 public:
  // Finds the person's own token: the run's own when it is not elevated; else the token
  // of the desktop shell of the same user when that shell is not elevated.
  PersonsRights();
  PersonsRights(const PersonsRights&) = delete;
  PersonsRights& operator=(const PersonsRights&) = delete;

  // The writes of an ActingAsPerson scope can carry the person's own rights.
  bool available() const { return already_ || token_.valid(); }

 private:
  friend class ActingAsPerson;
  bool already_ = false;  // the run is not elevated: its own rights are the person's
  KernelHandle token_;    // the person's shell's, for impersonation
};

// While it lives, the calling thread acts with the person's rights where they can be had.
// Each thread that writes into the person's folders makes its own.
class ActingAsPerson {
 public:
  explicit ActingAsPerson(const PersonsRights& rights);
  ~ActingAsPerson();
  ActingAsPerson(const ActingAsPerson&) = delete;
  ActingAsPerson& operator=(const ActingAsPerson&) = delete;

  // Ok when this thread's writes carry the person's rights; else RefuseRaisedWrite's
  // answer for `folder`.
  Result MayWriteIn(const Text& folder) const;

 private:
  bool as_person_ = false;
  bool impersonating_ = false;
};

}  // namespace lumora
