#include "uninstall/shortcut_removal.h"

#include <windows.h>
#include <shlobj.h>

#include "runtime/paths.h"
#include "runtime/wide_text.h"
#include "runtime/win_handles.h"

namespace lumora {
namespace {

constexpr char kLinkName[] = "VantorLumora.lnk";
constexpr char kStartMenuFolder[] = "VantorLumora";
constexpr char kUninstallLinkName[] = "卸载Lumora.lnk";

Text ShellFolder(int csidl) {
  wchar_t buffer[MAX_PATH];
  if (!SHGetSpecialFolderPathW(nullptr, buffer, csidl, FALSE)) return Text();
  return FromWideZ(buffer);
}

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
  if (!target.empty() && !IsSamePath(ParentFolder(target), install_dir)) return;
  RemoveInstalledFile(link_path, LockedFile::kRemoveAtRestart, report);
}

}  // namespace

void RemoveShortcuts(const Text& install_dir, RemovalReport& report) {
  const Text desktop = ShellFolder(CSIDL_DESKTOPDIRECTORY);
  if (!desktop.empty()) RemoveLink(JoinPath(desktop, kLinkName), install_dir, report);

  const Text start_menu = ShellFolder(CSIDL_STARTMENU);
  if (start_menu.empty()) return;
  const Text folder = JoinPath(start_menu, kStartMenuFolder);
  RemoveLink(JoinPath(folder, kLinkName), install_dir, report);
  RemoveLink(JoinPath(folder, kUninstallLinkName), install_dir, report);
  RemoveFolderIfEmpty(folder, report);
}

}  // namespace lumora
