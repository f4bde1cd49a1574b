#include "uninstall/shortcut_removal.h"

#include <windows.h>
#include <shlobj.h>

#include "runtime/win_handles.h"
#include "uninstall/file_removal.h"
#include "uninstall/install_paths.h"

namespace lumora {
namespace {

constexpr char kLinkName[] = "VantorLumora.lnk";
constexpr char kStartMenuFolder[] = "VantorLumora";
constexpr char kUninstallLinkName[] = "卸载Lumora.lnk";

std::string ShellFolder(int csidl) {
  char buffer[MAX_PATH];
  if (!SHGetSpecialFolderPathA(nullptr, buffer, csidl, FALSE)) return std::string();
  return buffer;
}

// The link's target, or "" when the file is no readable shell link.
std::string LinkTarget(const std::string& link_path) {
  ComPtr<IShellLinkA> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(link.out()))))
    return std::string();
  ComPtr<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.out()))))
    return std::string();
  wchar_t wide[MAX_PATH];
  if (!MultiByteToWideChar(CP_ACP, 0, link_path.c_str(), -1, wide, MAX_PATH)) return std::string();
  if (FAILED(file->Load(wide, STGM_READ))) return std::string();
  char target[MAX_PATH] = "";
  if (link->GetPath(target, MAX_PATH, nullptr, 0) != S_OK) return std::string();
  return target;
}

void RemoveLink(const std::string& link_path, const std::string& install_dir,
                UninstallReport& report) {
  std::string target = LinkTarget(link_path);
  if (!target.empty() && !IsSamePath(ParentFolder(target), install_dir)) return;
  RemoveFile(link_path, report);
}

}  // namespace

void RemoveShortcuts(const std::string& install_dir, UninstallReport& report) {
  std::string desktop = ShellFolder(CSIDL_DESKTOPDIRECTORY);
  if (!desktop.empty()) RemoveLink(JoinPath(desktop, kLinkName), install_dir, report);

  std::string start_menu = ShellFolder(CSIDL_STARTMENU);
  if (start_menu.empty()) return;
  std::string folder = JoinPath(start_menu, kStartMenuFolder);
  RemoveLink(JoinPath(folder, kLinkName), install_dir, report);
  RemoveLink(JoinPath(folder, kUninstallLinkName), install_dir, report);
  RemoveFolderIfEmpty(folder, report);
}

}  // namespace lumora
