// installer_probe: looks into a running LumoraSetup.exe from another process, for the
// tests driven from the Linux side. Reads and prints UTF-8, through the wide functions,
// so that it sees the same texts whatever the system's code page; exit code 1 when the
// thing asked for is not there.
//   probe text            the log box's content
//   probe state           next=<0|1 enabled> browse=<0|1> path=<0|1> then the path box text
//   probe rect NAME       screen rectangle "left top right bottom" of next|exit|browse|path|log|window
//   probe box             title and text of an open message box of the installer
//   probe box-ok          closes that message box with OK
//   probe dialog-cancel   closes the installer's open dialog (the folder dialog) with Cancel
//   probe process NAME    id and full path of the first process with that file name
//   probe images NAME     the full path of every process with that file name, a line each
//   probe link PATH       the target of a shortcut file
//   probe acp             the system's ANSI code page, as the programs under test see it
//   probe tamper PATH     tries to open the file for writing, for deleting, to delete it
//                         and to rename it; prints "write delete remove rename" as 0/1
//                         for each that succeeded; exit code 0 when none did
//   probe focus           the control with the keyboard focus (next|exit|browse|path|log,
//                         window for the main window itself, none), then for an edit box
//                         its selection "start end"
//   probe accessible NAME the control as Active Accessibility gives it: name, role, state
//                         and value, a line each
//   probe events S        for S seconds, what screen readers are told: "focus NAME" for
//                         each focus change, "value " and the log box's new value read
//                         through Active Accessibility for each of its value changes
#include <windows.h>
#include <objbase.h>
#include <oleacc.h>
#include <shellapi.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Utf8(const wchar_t* text, int length = -1) {
  if (length == 0) return std::string();
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, &out[0], bytes, nullptr, nullptr);
  if (length < 0 && !out.empty()) out.pop_back();  // the terminator
  return out;
}

std::wstring Wide(const std::string& utf8) {
  int units = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  std::wstring out(static_cast<size_t>(units > 0 ? units : 1), L'\0');
  if (units > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &out[0], units);
  out.pop_back();
  return out;
}

template <typename Visit>
void ForEachProcess(Visit visit) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (!visit(entry)) break;
  CloseHandle(snapshot);
}

DWORD ProcessNamed(const std::wstring& name) {
  DWORD found = 0;
  ForEachProcess([&](const PROCESSENTRY32W& entry) {
    if (lstrcmpiW(entry.szExeFile, name.c_str()) != 0) return true;
    found = entry.th32ProcessID;
    return false;
  });
  return found;
}

std::string ImageOf(DWORD pid) {
  wchar_t path[MAX_PATH * 2] = {};
  DWORD size = MAX_PATH * 2;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process) {
    QueryFullProcessImageNameW(process, 0, path, &size);
    CloseHandle(process);
  }
  return Utf8(path);
}

std::string ImagesNamed(const std::wstring& name) {
  std::string images;
  ForEachProcess([&](const PROCESSENTRY32W& entry) {
    if (lstrcmpiW(entry.szExeFile, name.c_str()) == 0) images += ImageOf(entry.th32ProcessID) + "\n";
    return true;
  });
  return images;
}

DWORD InstallerProcess() { return ProcessNamed(L"LumoraSetup.exe"); }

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
  wchar_t cls[64] = {};
  GetClassNameW(hwnd, cls, 64);
  bool isDialog = lstrcmpW(cls, L"#32770") == 0;
  if (isDialog != search->dialog) return TRUE;
  if (!isDialog && !FindWindowExW(hwnd, nullptr, L"Button", L"退出安装")) return TRUE;
  search->found = hwnd;
  return FALSE;
}

HWND TopLevel(bool dialog) {
  Search search = {InstallerProcess(), dialog, nullptr};
  if (search.pid) EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The text as one message reads it: the window may add to it between asking for the
// length and reading, so the buffer has room to spare and a text that filled it is read again.
std::string WindowText(HWND hwnd) {
  for (int spare = 4096;; spare *= 2) {
    const int n = static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0)) + spare;
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    const int got = static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(n + 1),
                                                  reinterpret_cast<LPARAM>(&text[0])));
    if (got < n) return Utf8(text.c_str(), got);
  }
}

HWND EditBox(HWND main, bool multiLine) {
  for (HWND child = FindWindowExW(main, nullptr, L"Edit", nullptr); child;
       child = FindWindowExW(main, child, L"Edit", nullptr)) {
    bool isMulti = (GetWindowLongPtrW(child, GWL_STYLE) & ES_MULTILINE) != 0;
    if (isMulti == multiLine) return child;
  }
  return nullptr;
}

HWND Control(HWND main, const std::string& name) {
  if (name == "next") return FindWindowExW(main, nullptr, L"Button", L"下一步");
  if (name == "exit") return FindWindowExW(main, nullptr, L"Button", L"退出安装");
  if (name == "browse") return FindWindowExW(main, nullptr, L"Button", L"寻找");
  if (name == "path") return EditBox(main, false);
  if (name == "log") return EditBox(main, true);
  return nullptr;
}

// Written out: MinGW's import library gives IID_IAccessible another value.
const IID kIAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

std::string FocusName(HWND main) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info) || !info.hwndFocus) return "none";
  if (info.hwndFocus == main) return "window";
  for (const char* name : {"next", "exit", "browse", "path", "log"}) {
    HWND control = Control(main, name);
    if (control != info.hwndFocus) continue;
    std::string line = name;
    if (std::string(name) == "path" || std::string(name) == "log") {
      DWORD start = 0, end = 0;
      SendMessageW(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      line += " " + std::to_string(start) + " " + std::to_string(end);
    }
    return line;
  }
  return "other";
}

std::string Bstr(BSTR text) {
  std::string out = text ? Utf8(text, static_cast<int>(SysStringLen(text))) : std::string("-");
  SysFreeString(text);
  return out;
}

// name, role, state (hex) and value of an object's own element.
std::string Describe(IAccessible* object) {
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr, value = nullptr;
  VARIANT role, state;
  VariantInit(&role);
  VariantInit(&state);
  object->get_accName(self, &name);
  object->get_accRole(self, &role);
  object->get_accState(self, &state);
  object->get_accValue(self, &value);
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, "%ld\n%lx\n", role.vt == VT_I4 ? role.lVal : -1L,
                state.vt == VT_I4 ? state.lVal : 0L);
  return Bstr(name) + "\n" + numbers + Bstr(value) + "\n";
}

HWND g_main = nullptr;

void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object_id, LONG child_id, DWORD, DWORD) {
  if (event == EVENT_OBJECT_FOCUS) {
    for (const char* name : {"next", "exit", "browse", "path", "log"}) {
      if (Control(g_main, name) != hwnd) continue;
      std::printf("focus %s\n", name);
      std::fflush(stdout);
    }
    return;
  }
  if (event != EVENT_OBJECT_VALUECHANGE || hwnd != Control(g_main, "log")) return;
  IAccessible* object = nullptr;
  VARIANT child;
  VariantInit(&child);
  if (FAILED(AccessibleObjectFromEvent(hwnd, object_id, child_id, &object, &child)) || !object) return;
  BSTR value = nullptr;
  object->get_accValue(child, &value);
  object->Release();
  std::string text = Bstr(value);
  for (char& c : text)
    if (c == '\r' || c == '\n') c = '|';
  std::fwrite("value ", 1, 6, stdout);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fwrite("\n", 1, 1, stdout);
  std::fflush(stdout);
}

void Print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** wide_argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!wide_argv || argc < 2) return 2;
  std::vector<std::string> argv;
  for (int i = 0; i < argc; ++i) argv.push_back(Utf8(wide_argv[i]));
  LocalFree(wide_argv);
  _setmode(_fileno(stdout), _O_BINARY);  // the log's "\r\n" as it is
  const std::string command = argv[1];
  if (command == "acp") {
    Print(std::to_string(GetACP()) + "\n");
    return 0;
  }
  if (command == "tamper" && argc > 2) {
    const std::wstring path = Wide(argv[2]);
    const DWORD everyone = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    auto opens = [&](DWORD access) {
      HANDLE h = CreateFileW(path.c_str(), access, everyone, nullptr, OPEN_EXISTING, 0, nullptr);
      if (h == INVALID_HANDLE_VALUE) return false;
      CloseHandle(h);
      return true;
    };
    const bool write = opens(GENERIC_WRITE), remove = opens(DELETE);
    const bool deleted = DeleteFileW(path.c_str()) != FALSE;
    const bool renamed = MoveFileW(path.c_str(), (path + L".moved").c_str()) != FALSE;
    Print(std::to_string(write) + " " + std::to_string(remove) + " " + std::to_string(deleted) + " " +
          std::to_string(renamed) + "\n");
    return write || remove || deleted || renamed ? 1 : 0;
  }
  if (command == "hold" && argc > 2) {
    // Another program's handle on the file, sharing reading only, until this one is ended.
    HANDLE held = CreateFileW(Wide(argv[2]).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    if (held == INVALID_HANDLE_VALUE) return 1;
    Print("held\n");
    Sleep(INFINITE);
    return 0;
  }
  if (command == "process" && argc > 2) {
    DWORD pid = ProcessNamed(Wide(argv[2]));
    if (!pid) return 1;
    Print(std::to_string(pid) + "\n" + ImageOf(pid) + "\n");
    return 0;
  }
  if (command == "images" && argc > 2) {
    Print(ImagesNamed(Wide(argv[2])));
    return 0;
  }
  if (command == "link" && argc > 2) {
    CoInitialize(nullptr);
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    const std::wstring wide = Wide(argv[2]);
    wchar_t target[MAX_PATH * 2] = {};
    bool ok = SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                         reinterpret_cast<void**>(&link))) &&
              SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
              SUCCEEDED(file->Load(wide.c_str(), STGM_READ));
    // The ID list keeps every name in UTF-16; Wine writes the link's other copy of the
    // path in the ANSI code page only, where letters it lacks read "?".
    PIDLIST_ABSOLUTE items = nullptr;
    const bool fromItems = ok && SUCCEEDED(link->GetIDList(&items)) && items &&
                           SHGetPathFromIDListW(items, target);
    if (items) CoTaskMemFree(items);
    if (ok && !fromItems) ok = SUCCEEDED(link->GetPath(target, MAX_PATH * 2, nullptr, SLGP_RAWPATH));
    if (file) file->Release();
    if (link) link->Release();
    if (!ok) return 1;
    Print(Utf8(target) + "\n");
    return 0;
  }
  if (command == "box" || command == "box-ok" || command == "box-retry" || command == "dialog-cancel") {
    HWND dialog = TopLevel(true);
    if (!dialog) return 1;
    if (command == "box") {
      HWND text = GetDlgItem(dialog, 0xFFFF);  // the message box's text
      Print(WindowText(dialog) + "\n" + (text ? WindowText(text) : std::string()) + "\n");
    } else {
      const WPARAM button = command == "box-ok" ? IDOK : command == "box-retry" ? IDRETRY : IDCANCEL;
      PostMessageW(dialog, WM_COMMAND, button, 0);
    }
    return 0;
  }
  HWND main = TopLevel(false);
  if (!main) return 1;
  if (command == "focus") {
    Print(FocusName(main) + "\n");
    return 0;
  }
  if (command == "accessible" && argc > 2) {
    HWND control = Control(main, argv[2]);
    if (!control) return 1;
    CoInitialize(nullptr);
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, OBJID_CLIENT, kIAccessible, reinterpret_cast<void**>(&object))) ||
        !object)
      return 1;
    Print(Describe(object));
    object->Release();
    return 0;
  }
  if (command == "events" && argc > 2) {
    CoInitialize(nullptr);
    g_main = main;
    DWORD pid = 0;
    GetWindowThreadProcessId(main, &pid);
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_VALUECHANGE, nullptr, OnEvent, pid, 0,
                                         WINEVENT_OUTOFCONTEXT);
    if (!hook) return 1;
    Print("watching\n");
    const DWORD until = GetTickCount() + static_cast<DWORD>(std::stoi(argv[2]) * 1000);
    MSG msg;
    while (GetTickCount() < until) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    UnhookWinEvent(hook);
    return 0;
  }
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
    HWND control = argv[2] == "window" ? main : Control(main, argv[2]);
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
