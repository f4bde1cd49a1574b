#include "record/suite_links.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <iterator>

#include "record/installation_record.h"
#include "record/suite_contract.h"
#include "runtime/files/folder_identity.h"
#include "runtime/files/paths.h"
#include "runtime/system/persons_rights.h"
#include "runtime/frame/program_frame.h"
#include "runtime/system/registry.h"
#include "runtime/values/wide_text.h"
#include "runtime/values/win_handles.h"

namespace lumora {

namespace {
constexpr int kDesktop = 3;
constexpr int kStartMenu = 5;
constexpr char kLinksFolderName[] = "VantorLumora";
}  // namespace

const SuiteLink kSuiteLinks[] = {
    {"desktop", "桌面快捷方式", kDesktop, "VantorLumora.lnk", kSuiteProgram},
    {"menu", "开始菜单快捷方式", kStartMenu, "VantorLumora\\VantorLumora.lnk", kSuiteProgram},
    {"menu-uninstall", "开始菜单中的卸载快捷方式", kStartMenu, "VantorLumora\\卸载Lumora.lnk", kUninstallProgram},
};
const size_t kSuiteLinkCount = std::size(kSuiteLinks);

Text SuiteLinkPath(const SuiteLink& link) {
  const Text folder = GetSpecialFolder(link.specialFolder);
  return folder.empty() ? Text() : folder + link.path;
}

Text SuiteLinksFolder() {
  const Text menu = GetSpecialFolder(kStartMenu);
  return menu.empty() ? Text() : menu + kLinksFolderName;
}

namespace {

// The link's target, or "" when the file is no readable shell link.
Text LinkTarget(const Text& link_path) {
  ComPtr<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(link.out()))))
    return Text();
  ComPtr<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.out())))) return Text();
  if (FAILED(file->Load(ToWide(link_path).c_str(), STGM_READ))) return Text();
  wchar_t target[MAX_PATH] = L"";
  // The ID list names every folder in UTF-16. Wine 8 writes the link's other copy of the
  // path (what GetPath reads) in the ANSI code page only, so a target under "C:\게임" would
  // read "C:\??" there and the link would be taken for someone else's.
  PIDLIST_ABSOLUTE items = nullptr;
  const bool fromItems = SUCCEEDED(link->GetIDList(&items)) && items && SHGetPathFromIDListW(items, target);
  if (items) CoTaskMemFree(items);
  if (!fromItems && link->GetPath(target, MAX_PATH, nullptr, 0) != S_OK) return Text();
  return FromWideZ(target);
}

void RemoveLink(const Text& link_path, const Text& install_dir, RemovalReport& report) {
  const Text target = LinkTarget(link_path);
  if (!target.empty() && !IsSameFolder(ParentFolder(target), install_dir)) return;
  RemoveInstalledFile(link_path, LockedFile::kRemoveAtRestart, report);
}

// The ids of the links the installation in install_dir recorded as made; every link when
// the record is of another folder or lists none (made before links were recorded).
std::vector<Text> RecordedLinks(const Text& install_dir) {
  std::vector<Text> ids;
  const Text registered = RegisteredAppPath();
  if (!registered.empty() && IsSameFolder(registered, install_dir) &&
      ReadRegistryTextList(kRegistryRootLocalMachine, UninstallValuePath(kValueInstalledLinks), ids))
    return ids;
  ids.clear();
  for (const SuiteLink& link : kSuiteLinks) ids.push_back(link.id);
  return ids;
}

}  // namespace

void RemoveShortcuts(const Text& install_dir, RemovalReport& report) {
  const std::vector<Text> made = RecordedLinks(install_dir);
  // The links are the person's, in their own folders: taken back with their rights.
  const PersonsRights rights;
  const ActingAsPerson person(rights);
  for (const SuiteLink& link : kSuiteLinks) {
    const Text path = SuiteLinkPath(link);
    if (path.empty() || std::find(made.begin(), made.end(), Text(link.id)) == made.end()) continue;
    const Result may = person.MayWriteIn(ParentFolder(path));
    if (may)
      RemoveLink(path, install_dir, report);
    else if (PathExists(path))
      report.CouldNotRemove(path, may);
  }
  const Text folder = SuiteLinksFolder();
  if (folder.empty() || !IsDirectory(folder)) return;
  const Result may = person.MayWriteIn(folder);
  if (may)
    RemoveFolderIfEmpty(folder, report);
  else
    report.CouldNotRemove(folder, may);
}

}  // namespace lumora
