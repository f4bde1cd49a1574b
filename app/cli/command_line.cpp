#include "app/cli/command_line.h"

#include <windows.h>

#include <cctype>
#include <string>

#include "runtime/values/wide_text.h"

namespace lumora {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether `s` at `at` starts with `word`, ASCII letters in any case.
bool StartsWithSwitch(const std::string& s, size_t at, const char* word) {
  for (size_t i = 0; word[i]; ++i) {
    if (at + i >= s.size()) return false;
    if (std::toupper(static_cast<unsigned char>(s[at + i])) != word[i]) return false;
  }
  return true;
}

// One word from `at`: up to the next blank, or a quoted stretch (quotes removed) that
// may hold blanks. Walked character by character, so that a byte inside a longer
// character is never taken for a quote or a blank.
std::string TakeWord(const std::string& s, size_t& at) {
  std::string word;
  bool quoted = false;
  for (size_t width = 1; at < s.size(); at += width) {
    width = CharWidthAt(s, at);
    const char c = s[at];
    if (width == 1 && c == '"') {
      quoted = !quoted;
      continue;
    }
    if (width == 1 && !quoted && IsBlank(c)) break;
    word.append(s, at, width);
  }
  return word;
}

// Whether `folder` holds one of our switches after a blank: it was meant to come before
// /D=, which takes the rest of the line, and the folder would be read with it.
bool HoldsSwitch(const std::string& folder) {
  for (size_t at = 1; at < folder.size(); ++at) {
    if (!IsBlank(folder[at - 1])) continue;
    if (StartsWithSwitch(folder, at, "/LOG=") || StartsWithSwitch(folder, at, "/D=")) return true;
    if (StartsWithSwitch(folder, at, "/S") && (at + 2 == folder.size() || IsBlank(folder[at + 2])))
      return true;
  }
  return false;
}

// The /D= value: blanks around it trimmed, one pair of quotes around all of it removed.
void TakeTarget(std::string folder, SetupOptions& options) {
  const size_t first = folder.find_first_not_of(" \t");
  folder.erase(0, first == std::string::npos ? folder.size() : first);
  while (!folder.empty() && IsBlank(folder.back())) folder.pop_back();
  if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"') folder = folder.substr(1, folder.size() - 2);
  if (HoldsSwitch(folder)) {
    options.usage = true;
    options.targetNotLast = true;
    if (options.unknown.empty()) options.unknown = Text("/D=" + folder);
    return;
  }
  options.hasTarget = true;
  options.target = Text(folder);
}

}  // namespace

SetupOptions ParseArguments(const Text& arguments) {
  SetupOptions options;
  const std::string& s = arguments.str();
  size_t at = 0;
  while (at < s.size()) {
    if (IsBlank(s[at])) {
      ++at;
      continue;
    }
    if (StartsWithSwitch(s, at, "/D=")) {
      TakeTarget(s.substr(at + 3), options);
      break;
    }
    const std::string word = TakeWord(s, at);
    if (StartsWithSwitch(word, 0, "/D=")) {
      // Quoted as a whole ("/D=C:\a b"), as some launchers quote every word with a blank.
      TakeTarget(word.substr(3), options);
    } else if (word == "/S" || word == "/s") {
      options.silent = true;
    } else if (StartsWithSwitch(word, 0, "/LOG=") && word.size() > 5) {
      options.logFile = Text(word.substr(5));
    } else {
      options.usage = true;
      if (word != "/?" && options.unknown.empty()) options.unknown = Text(word);
    }
  }
  return options;
}

Text CommandLineArguments(bool* exact) {
  // The program's name is taken off in UTF-16, so that only the arguments are converted.
  const std::wstring line = GetCommandLineW();
  size_t at = 0;
  // Quoted, or up to the first blank (Windows' own rule for argv[0]).
  if (!line.empty() && line[0] == L'"') {
    const size_t close = line.find(L'"', 1);
    at = close == std::wstring::npos ? line.size() : close + 1;
  } else {
    while (at < line.size() && line[at] != L' ' && line[at] != L'\t') ++at;
  }
  return FromWide(line.data() + at, line.size() - at, exact);
}

}  // namespace lumora
