// Paths of the installation the uninstaller belongs to. Texts are GBK; everything that
// looks at single bytes goes through the DBCS-aware helpers here, because a GBK trail
// byte can be 0x5C, the backslash.
#pragma once
#include <string>

namespace lumora {

// The folder holding the running uninstaller, without a trailing backslash (a drive
// root keeps its own, "D:\").
std::string OwnFolder();

// folder + "\" + name; name may use "/" between its parts.
std::string JoinPath(const std::string& folder, const std::string& name);

// True for "C:\" and "\\server\share\": folders that are never removed.
bool IsDriveRoot(const std::string& folder);

// The same file or folder, whatever the letter case, trailing or doubled backslashes.
bool IsSamePath(const std::string& a, const std::string& b);

// The folder part of a file path ("" when there is none).
std::string ParentFolder(const std::string& path);

}  // namespace lumora
