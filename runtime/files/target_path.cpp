/*
 * Turns a typed folder path into one normal form or says why it is refused. SplitRoot takes off
 * the drive or share, the remaining text is cut into parts that are cleaned and checked one by
 * one, and the result is joined again behind the root. It works on the text alone and never looks
 * at the disk. `normalized` is written after the last check, so each refusal leaves it alone.
 */
#include "runtime/files/target_path.h"

#include <windows.h>

#include <cctype>
#include <string>
#include <vector>

namespace lumora {
namespace {

// Names Windows gives to devices in every folder: "C:\Games\NUL" is no folder at all.
constexpr const char* kDeviceNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$",
                                        "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
                                        "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5",
                                        "LPT6", "LPT7", "LPT8", "LPT9"};

bool IsSeparator(const GbkChar& c) { return c.Is('\\') || c.Is('/'); }

// The trail byte of a two-byte character can equal "|" (0x7C), so longer characters are passed
// without looking at their bytes.
bool IsForbiddenInName(const GbkChar& c) {
  if (c.width != 1) return false;
  return c.first < 0x20 || std::string("<>:\"|?*").find(static_cast<char>(c.first)) != std::string::npos;
}

// "nul.txt " names the device NUL as well. Device names are ASCII, so a part holding any
// longer character names none.
bool NamesDevice(const std::string& part) {
  const Text name(part);
  std::string base;
  // Reads up to the first dot in upper case: "nul .txt" gives "NUL ", and the trimming below makes
  // it "NUL". "NULL" matches no entry, because the whole base is compared.
  for (GbkChar c : GbkChars(name)) {
    if (c.width != 1) return false;
    if (c.Is('.')) break;
    base += static_cast<char>(std::toupper(c.first));
  }
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (const char* device : kDeviceNames)
    if (base == device) return true;
  return false;
}

std::string WithoutTrailingDotsAndSpaces(const Text& part) {
  // Only single-byte characters are dots or spaces; trimming stops at the last other one.
  size_t keep = 0;
  // For "Lumora. " the last character kept is the "a" at 5, so keep is 6. A part of nothing but
  // dots and spaces gives an empty string.
  for (GbkChar c : GbkChars(part))
    if (!c.Is('.') && !c.Is(' ')) keep = c.pos + c.width;
  return part.str().substr(0, keep);
}

TargetPathCheck Refuse(TargetPathProblem problem, const Text& part = Text()) { return {problem, part}; }

// Where the folder parts begin: after "X:\" or after "\\server\share\". `root` gets the
// root in its written form ("C:\", "\\server\share\").
bool SplitRoot(const Text& path, Text& root, size_t& rest) {
  const std::string& s = path.str();
  if (s.size() >= 3 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':' &&
      (s[2] == '\\' || s[2] == '/')) {
    root = Text(std::string(1, s[0]) + ":\\");
    rest = 3;
    return true;
  }
  if (s.size() < 2 || !((s[0] == '\\' || s[0] == '/') && (s[1] == '\\' || s[1] == '/'))) return false;
  // "\\server\share": two names, neither "." nor "?" (those are device namespaces).
  std::vector<std::string> names(1);
  size_t i = 2;
  Text tail(s.substr(2));
  for (GbkChar c : GbkChars(tail)) {
    if (IsSeparator(c)) {
      // The separator after the share ends the root: in "\\server\share\a" it is at 12 within the
      // tail, so the folder parts begin at 2 + 12 + 1 = 15. Without it, `i` ends at the end of the
      // text and no parts follow.
      if (names.size() == 2) { i = 2 + c.pos + 1; break; }
      names.emplace_back();
      continue;
    }
    names.back().append(tail.str(), c.pos, c.width);
    i = 2 + c.pos + c.width;
  }
  // A third leading separator gives an empty server name and is refused here.
  if (names.size() != 2 || names[0].empty() || names[1].empty()) return false;
  if (names[0] == "." || names[0] == "?") return false;
  root = Text("\\\\" + names[0] + "\\" + names[1] + "\\");
  rest = i;
  return true;
}

}  // namespace

TargetPathCheck NormalizeTargetPath(const Text& typed, Text& normalized, size_t room) {
  std::string trimmed = typed.str();
  // For a text of spaces alone the search gives npos and erase clears it all, which the next line
  // reports as empty.
  trimmed.erase(0, trimmed.find_first_not_of(' '));
  if (trimmed.find_first_not_of(' ') == std::string::npos) return Refuse(TargetPathProblem::kEmpty);

  Text path(trimmed);
  Text root;
  size_t rest = 0;
  if (!SplitRoot(path, root, rest)) return Refuse(TargetPathProblem::kNotAbsolute);

  std::vector<std::string> parts;
  Text tail(path.str().substr(rest));
  std::string current;
  auto takePart = [&]() -> TargetPathCheck {
    Text part(current);
    current.clear();
    if (part.empty() || part == ".") return {};
    // Must come before the trimming, which would empty ".." and have it refused as a name of dots
    // only. At the root ".." has nothing to remove, so "C:\..\a" becomes "C:\a".
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      return {};
    }
    std::string name = WithoutTrailingDotsAndSpaces(part);
    if (name.empty()) return Refuse(TargetPathProblem::kDotsOnlyName);
    // Tested on the trimmed name, the one that would be used in the path.
    if (NamesDevice(name)) return Refuse(TargetPathProblem::kDeviceName, Text(name));
    parts.push_back(name);
    return {};
  };
  for (GbkChar c : GbkChars(tail)) {
    if (IsSeparator(c)) {
      TargetPathCheck taken = takePart();
      if (!taken.ok()) return taken;
      continue;
    }
    if (IsForbiddenInName(c)) return Refuse(TargetPathProblem::kForbiddenCharacter);
    current.append(tail.str(), c.pos, c.width);
  }
  // The last part has no separator behind it, so the loop has not taken it yet. After a trailing
  // separator it is empty and is dropped.
  TargetPathCheck taken = takePart();
  if (!taken.ok()) return taken;
  // Tested after ".." was resolved, so "C:\a\.." is refused as a root too.
  if (parts.empty()) return Refuse(TargetPathProblem::kRoot);

  std::string out = root.str();
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "\\" : "") + parts[i];
  // The 1 is for the backslash before what goes below. With room 0, 258 bytes pass (259 < 260) and
  // 259 are refused. Bytes are counted, so a two-byte character counts as 2.
  if (out.size() + 1 + room >= MAX_PATH) return Refuse(TargetPathProblem::kTooLong);
  normalized = Text(out);
  return {};
}

}  // namespace lumora
