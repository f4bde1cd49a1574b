// The program frame: runtime start-up, the windows built from their layouts, the message
// loop, the operations on windows and controls, the exit sequence and the few services
// the frame itself uses (special folders, environment, removing a file, sounds).
// Everything here runs on the GUI thread.
#pragma once
#include <windows.h>
#include <cstdint>
#include <initializer_list>

#include "runtime/values/byte_set.h"
#include "runtime/values/text.h"
#include "runtime/frame/window_layout.h"

namespace lumora {

// The window class of every window the frame loads: how another run finds ours.
inline constexpr wchar_t kFrameWindowClass[] = L"LumoraFrameWindow";

using CleanupRoutine = void (*)();

// Before the program's own start: the current directory set to the program's folder, the
// environment as it stands now. OLE follows once the first window is shown.
// `layouts` are the windows LoadStartWindow can load (kept by pointer: static data).
void StartRuntime(std::initializer_list<const WindowLayout*> layouts);
// Instead of StartRuntime, for a run that shows no window and no box at all: COM in the
// multithreaded apartment, the current directory, the environment; no window is made.
void StartWindowlessRuntime();

// The font every control of a loaded window gets, the same one for the whole run; any
// thread may ask for it.
HFONT ControlFont();
// ControlFont for a window at `dpi`: itself at the system's dpi (the stock font is made for
// it), else one of the same face scaled from it. GUI thread only.
HFONT ControlFontForDpi(int dpi);

// Creates the window `window` and its controls hidden, fires its created event, shows
// it. A window that cannot be created is the fatal error "载入启动窗口失败".
void LoadStartWindow(uint32_t window);
// Dispatches messages until WM_QUIT (posted when the program's last window is gone).
void RunMessageLoop();
// Dispatches every pending message; leaves WM_QUIT in the queue for the loop.
void ProcessEvents();

// Appends `routine` to the clean-up list unless it is there already.
void RegisterCleanup(CleanupRoutine routine);
// Exit sequence (clean-up list, sounds, libraries called by name, hidden window, OLE),
// then ExitProcess(code). A second call goes straight to ExitProcess.
[[noreturn]] void ExitProgram(int code);
// The exit sequence without ExitProcess, for a main routine that returns.
void RunExitSequence();

// Property numbers.
constexpr int kPropertyDisabled = 6;  // truth value, every kind
constexpr int kPropertyContent = 8;   // Text, edit boxes

struct PropertyValue {
  bool truth = false;
  Text text;
  // False when the content held characters GBK cannot hold (they read as "?").
  bool exact = true;
};
void SetControlProperty(uint32_t window, uint32_t control, int property, bool value);
void SetControlProperty(uint32_t window, uint32_t control, int property, const Text& value);
// A literal would otherwise pick the bool overload.
inline void SetControlProperty(uint32_t window, uint32_t control, int property, const char* value) {
  SetControlProperty(window, control, property, Text(value));
}
PropertyValue GetControlProperty(uint32_t window, uint32_t control, int property);

// The Windows handle of the window (control WindowSelf) or of a control; null for a
// unit without a window of its own (the ZIP component).
HWND GetWindowHandle(uint32_t window, uint32_t control);
// The window: destruction is posted (private message 0x8065) and runs when messages are
// next dispatched. A control: destroyed at once and removed from the window's units.
void DestroyWindowOrControl(uint32_t window, uint32_t control);
// The keyboard focus to a control, an edit box with its whole text selected (so that
// typing replaces it); while another window is active, once the window is active again.
void MoveFocusTo(HWND control);
// Each text goes to the end of the edit box's content; the box scrolls to show it.
void AppendEditText(uint32_t window, uint32_t control, std::initializer_list<Text> texts);
inline void AppendEditText(uint32_t window, uint32_t control, const Text& text) {
  AppendEditText(window, control, {text});
}
// The length of the edit box's content, in the positions ReplaceEditTextFrom takes.
int EditTextLength(uint32_t window, uint32_t control);
// Replaces the content from `from` to its end with `text`: a last line rewritten in place.
void ReplaceEditTextFrom(uint32_t window, uint32_t control, int from, const Text& text);

// 3 desktop, 5 start menu (the current user's), 11 temporary directory; always ends in
// one backslash. Any other number or a failure: the empty text.
Text GetSpecialFolder(int number);
// The system's folder for programs of this build, from the system's own settings (not from
// an environment variable, which every process of the person can set): Program Files
// (x86) for the 32-bit program on 64-bit Windows, Program Files otherwise. No final
// backslash; empty when the system will not tell.
Text ProgramFilesFolder();
// The variable as it stood when the program started; empty when not set.
Text ReadEnvVar(const Text& name);
// DeleteFileW; false for a missing or read-only file.
bool RemoveFile(const Text& path);
// Plays a WAV file on a thread of its own, over any sound already playing; the data are
// copied. False when the data are not a wave file. No sound device: silence, true.
bool PlaySoundBytes(ByteSpan sound, bool loop = false);

}  // namespace lumora
