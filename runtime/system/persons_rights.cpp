#include "runtime/system/persons_rights.h"

#include <aclapi.h>

#include <vector>

#include "runtime/files/link_tags.h"
#include "runtime/files/paths.h"
#include "runtime/values/wide_text.h"

namespace lumora {
namespace {

KernelHandle OwnToken() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &token)) return KernelHandle();
  return KernelHandle(token);
}

bool IsElevated(HANDLE token) {
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  // A system that cannot tell is taken as elevated: the careful answer.
  return !GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) ||
         elevation.TokenIsElevated != 0;
}

bool SameUser(HANDLE a, HANDLE b) {
  std::vector<BYTE> userA(256), userB(256);
  DWORD size = 0;
  if (!GetTokenInformation(a, TokenUser, userA.data(), static_cast<DWORD>(userA.size()), &size) ||
      !GetTokenInformation(b, TokenUser, userB.data(), static_cast<DWORD>(userB.size()), &size))
    return false;
  return EqualSid(reinterpret_cast<TOKEN_USER*>(userA.data())->User.Sid,
                  reinterpret_cast<TOKEN_USER*>(userB.data())->User.Sid) != FALSE;
}

// The desktop shell's token, ready for impersonation, when the shell runs unelevated as
// the same user as this run: the rights the person has at their own desktop. None for a
// shell of another user (the administrator's password typed in for someone else: the
// links then go to the administrator's own folders) or when there is no shell.
KernelHandle ShellToken(HANDLE own) {
  DWORD pid = 0;
  const HWND shell = GetShellWindow();
  if (!shell || !GetWindowThreadProcessId(shell, &pid) || pid == 0) return KernelHandle();
  KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  HANDLE raw = nullptr;
  if (!process || !OpenProcessToken(process.get(), TOKEN_QUERY | TOKEN_DUPLICATE, &raw)) return KernelHandle();
  KernelHandle shellToken(raw);
  if (IsElevated(shellToken.get()) || !SameUser(shellToken.get(), own)) return KernelHandle();
  HANDLE copy = nullptr;
  if (!DuplicateTokenEx(shellToken.get(), TOKEN_IMPERSONATE | TOKEN_QUERY, nullptr, SecurityImpersonation,
                        TokenImpersonation, &copy))
    return KernelHandle();
  return KernelHandle(copy);
}

// The person's rights for the access check, as an identification token: the unelevated
// twin of an elevated run's token; where there is none (elevation turned off, the
// built-in administrator, a service), this run's own token with the administrators'
// group made deny-only and no privileges: what a person without elevation would have.
KernelHandle CheckToken() {
  KernelHandle own = OwnToken();
  if (!own) return KernelHandle();
  TOKEN_LINKED_TOKEN linked = {};
  TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
  DWORD size = 0;
  if (GetTokenInformation(own.get(), TokenElevationType, &type, sizeof type, &size) &&
      type == TokenElevationTypeFull &&
      GetTokenInformation(own.get(), TokenLinkedToken, &linked, sizeof linked, &size))
    return KernelHandle(linked.LinkedToken);
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID admins = nullptr;
  if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                &admins))
    return KernelHandle();
  SID_AND_ATTRIBUTES disabled = {admins, 0};
  HANDLE restricted = nullptr;
  const BOOL made = CreateRestrictedToken(own.get(), DISABLE_MAX_PRIVILEGE, 1, &disabled, 0, nullptr, 0, nullptr,
                                          &restricted);
  FreeSid(admins);
  if (!made) return KernelHandle();
  KernelHandle primary(restricted);
  HANDLE identification = nullptr;
  if (!DuplicateToken(primary.get(), SecurityIdentification, &identification)) return KernelHandle();
  return KernelHandle(identification);
}

bool PersonMayAddFileSystem(const std::wstring& path) {
  // Opened through any link on the way: the permissions that count are those of the
  // folder the writes would land in.
  FileHandle folder(CreateFileW(path.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!folder) return false;
  PSECURITY_DESCRIPTOR raw = nullptr;
  if (GetSecurityInfo(folder.get(), SE_FILE_OBJECT,
                      OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr,
                      nullptr, nullptr, nullptr, &raw) != ERROR_SUCCESS)
    return false;
  LocalMemory descriptor(raw);
  const KernelHandle person = CheckToken();
  if (!person) return false;
  GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
  DWORD wanted = FILE_ADD_FILE;
  MapGenericMask(&wanted, &mapping);
  PRIVILEGE_SET privileges = {};
  DWORD privilegesSize = sizeof privileges;
  DWORD granted = 0;
  BOOL allowed = FALSE;
  return AccessCheck(raw, person.get(), wanted, &mapping, &privileges, &privilegesSize, &granted, &allowed) &&
         allowed;
}

}  // namespace

const PersonFolderQueries& SystemPersonFolderQueries() {
  static const PersonFolderQueries queries = {
      [](const std::wstring& path) { return GetFileAttributesW(path.c_str()); }, ReparseTagByName,
      PersonMayAddFileSystem};
  return queries;
}

Result RefuseRaisedWrite(const Text& folder, const PersonFolderQueries& queries) {
  const Text full = WithTrailingBackslash(FullPath(folder));
  Text through;  // the first link on the way
  for (const Text& above : DirectoryPrefixes(full)) {
    const Text place(above.str().substr(0, above.size() - 1));
    const std::wstring wide = ToWide(place);
    const DWORD attributes = queries.attributes(wide);
    const bool reparse = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    if (reparse && CountsAsLink(attributes, queries.reparseTag(wide))) {
      through = place;
      break;
    }
  }
  if (through.empty()) return Result::Ok();
  if (queries.personMayAddFile(ToWide(full))) return Result::Ok();
  return Result::Fail("文件夹 " + full + " 经由链接 " + through + " 指向一个您本人无权写入的位置，为安全起见未在此写入",
                      ERROR_ACCESS_DENIED);
}

PersonsRights::PersonsRights() {
  KernelHandle own = OwnToken();
  if (!own) return;
  already_ = !IsElevated(own.get());
  if (!already_) token_ = ShellToken(own.get());
}

ActingAsPerson::ActingAsPerson(const PersonsRights& rights) {
  if (rights.token_) impersonating_ = SetThreadToken(nullptr, rights.token_.get()) != FALSE;
  as_person_ = rights.already_ || impersonating_;
}

Result ActingAsPerson::MayWriteIn(const Text& folder) const {
  return as_person_ ? Result::Ok() : RefuseRaisedWrite(folder);
}

ActingAsPerson::~ActingAsPerson() {
  if (impersonating_) RevertToSelf();
}

}  // namespace lumora
