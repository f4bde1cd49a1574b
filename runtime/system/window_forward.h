// Bringing another program's window to the front: a second run shows the person the
// first one instead of a second window.
#pragma once
#include <windows.h>

namespace lumora {

using WindowMatch = bool (*)(HWND window);

// Whether the process runs elevated. A program run without elevation could show a window
// like ours; ours always run elevated.
bool IsProcessElevated(DWORD processId);

// Brings to the front (restored, when minimised) the first visible top-level window of
// another elevated process that `matches` accepts, or the box it has open in front of it.
// False when there is none.
bool BringElevatedWindowForward(WindowMatch matches);

}  // namespace lumora
