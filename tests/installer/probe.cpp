// installer_probe: looks into a running LumoraSetup.exe from another process, for the
// tests driven from the Linux side. Prints GBK text; exit code 1 when the thing asked for
// is not there.
//   probe text            the log box's content
//   probe state           next=<0|1 enabled> browse=<0|1> path=<0|1> then the path box text
//   probe rect NAME       screen rectangle "left top right bottom" of next|exit|browse|path|log
//   probe box             title and text of an open message box of the installer
//   probe box-ok          closes that message box with OK
//   probe dialog-cancel   closes the installer's open dialog (the folder dialog) with Cancel
//   probe process NAME    id and full path of the first process with that file name
//   probe images NAME     the full path of every process with that file name, a line each
//   probe link PATH       the target of a shortcut file
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

DWORD ProcessNamed(const char* name) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  DWORD found = 0;
  for (BOOL more = Process32First(snapshot, &entry); more && !found; more = Process32Next(snapshot, &entry))
    if (lstrcmpiA(entry.szExeFile, name) == 0) found = entry.th32ProcessID;
  CloseHandle(snapshot);
  return found;
}

std::string ImageOf(DWORD pid) {
  char path[MAX_PATH * 2] = {};
  DWORD size = sizeof path;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process) {
    QueryFullProcessImageNameA(process, 0, path, &size);
    CloseHandle(process);
  }
  return path;
}

std::string ImagesNamed(const char* name) {
  std::string images;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return images;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
    if (lstrcmpiA(entry.szExeFile, name) == 0) images += ImageOf(entry.th32ProcessID) + "\n";
  CloseHandle(snapshot);
  return images;
}

DWORD InstallerProcess() { return ProcessNamed("LumoraSetup.exe"); }

struct Search {
  DWORD pid;
  bool dialog;  // a #32770 window, else the main window
  HWND found;
};

BOOL CALLBACK FindTopLevel(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != search->pid || !IsWindowVisible(hwnd)) return TRUE;
  char cls[64] = {};
  GetClassNameA(hwnd, cls, sizeof cls);
  bool isDialog = std::strcmp(cls, "#32770") == 0;
  if (isDialog != search->dialog) return TRUE;
  if (!isDialog && !FindWindowExA(hwnd, nullptr, "Button", "退出安装")) return TRUE;
  search->found = hwnd;
  return FALSE;
}

HWND TopLevel(bool dialog) {
  Search search = {InstallerProcess(), dialog, nullptr};
  if (search.pid) EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string WindowText(HWND hwnd) {
  int n = static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
  std::string text(static_cast<size_t>(n) + 1, '\0');
  SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(n + 1), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(std::strlen(text.c_str()));
  return text;
}

HWND EditBox(HWND main, bool multiLine) {
  for (HWND child = FindWindowExA(main, nullptr, "Edit", nullptr); child;
       child = FindWindowExA(main, child, "Edit", nullptr)) {
    bool isMulti = (GetWindowLongPtrA(child, GWL_STYLE) & ES_MULTILINE) != 0;
    if (isMulti == multiLine) return child;
  }
  return nullptr;
}

HWND Control(HWND main, const std::string& name) {
  if (name == "next") return FindWindowExA(main, nullptr, "Button", "下一步");
  if (name == "exit") return FindWindowExA(main, nullptr, "Button", "退出安装");
  if (name == "browse") return FindWindowExA(main, nullptr, "Button", "寻找");
  if (name == "path") return EditBox(main, false);
  if (name == "log") return EditBox(main, true);
  return nullptr;
}

void Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  _setmode(_fileno(stdout), _O_BINARY);  // the log's "\r\n" as it is
  const std::string command = argv[1];
  if (command == "process" && argc > 2) {
    DWORD pid = ProcessNamed(argv[2]);
    if (!pid) return 1;
    Print(std::to_string(pid) + "\n" + ImageOf(pid) + "\n");
    return 0;
  }
  if (command == "images" && argc > 2) {
    Print(ImagesNamed(argv[2]));
    return 0;
  }
  if (command == "link" && argc > 2) {
    CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    IPersistFile* file = nullptr;
    WCHAR wide[MAX_PATH * 2];
    char target[MAX_PATH * 2] = {};
    MultiByteToWideChar(CP_ACP, 0, argv[2], -1, wide, MAX_PATH * 2);
    bool ok = SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                         reinterpret_cast<void**>(&link))) &&
              SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
              SUCCEEDED(file->Load(wide, STGM_READ)) &&
              SUCCEEDED(link->GetPath(target, sizeof target, nullptr, SLGP_RAWPATH));
    if (file) file->Release();
    if (link) link->Release();
    if (!ok) return 1;
    Print(std::string(target) + "\n");
    return 0;
  }
  if (command == "box" || command == "box-ok" || command == "dialog-cancel") {
    HWND dialog = TopLevel(true);
    if (!dialog) return 1;
    if (command == "box") {
      HWND text = GetDlgItem(dialog, 0xFFFF);  // the message box's text
      Print(WindowText(dialog) + "\n" + (text ? WindowText(text) : std::string()) + "\n");
    } else {
      PostMessageA(dialog, WM_COMMAND, command == "box-ok" ? IDOK : IDCANCEL, 0);
    }
    return 0;
  }
  HWND main = TopLevel(false);
  if (!main) return 1;
  if (command == "text") {
    HWND log = Control(main, "log");
    if (!log) return 1;
    Print(WindowText(log));
    return 0;
  }
  if (command == "state") {
    HWND next = Control(main, "next"), path = Control(main, "path");
    char line[64];
    std::snprintf(line, sizeof line, "next=%d browse=%d path=%d\n", next && IsWindowEnabled(next) ? 1 : 0,
                  Control(main, "browse") ? 1 : 0, path ? 1 : 0);
    Print(line + (path ? WindowText(path) : std::string()));
    return 0;
  }
  if (command == "rect" && argc > 2) {
    HWND control = Control(main, argv[2]);
    if (!control) return 1;
    RECT r;
    GetWindowRect(control, &r);
    char line[64];
    std::snprintf(line, sizeof line, "%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
    Print(line);
    return 0;
  }
  return 2;
}
