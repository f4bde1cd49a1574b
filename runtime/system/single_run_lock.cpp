#include "runtime/system/single_run_lock.h"

#include <aclapi.h>
#include <sddl.h>

#include <memory>

namespace lumora {
namespace {

// A private namespace whose boundary is the Administrators group: only a process whose
// token holds that group enabled (an elevated one) can create or open it, so no
// unelevated program can make a name in it first.
constexpr wchar_t kNamespacePrefix[] = L"VantorLumora";

bool IsWellKnown(PSID sid, WELL_KNOWN_SID_TYPE type) { return sid && IsValidSid(sid) && IsWellKnownSid(sid, type); }

}  // namespace

const wchar_t kRunLockSddl[] = L"O:BAD:P(A;;GA;;;SY)(A;;GA;;;BA)";

bool OwnedByAdministrators(HANDLE object) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                      &descriptor) != ERROR_SUCCESS)
    return false;
  const bool ours = IsWellKnown(owner, WinBuiltinAdministratorsSid) || IsWellKnown(owner, WinLocalSystemSid);
  LocalFree(descriptor);
  return ours;
}

SingleRunLock::~SingleRunLock() {
  if (state_ == State::kTaken) ReleaseMutex(mutex_.get());
  mutex_.reset();
  if (namespace_) ClosePrivateNamespace(namespace_, 0);
  if (boundary_) DeleteBoundaryDescriptor(boundary_);
}

Result SingleRunLock::OpenInPrivateNamespace(const std::wstring& name, SECURITY_ATTRIBUTES* security) {
  // Wine 8 has no private namespaces (CreateBoundaryDescriptorW gives null): there the
  // name goes into the global namespace, with its owner checked instead.
  boundary_ = CreateBoundaryDescriptorW(kNamespacePrefix, 0);
  if (!boundary_) return Result::FromLastError("无法建立私有命名空间的边界");
  BYTE admins[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof admins;
  if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins, &size) || !AddSIDToBoundaryDescriptor(&boundary_, admins))
    return Result::FromLastError("无法建立私有命名空间的边界");
  // The first run creates the namespace; a later one opens it. One that ends in between
  // takes the namespace with it: then create it once more.
  for (int attempt = 0; attempt < 3 && !namespace_; ++attempt) {
    namespace_ = CreatePrivateNamespaceW(security, boundary_, kNamespacePrefix);
    if (!namespace_ && GetLastError() == ERROR_ALREADY_EXISTS)
      namespace_ = OpenPrivateNamespaceW(boundary_, kNamespacePrefix);
  }
  if (!namespace_) return Result::FromLastError("无法打开私有命名空间");
  const std::wstring full = std::wstring(kNamespacePrefix) + L"\\" + name;
  mutex_.reset(CreateMutexW(security, FALSE, full.c_str()));
  if (!mutex_) return Result::FromLastError("无法创建互斥体");
  return Result::Ok();
}

Result SingleRunLock::OpenGlobal(const std::wstring& name, SECURITY_ATTRIBUTES* security) {
  // One name for every session: the folder and the registration are one for the machine.
  mutex_.reset(CreateMutexW(security, FALSE, (L"Global\\" + name).c_str()));
  const DWORD error = GetLastError();
  // Made by someone who gave us no access, or another kind of object under the name, or
  // a mutex an elevated run did not make: none of them is one of our runs.
  if (!mutex_ && (error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_HANDLE)) {
    state_ = State::kSquatted;
    return Result::Ok();
  }
  if (!mutex_) return Result::FromError(error, "无法创建互斥体");
  if (error == ERROR_ALREADY_EXISTS && !OwnedByAdministrators(mutex_.get())) {
    mutex_.reset();
    state_ = State::kSquatted;
  }
  return Result::Ok();
}

Result SingleRunLock::Take(const std::wstring& name) {
  PSECURITY_DESCRIPTOR raw = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kRunLockSddl, SDDL_REVISION_1, &raw, nullptr))
    return Result::FromLastError("无法建立互斥体的权限");
  const std::unique_ptr<void, HLOCAL(WINAPI*)(HLOCAL)> descriptor(raw, LocalFree);
  SECURITY_ATTRIBUTES security = {sizeof security, raw, FALSE};
  if (!OpenInPrivateNamespace(name, &security)) {
    const Result made = OpenGlobal(name, &security);
    if (!made || state_ == State::kSquatted) return made;
  }
  switch (WaitForSingleObject(mutex_.get(), 0)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:  // its holder ended without letting go: it is ours now
      state_ = State::kTaken;
      return Result::Ok();
    case WAIT_TIMEOUT:
      state_ = State::kHeldElsewhere;
      return Result::Ok();
    default:
      return Result::FromLastError("无法取得互斥体");
  }
}

}  // namespace lumora
