/*
 * Starts a program by having Explorer make the ShellExecute call in its own process.
 * DesktopShellDispatch walks from the list of shell windows to the desktop window, its browser,
 * its active view and at last the view's application object; StartAsDesktopUser then calls that
 * object. The first step that fails ends the walk with its own message. COM must already be
 * initialised on the calling thread.
 */
#include "runtime/system/desktop_launch.h"

#include <windows.h>
#include <exdisp.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include "runtime/values/wide_text.h"
#include "runtime/values/win_handles.h"

namespace lumora {
namespace {

Result Failed(HRESULT hr, const char* what) {
  return Result::FromError(static_cast<DWORD>(hr), Text("桌面外壳") + what);
}

class Bstr {
 public:
  // Automation calls need a length-prefixed BSTR, not a plain wide string; this class owns the
  // copy and frees it after the call.
  explicit Bstr(const std::wstring& text) : b_(SysAllocString(text.c_str())) {}
  ~Bstr() { SysFreeString(b_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return b_; }
 private:
  BSTR b_;
};

// The shell's own automation object, reached through the view of the desktop window.
Result DesktopShellDispatch(ComPtr<IShellDispatch2>& shell) {
  ComPtr<IShellWindows> windows;
  // The local server context reaches the object inside the running Explorer instead of loading one
  // into this process.
  HRESULT hr = CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                reinterpret_cast<void**>(windows.out()));
  if (FAILED(hr)) return Failed(hr, "没有运行");
  VARIANT none;
  VariantInit(&none);
  long desktopWindow = 0;
  ComPtr<IDispatch> found;
  hr = windows->FindWindowSW(&none, &none, SWC_DESKTOP, &desktopWindow, SWFO_NEEDDISPATCH, found.out());
  // With no match FindWindowSW can return S_FALSE, which FAILED does not catch, so anything but
  // S_OK ends here and a success code is reported as E_FAIL.
  if (hr != S_OK || !found) return Failed(FAILED(hr) ? hr : E_FAIL, "没有桌面窗口");
  ComPtr<IServiceProvider> services;
  hr = found->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(services.out()));
  if (FAILED(hr)) return Failed(hr, "不提供服务");
  ComPtr<IShellBrowser> browser;
  hr = services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, reinterpret_cast<void**>(browser.out()));
  if (FAILED(hr)) return Failed(hr, "没有浏览器");
  ComPtr<IShellView> view;
  hr = browser->QueryActiveShellView(view.out());
  if (FAILED(hr) || !view) return Failed(FAILED(hr) ? hr : E_FAIL, "没有视图");
  ComPtr<IDispatch> background;
  // SVGIO_BACKGROUND asks for the object of the view itself, not of the items in it.
  hr = view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, reinterpret_cast<void**>(background.out()));
  if (FAILED(hr)) return Failed(hr, "没有视图对象");
  ComPtr<IShellFolderViewDual> folderView;
  hr = background->QueryInterface(IID_IShellFolderViewDual, reinterpret_cast<void**>(folderView.out()));
  if (FAILED(hr)) return Failed(hr, "没有文件夹视图");
  ComPtr<IDispatch> application;
  hr = folderView->get_Application(application.out());
  if (FAILED(hr) || !application) return Failed(FAILED(hr) ? hr : E_FAIL, "没有应用对象");
  hr = application->QueryInterface(IID_IShellDispatch2, reinterpret_cast<void**>(shell.out()));
  if (FAILED(hr)) return Failed(hr, "不能启动程序");
  return Result::Ok();
}

}  // namespace

Result StartAsDesktopUser(const Text& program) {
  ComPtr<IShellDispatch2> shell;
  Result reached = DesktopShellDispatch(shell);
  if (!reached) return reached;
  Bstr file(ToWide(program));
  VARIANT none;
  VariantInit(&none);
  VARIANT show;
  VariantInit(&show);
  show.vt = VT_I4;
  show.lVal = SW_SHOWNORMAL;
  // The empty variants stand for the omitted arguments, working directory and verb, so the shell
  // applies its defaults.
  HRESULT hr = shell->ShellExecute(file.get(), none, none, none, show);
  if (FAILED(hr)) return Failed(hr, "未能启动程序");
  return Result::Ok();
}

}  // namespace lumora
