// Start-up and clean-up of the skin layer: GDI+ and the frame-dimension identifier.
#pragma once
#include <windows.h>
#include "runtime/values/byte_set.h"

namespace lumora {

// Token of the GDI+ start-up; 0 while GDI+ is not started.
extern ULONG_PTR GdiplusToken;
// GDI+'s FrameDimensionTime GUID in its 16-byte form; filled by StartSkinModule.
extern ByteSet FrameDimensionTimeId;

// Starts GDI+ and fills FrameDimensionTimeId. Called once, before any window exists.
void StartSkinModule();

// Releases what the skin layer still holds (a background still being prepared, the kept
// frame, the scaled backgrounds, every picture made by LoadImageFromBytes) and shuts
// GDI+ down, and the module's state with it. Called last at exit; no GDI+
// object may be used afterwards.
void StopSkinModule();

}  // namespace lumora
