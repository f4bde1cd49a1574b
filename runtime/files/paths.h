// Questions about paths and the small operations on them that the installer and the
// uninstaller share. Every test for "\" walks by characters, since the trail byte of a
// two-byte character can be 0x5C.
#pragma once
#include <vector>

#include "runtime/values/text.h"

namespace lumora {

// The folders on the way to `path`, shortest first, each ending in "\": every prefix up
// to a backslash, skipping the drive ("C:\"), the root ("\") and the server and share of
// a UNC path. GBK trail bytes 0x5C are not separators.
std::vector<Text> DirectoryPrefixes(const Text& path);

// True exactly when PathIsDirectoryW says FILE_ATTRIBUTE_DIRECTORY.
bool IsDirectory(const Text& path);
// True for an existing file (not a folder).
bool IsFile(const Text& path);
// True when a file or folder of exactly that name is there ("?" and "*" match nothing).
bool PathExists(const Text& path);

// The system temporary directory, ending in a backslash (empty if it cannot be read).
Text GetTempDir();

// Whether the last character (not the trail byte of a longer character) is "\".
bool EndsWithBackslash(const Text& path);
// `path` with a "\" appended unless its last character already is one.
Text WithTrailingBackslash(const Text& path);

// folder + "\" + name, with no doubled separator; "/" in name becomes "\".
Text JoinPath(const Text& folder, const Text& name);

// The folder part of a path, without a trailing backslash unless it is a root ("C:\");
// empty when there is none.
Text ParentFolder(const Text& path);

// The running program's file, at any length of its path; empty when the system gives none.
Text OwnFile();
// The folder of the running program, without a trailing backslash.
Text OwnFolder();

// The full path GetFullPathName makes of `path` (relative to the current directory, "."
// and ".." resolved); `path` itself when it makes none.
Text FullPath(const Text& path);

// Whether `dir` names the root of a drive or share ("D:\", "\", "\\server\share\"),
// after resolving "." and "..".
bool IsDriveRoot(const Text& dir);

// The same file or folder, whatever the letter case, "." and "..", trailing or doubled
// backslashes.
bool IsSamePath(const Text& a, const Text& b);

// Whether a junction or symbolic link lies on the way from `folder` to `relative` (parts
// separated by "/" or "\"): at any folder in between, and with `itself` also at the place
// `relative` names. Removing or writing through one would reach what lies elsewhere.
bool MeetsLinkBelow(const Text& folder, const Text& relative, bool itself);

// Whether `entry` (parts separated by "/" or "\") names a place strictly below a folder:
// not empty, not rooted, no drive or stream colon, no "." or ".." part, no part made only
// of dots and spaces, no empty part except a final one (a folder entry "plugins/").
bool IsRelativeInside(const Text& entry);

}  // namespace lumora
