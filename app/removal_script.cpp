#include "app/removal_script.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstring>

#include "app/path_checks.h"

namespace lumora {

namespace {

constexpr char kDirPlaceholder[] = "根目录";
constexpr char kScriptNamePlaceholder[] = "执行文件名";

bool StartsAt(const std::string& text, size_t at, const char* word) {
  return text.compare(at, std::strlen(word), word) == 0;
}

// Inside the script's double quotes cmd still expands %name%; %% is a literal %.
Text EscapePercent(const Text& text) {
  std::string out;
  for (char c : text.str()) {
    out += c;
    if (c == '%') out += '%';
  }
  return Text(out);
}

}  // namespace

Text BuildRemovalScript(const Text& scriptTemplate, const Text& dir, const Text& scriptName) {
  const std::string& in = scriptTemplate.str();
  const Text escapedDir = EscapePercent(dir);
  std::string out;
  for (size_t i = 0; i < in.size();) {
    if (StartsAt(in, i, kDirPlaceholder)) {
      out += escapedDir.str();
      i += std::strlen(kDirPlaceholder);
    } else if (StartsAt(in, i, kScriptNamePlaceholder)) {
      out += scriptName.str();
      i += std::strlen(kScriptNamePlaceholder);
    } else {
      size_t width = (IsLeadByte(scriptTemplate.byte(i)) && i + 1 < in.size()) ? 2 : 1;
      out.append(in, i, width);
      i += width;
    }
  }
  return Text(out);
}

bool IsDriveRoot(const Text& dir) {
  // Resolve "\" and ".." first: "C:\Temp\..\" is the drive root too.
  char full[MAX_PATH * 2];
  DWORD length = GetFullPathNameA(dir.c_str(), sizeof full, full, nullptr);
  Text path = (length == 0 || length >= sizeof full) ? dir : Text(full, length);
  if (PathIsRootA(path.c_str())) return true;
  // A share is a root with or without its trailing backslash ("\\server\share\").
  if (path.size() > 2 && path.byte(0) == '\\' && path.byte(1) == '\\' && EndsWithBackslash(path))
    return PathIsRootA(Text(path.c_str(), path.size() - 1).c_str()) != FALSE;
  return false;
}

}  // namespace lumora
