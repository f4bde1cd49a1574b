/*
 * Builds a shell link object in memory and saves it as a .lnk file. The three CreateShortcut forms
 * differ only in which LinkSettings they fill in; SaveShortcut then settles the file name, creates
 * the object, sets it up through IShellLinkW and writes it through IPersistFile. COM must already
 * be initialised on the calling thread, because nothing here does it.
 */
#include "runtime/system/shortcut.h"

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "runtime/values/text_ops.h"
#include "runtime/values/wide_text.h"
#include "runtime/values/win_handles.h"

namespace lumora {
namespace {

// {00021401-0000-0000-C000-000000000046}, asked for IShellLinkW {000214F9-...}: the wide
// form keeps every path whole whatever the system's code page.
constexpr CLSID kShellLinkClass = {0x00021401, 0x0000, 0x0000,
                                   {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr IID kShellLinkW = {0x000214F9, 0x0000, 0x0000,
                             {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// A null pointer leaves that setting untouched, while an empty text is still passed to the link.
// The texts are borrowed and must outlive the SaveShortcut call.
struct LinkSettings {
  const Text* description = nullptr;
  const Text* arguments = nullptr;
  const Text* workingDirectory = nullptr;
};

// Whether the link's own file name (after its last "\") has the extension ".lnk", in any
// case. Dots in the folders above it do not count: a desktop below C:\Users\j.doe is common.
bool HasLinkExtension(const Text& linkPath) {
  size_t dot = std::string::npos;
  for (GbkChar c : GbkChars(linkPath)) {
    // Each backslash forgets the dot before it: in D:\v1.2\App the dot at offset 5 is dropped at
    // offset 7, leaving npos and so no extension.
    if (c.Is('\\')) dot = std::string::npos;
    else if (c.Is('.')) dot = c.pos;
  }
  return dot != std::string::npos && ToLowerCase(Text(linkPath.str().substr(dot))) == ".lnk";
}

// App.LNK stays as it is; App.txt becomes App.txt.lnk.
Text LinkFileName(const Text& linkPath) {
  return HasLinkExtension(linkPath) ? linkPath : linkPath + ".lnk";
}

Result SaveShortcut(const Text& linkPath, const Text& target, const LinkSettings& settings) {
  const Text fileName = LinkFileName(linkPath);
  const Text what = "无法创建快捷方式 " + fileName;
  // Counted in GBK bytes after the extension is added: a 256-byte name without one grows to 260,
  // which is MAX_PATH, and is refused.
  if (fileName.size() >= MAX_PATH) return Result::FromError(ERROR_FILENAME_EXCED_RANGE, what);
  auto failed = [&what](HRESULT hr) { return Result::FromError(static_cast<DWORD>(hr), what); };

  ComPtr<IShellLinkW> link;
  HRESULT hr = CoCreateInstance(kShellLinkClass, nullptr, CLSCTX_INPROC_SERVER, kShellLinkW,
                                reinterpret_cast<void**>(link.out()));
  if (FAILED(hr)) return failed(hr);
  ComPtr<IPersistFile> file;
  // Both interfaces belong to the same object, so Save writes what was set through link.
  hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.out()));
  if (FAILED(hr)) return failed(hr);

  hr = link->SetPath(ToWide(target).c_str());
  if (FAILED(hr)) return failed(hr);
  link->SetShowCmd(SW_SHOW);
  // Success rests on SetPath and Save; the results of these optional setters do not change the
  // outcome.
  if (settings.description) link->SetDescription(ToWide(*settings.description).c_str());
  if (settings.arguments) link->SetArguments(ToWide(*settings.arguments).c_str());
  if (settings.workingDirectory) link->SetWorkingDirectory(ToWide(*settings.workingDirectory).c_str());

  const std::wstring wideName = ToWide(fileName);
  hr = file->Save(wideName.c_str(), TRUE);
  if (FAILED(hr)) return failed(hr);
  return Result::Ok();
}

}  // namespace

Result CreateShortcut(const Text& linkPath, const Text& target) {
  return SaveShortcut(linkPath, target, LinkSettings());
}

Result CreateShortcut(const Text& linkPath, const Text& target, const Text& description) {
  LinkSettings settings;
  settings.description = &description;
  return SaveShortcut(linkPath, target, settings);
}

Result CreateShortcut(const Text& linkPath, const Text& target, const Text& description,
                      const Text& arguments, const Text& workingDirectory) {
  LinkSettings settings;
  settings.description = &description;
  settings.arguments = &arguments;
  settings.workingDirectory = &workingDirectory;
  return SaveShortcut(linkPath, target, settings);
}

}  // namespace lumora
