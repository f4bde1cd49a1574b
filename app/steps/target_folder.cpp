#include "app/steps/target_folder.h"

#include <windows.h>

#include "app/globals.h"
#include "app/steps/payload_entry_list.h"
#include "app/steps/remove_old_version.h"
#include "runtime/entry_removal.h"
#include "runtime/paths.h"
#include "runtime/target_path.h"
#include "runtime/text.h"

namespace lumora {

const char kUnrepresentablePath[] =
    "安装路径中含有不完整的 Unicode 字符（单独的代理项），本安装程序无法使用，请选择其他路径。";

namespace {

bool Exists(const Text& path) { return IsFile(path) || IsDirectory(path); }

// The first place, in archive order, where an entry would write over something that is
// already there: a file of an entry's name (or a folder where a file goes), or a file
// where a folder goes. Empty when there is none.
Text FirstTakenEntry(const Text& dir, const std::vector<Text>& entries) {
  for (const Text& entry : entries) {
    // The folders on its way first ("a" and "a/b" for "a/b/c.dll"): a file there is in the way.
    for (GbkChar c : GbkChars(entry)) {
      if (!c.Is('/') && !c.Is('\\')) continue;
      const Text folder(entry.str().substr(0, c.pos));
      if (Exists(JoinPath(dir, folder)) && !IsDirectory(JoinPath(dir, folder))) return folder;
    }
    if (IsFolderEntry(entry)) continue;
    if (Exists(JoinPath(dir, entry))) return entry;
  }
  return Text();
}

// A folder that is not our installation may hold another program's or a person's files of
// our names: they would be overwritten, recorded as ours and removed by our uninstaller.
Result RefuseForeignEntries(const Text& dir) {
  if (!IsDirectory(dir) || IsOurInstallation(dir)) return Result::Ok();
  const Text taken = FirstTakenEntry(dir, PayloadEntryList());
  if (taken.empty()) return Result::Ok();
  return Result::Fail("该文件夹中已有不属于本软件的“" + taken + "”，安装会覆盖它。请选择其他安装路径。",
                      ERROR_ALREADY_EXISTS);
}

}  // namespace

Result TakeTargetFolder(const Text& typed, bool exact) {
  if (!exact) return Result::Fail(kUnrepresentablePath, ERROR_BAD_PATHNAME);
  Text normalized;
  Result usable = NormalizeTargetPath(typed, normalized, LongestPayloadEntry());
  if (usable) usable = RefuseForeignEntries(normalized);
  if (usable) InstallDir = normalized;
  return usable;
}

}  // namespace lumora
