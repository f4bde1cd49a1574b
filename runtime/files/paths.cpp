/*
 * Answers questions about paths and builds new ones, partly on the text alone and partly by asking
 * Windows. Text holds GBK bytes, so separators are looked for through GbkChars, while the system
 * calls get the wide form from ToWide. FullWidePath resolves a path against the current directory
 * and underlies FullPath, IsDriveRoot and, through Canonical, IsSamePath. IsRelativeInside judges
 * the text of an entry without touching the disk; MeetsLinkBelow looks at what is really there.
 */
#include "runtime/files/paths.h"

#include <windows.h>
#include <shlwapi.h>

#include <vector>

#include "runtime/files/link_tags.h"
#include "runtime/values/wide_text.h"

namespace lumora {
namespace {

// GetFullPathNameW's answer for `wide`; `wide` itself when it has none.
std::wstring FullWidePath(const std::wstring& wide) {
  if (wide.empty()) return wide;
  // With no buffer the call returns the size including the terminating null, with one the length
  // without it. So got >= n means the answer no longer fits, as when the current directory changed
  // in between.
  const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return wide;
  std::wstring full(n, L'\0');
  const DWORD got = GetFullPathNameW(wide.c_str(), n, &full[0], nullptr);
  if (got == 0 || got >= n) return wide;
  full.resize(got);
  return full;
}

// Full, with single backslashes and none at the end (a root keeps its own).
std::wstring Canonical(const Text& path) {
  const std::wstring wide = FullWidePath(ToWide(path));
  std::wstring out;
  for (size_t i = 0; i < wide.size(); ++i) {
    wchar_t c = wide[i] == L'/' ? L'\\' : wide[i];
    // Keep the two leading backslashes of a UNC path.
    if (c == L'\\' && i > 1 && !out.empty() && out.back() == L'\\') continue;
    out.push_back(c);
  }
  while (out.size() > 3 && out.back() == L'\\') out.pop_back();
  return out;
}

bool IsOnlyDotsAndSpaces(const std::string& part) {
  return part.find_first_not_of(". ") == std::string::npos;
}

}  // namespace

// "C:\A\B.txt" gives just "C:\A\": the last part counts as a folder when a backslash follows it.
std::vector<Text> DirectoryPrefixes(const Text& path) {
  const size_t n = path.size();
  size_t start = 0;
  if (n >= 2 && path.byte(1) == ':') start = 2;  // drive letter
  // UNC "\\server\share\": neither part can be created.
  const bool unc = n >= 2 && path.byte(0) == '\\' && path.byte(1) == '\\';
  // In "\\server\share\a\" the backslashes at 0, 1, 8 and 14 belong to the root, so the first
  // prefix is the one ending after "a".
  size_t skipSeparators = unc ? 4 : 0;
  if (!unc)
    while (start < n && path.byte(start) == '\\') ++start;  // the root

  std::vector<Text> prefixes;
  for (GbkChar c : GbkChars(path)) {
    if (c.pos < start || !c.Is('\\')) continue;
    if (skipSeparators > 0) {
      --skipSeparators;
      continue;
    }
    prefixes.push_back(Text(path.c_str(), c.pos + 1));
  }
  return prefixes;
}

bool IsDirectory(const Text& path) {
  return PathIsDirectoryW(ToWide(path).c_str()) == FILE_ATTRIBUTE_DIRECTORY;
}

bool IsFile(const Text& path) {
  DWORD attributes = GetFileAttributesW(ToWide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PathExists(const Text& path) {
  return GetFileAttributesW(ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

Text GetTempDir() {
  wchar_t buffer[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  // When the buffer is too small the call returns the size it needs, and the buffer then holds no
  // usable path.
  if (length == 0 || length > MAX_PATH) return Text();
  return FromWide(buffer, length);
}

bool EndsWithBackslash(const Text& path) {
  bool last = false;
  for (GbkChar c : GbkChars(path)) last = c.Is('\\');
  return last;
}

Text WithTrailingBackslash(const Text& path) {
  return EndsWithBackslash(path) ? path : path + "\\";
}

Text JoinPath(const Text& folder, const Text& name) {
  std::string joined = folder.str();
  if (!folder.empty() && !EndsWithBackslash(folder)) joined += '\\';
  size_t start = joined.size();
  joined += name.str();
  // The name is walked on its own, so c.pos counts from its start and `start` must be added back.
  // A "/" in `folder` stays as it is.
  Text tail(joined.substr(start));
  for (GbkChar c : GbkChars(tail))
    if (c.Is('/')) joined[start + c.pos] = '\\';
  return Text(joined);
}

Text ParentFolder(const Text& path) {
  std::wstring buffer = ToWide(path);
  buffer.push_back(L'\0');
  // The call cuts the string in place and returns FALSE when it removed nothing, as for "C:\",
  // which therefore has no parent here.
  if (!PathRemoveFileSpecW(&buffer[0])) return Text();
  return FromWideZ(buffer.c_str());
}

Text OwnFile() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return Text();
    if (n < buffer.size()) return FromWide(buffer.data(), n);
    buffer.resize(buffer.size() * 2);  // truncated: try a larger buffer
  }
}

Text OwnFolder() {
  const Text file = OwnFile();
  return file.empty() ? Text() : ParentFolder(file);
}

Text FullPath(const Text& path) {
  const std::wstring wide = ToWide(path);
  const std::wstring full = FullWidePath(wide);
  // An unchanged path is handed back as given, with no round trip through wide text.
  return full == wide ? path : FromWide(full.data(), full.size());
}

bool IsDriveRoot(const Text& dir) {
  // Resolve "." and ".." first: "C:\Temp\..\" is the drive root too.
  const std::wstring path = FullWidePath(ToWide(dir));
  if (PathIsRootW(path.c_str())) return true;
  // A share is a root with or without its trailing backslash ("\\server\share\").
  if (path.size() > 2 && path[0] == L'\\' && path[1] == L'\\' && path.back() == L'\\')
    return PathIsRootW(path.substr(0, path.size() - 1).c_str()) != FALSE;
  return false;
}

// For "a/b/c" this tests a, then a/b, and with `itself` also a/b/c. The entry before a final
// separator is tested in either case: "plugins/" tests plugins. Whether `folder` itself is reached
// through a link is not asked.
bool MeetsLinkBelow(const Text& folder, const Text& relative, bool itself) {
  const auto isLink = [&](size_t length) {
    const Text place = JoinPath(folder, Text(relative.str().substr(0, length)));
    return IsLinkByName(ToWide(place));
  };
  for (GbkChar c : GbkChars(relative))
    if ((c.Is('/') || c.Is('\\')) && isLink(c.pos)) return true;
  return itself && isLink(relative.size());
}

bool IsSamePath(const Text& a, const Text& b) {
  // Compares resolved text, not the files: a folder and a junction to it count as different. An
  // empty path equals nothing, not even another empty one.
  std::wstring ca = Canonical(a), cb = Canonical(b);
  return !ca.empty() && CompareStringOrdinal(ca.c_str(), static_cast<int>(ca.size()), cb.c_str(),
                                             static_cast<int>(cb.size()), TRUE) == CSTR_EQUAL;
}

bool IsRelativeInside(const Text& entry) {
  if (entry.empty()) return false;
  // Starting with one empty part makes a leading separator visible: "/a" splits into "" and "a"
  // and is refused, "a//b" has an empty part in the middle, and "a/" ends in an empty one, which
  // is accepted. For "/" the first of two empty parts already refuses it.
  std::vector<std::string> parts(1);
  for (GbkChar c : GbkChars(entry)) {
    // The colon is refused anywhere, which covers both "C:x" and a stream such as "a.txt:s".
    if (c.Is(':') || c.first == '\0') return false;
    if (c.Is('/') || c.Is('\\')) {
      parts.emplace_back();
    } else {
      parts.back().append(entry.str(), c.pos, c.width);
    }
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    if (parts[i].empty()) {
      if (last && i > 0) continue;  // "plugins/": a folder entry
      return false;                 // rooted, UNC or doubled separator
    }
    if (IsOnlyDotsAndSpaces(parts[i])) return false;
  }
  return true;
}

}  // namespace lumora
