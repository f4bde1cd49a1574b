// A window described as data: its own unit, then its controls in layout (and tab)
// order. The runtime builds the window from this table and routes its events.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>

#include "runtime/values/text.h"

namespace lumora {

using EventHandler = void (*)();

// The control number by which a window addresses itself.
constexpr uint32_t WindowSelf = 0x06010000;

// Kind codes of the units a layout can hold.
namespace unit_kind {
constexpr uint32_t kWindow = 0x00010001;
constexpr uint32_t kEditBox = 0x00010005;
constexpr uint32_t kButton = 0x0001000B;
constexpr uint32_t kZipComponent = 0x00040001;  // no window of its own
}  // namespace unit_kind

// Event numbers.
namespace unit_event {
constexpr int kCreated = 0;     // window: created, before it is first shown
constexpr int kDestroying = 2;  // window: WM_DESTROY, its controls still exist
constexpr int kDpiChanged = 3;  // window: moved to a screen of other scaling, laid out again
constexpr int kClicked = 0;     // button: BN_CLICKED
}  // namespace unit_event

struct EventBinding {
  int event = -1;
  EventHandler handler = nullptr;
};

struct UnitLayout {
  uint32_t kind = 0;
  uint32_t number = 0;
  const char* name = "";
  // Pixels at 96 dpi; a window on a scaled screen gets them scaled to its dpi.
  int left = 0, top = 0, width = 0, height = 0;
  Text text;
  // Windows styles. For controls the runtime adds WS_CHILD; WS_VISIBLE marks a visible
  // unit and WS_DISABLED a disabled one.
  DWORD style = 0;
  DWORD ex_style = 0;
  EventBinding events[3];
};

struct WindowLayout {
  uint32_t number = 0;
  UnitLayout window;  // kind kWindow, number WindowSelf
  const UnitLayout* controls = nullptr;
  size_t control_count = 0;
  bool esc_closes = false;         // Esc sends the window WM_CLOSE
  bool enter_moves_focus = false;  // Enter moves the focus like Tab
  bool centred = false;            // centred on the screen when shown
  // Asked when the window is closed from outside (Esc, Alt+F4); false keeps it, and the
  // program closes it itself once it may (after taking back unfinished work).
  bool (*may_close)() = nullptr;
  // Tab and Shift+Tab walk these controls in this order (reading order), skipping hidden
  // and disabled ones; without a list, every tab stop in layout order.
  const uint32_t* tab_order = nullptr;
  size_t tab_order_count = 0;
  // Enter presses this button while it can be pressed, unless the focus is on another
  // button; 0: none.
  uint32_t default_button = 0;
};

}  // namespace lumora
