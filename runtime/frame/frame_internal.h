// Shared state of the program frame's own files; not for the program.
#pragma once
#include <windows.h>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "runtime/frame/window_layout.h"

namespace lumora {

// Event delivery counter: handlers run only while it is 0.
void RaiseEventCounter();
void LowerEventCounter();
bool EventsEnabled();
// True once ExitProgram or the fatal error has begun.
bool ShuttingDown();
// For the fatal runtime error: no handler runs again, no clean-up routine runs.
void StopEventDelivery();
// Empties the clean-up list for good (the fatal error's exit); libraries stay loaded.
void SkipCleanup();

struct LoadedUnit {
  uint32_t kind = 0;
  uint32_t number = 0;
  bool visible = false;
  bool disabled = false;
  HWND hwnd = nullptr;
  EventBinding events[3];
  EventHandler HandlerFor(int event) const {
    for (const EventBinding& b : events)
      if (b.handler && b.event == event) return b.handler;
    return nullptr;
  }
};

struct LoadedWindow {
  const WindowLayout* layout = nullptr;
  uint32_t number = 0;
  HWND hwnd = nullptr;
  int dpi = 96;  // what the controls' places, sizes and font are scaled to
  bool pending_destroy = false;
  std::vector<HWND> disabled_while_modal;  // never filled: no window is shown modally
  std::vector<LoadedUnit> units;           // the window's own unit first
  HWND focus_when_left = nullptr;          // the control that had the focus at deactivation
  HWND pressed_by_enter = nullptr;         // the button Enter went down on, until it comes up
  bool focus_cues_hidden = false;          // UISF_HIDEFOCUS of the window's UI state
};

LoadedWindow* FindLoadedWindow(uint32_t number);
LoadedWindow* FindLoadedWindowByHandle(HWND top_level);
// The loaded window that `hwnd` is or lies in.
LoadedWindow* LoadedWindowOf(HWND hwnd);
bool AnyWindowLoaded();
void RegisterWindowLayouts(std::initializer_list<const WindowLayout*> layouts);
bool IsMessageLoopRunning();

// Keys the windows handle before the focused control sees them; true when consumed.
bool PreTranslateKey(const MSG& msg);
// Pre-translation, then TranslateMessage and DispatchMessage.
void DispatchWithPreTranslation(const MSG& msg);

// Stops every sound and waits for the players' threads (exit sequence).
void StopAllSounds();
// OLE on the GUI thread, once: after the first window was shown (nothing before needs it,
// and it costs a good part of start-up), or earlier when something asks for it first.
// Nothing in a windowless run.
void EnterOleApartment();
// Leaves the apartment the runtime entered (exit sequence).
void EndRuntimeApartment();
// True after StartWindowlessRuntime.
bool RuntimeIsWindowless();
// The environment as it stood at start-up is taken then (called by StartRuntime).
void TakeEnvironmentSnapshot();

}  // namespace lumora
