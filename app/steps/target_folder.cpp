#include "app/steps/target_folder.h"

#include <windows.h>

#include "app/globals.h"
#include "app/steps/payload_entry_list.h"
#include "app/steps/remove_old_version.h"
#include "runtime/files/entry_removal.h"
#include "runtime/files/paths.h"
#include "runtime/files/target_path.h"
#include "runtime/values/text.h"

namespace lumora {

const char kUnrepresentablePath[] =
    "安装路径中含有不完整的 Unicode 字符（单独的代理项），本安装程序无法使用，请选择其他路径。";

namespace {

// The first place, in archive order, where an entry would write over something that is
// already there: a file of an entry's name (or a folder where a file goes), or a file
// where a folder goes. Empty when there is none.
Text FirstTakenEntry(const Text& dir, const std::vector<Text>& entries) {
  for (const Text& entry : entries) {
    // The folders on its way first ("a" and "a/b" for "a/b/c.dll"): a file there is in the way.
    for (GbkChar c : GbkChars(entry)) {
      if (!c.Is('/') && !c.Is('\\')) continue;
      const Text folder(entry.str().substr(0, c.pos));
      if (PathExists(JoinPath(dir, folder)) && !IsDirectory(JoinPath(dir, folder))) return folder;
    }
    if (IsFolderEntry(entry)) continue;
    if (PathExists(JoinPath(dir, entry))) return entry;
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

Result DescribeTargetPathProblem(const TargetPathCheck& check) {
  auto refuse = [](const Text& why) { return Result::Fail(why, ERROR_BAD_PATHNAME); };
  switch (check.problem) {
    case TargetPathProblem::kNone: return Result::Ok();
    case TargetPathProblem::kEmpty: return refuse("请填写安装路径。");
    case TargetPathProblem::kNotAbsolute:
      return refuse("安装路径必须是完整的路径，以盘符开头，例如 C:\\Program Files\\VantorLumora。");
    case TargetPathProblem::kDotsOnlyName: return refuse("安装路径中有只由句点组成的文件夹名。");
    case TargetPathProblem::kDeviceName:
      return refuse("安装路径中的“" + check.part + "”是系统保留的设备名，不能用作文件夹名。");
    case TargetPathProblem::kForbiddenCharacter:
      return refuse("安装路径含有文件夹名中不能使用的字符（< > : \" | ? * 等）。");
    case TargetPathProblem::kRoot: return refuse("不能直接安装到磁盘或共享的根目录，请选择其中的一个文件夹。");
    case TargetPathProblem::kTooLong: return refuse("安装路径太长，请选择一个较短的路径。");
  }
  return refuse("安装路径无法使用。");
}

Result TakeTargetFolder(const Text& typed, bool exact) {
  if (!exact) return Result::Fail(kUnrepresentablePath, ERROR_BAD_PATHNAME);
  Text normalized;
  Result usable = DescribeTargetPathProblem(NormalizeTargetPath(typed, normalized, LongestPayloadEntry()));
  if (usable) usable = RefuseForeignEntries(normalized);
  if (usable) InstallDir = normalized;
  return usable;
}

}  // namespace lumora
