// One run at a time on the machine: a named mutex taken by the first and held until it
// ends. Elevated runs only may create the name, so that a program a person runs without
// elevation cannot take it first and keep every installation out, or pass itself off as
// a running one.
#pragma once
#include <windows.h>

#include <string>

#include "runtime/values/result.h"
#include "runtime/values/win_handles.h"

namespace lumora {

// The descriptor the mutex is created with: owned by the Administrators group, which
// with the system has full access; nobody else may open it.
extern const wchar_t kRunLockSddl[];

class SingleRunLock {
 public:
  enum class State {
    kNone,       // not asked yet, or the mutex could not be made
    kTaken,      // this run holds it
    kHeldElsewhere,  // another elevated run holds it
    kSquatted,   // the name is someone else's (another owner, or no access for us):
                 // it proves no other run, so this run goes on without the lock
  };

  SingleRunLock() = default;
  SingleRunLock(const SingleRunLock&) = delete;
  SingleRunLock& operator=(const SingleRunLock&) = delete;
  ~SingleRunLock();

  // Takes the mutex `name` (letters, digits and dots) for the calling thread, without
  // waiting. Fails, with the cause, only when the system makes no mutex at all.
  Result Take(const std::wstring& name);
  State state() const { return state_; }

 private:
  Result OpenInPrivateNamespace(const std::wstring& name, SECURITY_ATTRIBUTES* security);
  Result OpenGlobal(const std::wstring& name, SECURITY_ATTRIBUTES* security);

  HANDLE namespace_ = nullptr;
  HANDLE boundary_ = nullptr;
  KernelHandle mutex_;
  State state_ = State::kNone;
};

// Whether a kernel object's owner is the Administrators group or the system: what an
// elevated run made with kRunLockSddl, and what no unelevated program can make.
bool OwnedByAdministrators(HANDLE object);

}  // namespace lumora
