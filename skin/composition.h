// The picture of a layered window: one 32-bit ARGB frame of the whole window made of its
// background picture and a drawing of every skinned child, handed to UpdateLayeredWindow.
// Also the caret line of the focused edit box, which the system caret cannot show there.
#pragma once
#include <windows.h>

#include "skin/gdiplus_api.h"
#include "skin/skin_handles.h"

namespace lumora {

// Caret state of the focused layered edit box (one GUI thread, no locking).
extern int CaretVisible;   // caret phase, toggled by the caret timer
extern HWND FocusWindow;   // parent of the layered edit box that has the focus, or 0
extern HWND FocusEdit;     // that edit box, or 0
// The last frame composed for FocusWindow, or, while no edit box has the focus, for the
// window composed last (KeptWindow either way); owned here. A change that one child shows
// is composed into it (RecomposeChild) instead of a whole new frame.
extern GdipImage LastFrame;
extern HWND KeptWindow;

// Composes a fresh frame of the window and presents it; keeps it as LastFrame when the
// window is FocusWindow or no window has the focus, disposes it otherwise. The one way to
// bring a layered window's whole picture up to date.
void ComposeWindow(HWND window);

// A new transparent frame as large as the window's rectangle (0 on failure).
GdipImage CreateFrame(HWND window);
// A new transparent frame of `size` whose pixels were all written once: new memory costs
// its pages when first written (a window's worth, several milliseconds under Wine), which
// this pays ahead, on any thread. 0 on failure.
GdipImage CreateWrittenFrame(SIZE size);
// Draws the window's background picture (stretched over the whole frame) and then every
// skinned child, bottom of the z-order first (the top one shows on top), into `frame`, a transparent
// frame of the window's size (CreateFrame). With `reuse_scaled_background` false the
// picture is stretched again instead of copied from the scaled one kept for the window;
// both give the same pixels.
void ComposeFrame(HWND window, GpImage* frame, bool reuse_scaled_background = true);

// The layers of a composition, from the bottom: the background picture, then the skinned
// children in z-order. One child can split them, or, an edit box, split them between its
// body (fill, border) and its text, which is drawn last.
enum AreaLayers { kAllLayers, kBeneathSplit, kSplitAndAbove, kBeneathSplitText, kSplitTextAndAbove };

// Composes `area` of `frame`, a frame of the window composed before, cut to the area; the
// rest of the frame stays. All layers give there the pixels a whole composition gives;
// kBeneathSplit only the background and the children below `split`; kSplitAndAbove draws
// `split` and the children above it over what the area already holds. kBeneathSplitText
// and kSplitTextAndAbove do the same with `split`'s body counted below and its text above.
void ComposeArea(HWND window, GpImage* frame, const RECT& area, AreaLayers layers = kAllLayers,
                 HWND split = nullptr);

// Where a child's drawing can reach in the window's client area: its window rectangle,
// the border's right and bottom lines just outside it, and a margin.
RECT ChildReach(HWND window, HWND child);

// Draws one skinned child, by its kind, at its place in the window's client area, with
// `graphics`, a graphics of `frame` cut to `clip` (not cut when null). Without a frame
// everything is drawn through the graphics. An edit box's text goes over its body: the
// two can be drawn apart (`parts`).
enum ChildParts { kWholeChild, kChildBody, kChildText };
void DrawSkinnedChild(HWND window, HWND child, GpGraphics* graphics, GpImage* frame = nullptr,
                      const RECT* clip = nullptr, ChildParts parts = kWholeChild);

// Pushes a frame to the screen with per-pixel alpha; with `caret` the caret line of
// FocusEdit is drawn over it. The frame stays with its owner. LastFrame, which the
// window's surface already holds premultiplied (presentation.h), is not copied again.
void PresentLayered(HWND window, GpImage* frame, int caret = 0);

// A 12-pixel vertical line centred in the edit box, 5 pixels right of its caret.
void DrawCaretLine(HWND window, HWND edit, GpGraphics* graphics);

// `picture` stretched over a transparent bitmap of `size`, as a composition draws it;
// touches nothing else, so any thread may make one. 0 on failure.
GdipImage ScaledPicture(GpImage* picture, SIZE size);
// Takes `scaled` (ScaledPicture of `picture` at the window's size) as the window's scaled
// background, so that compositing the window with that picture does not stretch it again;
// and `frame`, a bitmap of that size, for the next composition when none is kept yet.
void AdoptScaledBackground(HWND window, GpImage* picture, GdipImage scaled, GdipImage frame = GdipImage());

// Disposes LastFrame, the scaled pictures, the surfaces and the kept fonts (at exit,
// before GDI+ stops).
void ReleaseCompositionState();

}  // namespace lumora
