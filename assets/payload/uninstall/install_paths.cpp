/*
 * Builds and compares the paths the uninstaller works on. Joining and splitting stay in the ANSI
 * code page and leave character boundaries to Windows functions. Comparison first widens both
 * paths and brings them to one canonical spelling, where each backslash unit really is a
 * backslash.
 */
#include "uninstall/install_paths.h"

#include <windows.h>
#include <shlwapi.h>

#include <vector>

namespace lumora {
namespace {

std::wstring Widen(const std::string& text) {
  // The length -1 makes the count include the closing zero: "C:\A" gives 5, and the last resize
  // brings the text back to 4.
  int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], n);
  wide.resize(static_cast<size_t>(n) - 1);
  return wide;
}

// Full, with single backslashes and none at the end (but "C:\" stays whole).
std::wstring Canonical(const std::string& path) {
  std::wstring wide = Widen(path);
  if (wide.empty()) return wide;
  DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n > 0) {
    std::wstring full(n, L'\0');
    DWORD got = GetFullPathNameW(wide.c_str(), n, &full[0], nullptr);
    // On success the second call returns the length without the closing zero, hence less than n.
    // If either call fails, the path is used as it was given.
    if (got > 0 && got < n) {
      full.resize(got);
      wide = full;
    }
  }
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

}  // namespace

std::string OwnFolder() {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    // A path that does not fit returns the buffer's full size, so only a smaller n proves it
    // complete; the buffer grows from 260 to 520 and so on.
    DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::string();
    if (n < buffer.size()) break;
    buffer.resize(buffer.size() * 2);  // truncated: try a larger buffer
  }
  return ParentFolder(buffer.data());
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  std::string joined = folder;
  // DBCS-aware: a last character whose trail byte is 0x5C is no separator.
  const char* end = folder.c_str() + folder.size();
  // CharPrevA finds where the last character starts. After "C:\" that is one byte before the end,
  // so no separator is added; a two-byte character starts two bytes before it and gets one, even
  // if its second byte is 0x5C. For an empty folder last equals end.
  const char* last = CharPrevA(folder.c_str(), end);
  bool ends_in_separator = last != end && last + 1 == end && *last == '\\';
  if (!folder.empty() && !ends_in_separator) joined.push_back('\\');
  for (char c : name) joined.push_back(c == '/' ? '\\' : c);  // entry names are ASCII
  return joined;
}

bool IsDriveRoot(const std::string& folder) {
  return PathIsRootA(folder.c_str()) != FALSE;
}

bool IsSamePath(const std::string& a, const std::string& b) {
  std::wstring ca = Canonical(a), cb = Canonical(b);
  // An empty path, or one that cannot be widened, matches nothing, not even another empty one.
  return !ca.empty() && CompareStringOrdinal(ca.c_str(), static_cast<int>(ca.size()), cb.c_str(),
                                             static_cast<int>(cb.size()), TRUE) == CSTR_EQUAL;
}

std::string ParentFolder(const std::string& path) {
  std::vector<char> buffer(path.begin(), path.end());
  buffer.push_back('\0');
  // Cuts the text in place, hence the private copy. "D:\a.exe" leaves "D:\"; a bare root has
  // nothing to cut and gives "".
  if (!PathRemoveFileSpecA(buffer.data())) return std::string();
  return buffer.data();
}

}  // namespace lumora
