// GDI+ through its flat API, every function looked up by name in the system copy of
// gdiplus.dll (see runtime/values/system_function.h): GDIP(GdipCreateFont)(...). The SDK
// header is used for its types and declarations only; nothing links against gdiplus.
#pragma once
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "runtime/values/system_function.h"

// The flat functions are declared inside Gdiplus::DllExports; SYSTEM_FUNCTION names them
// from the global namespace.
using namespace Gdiplus::DllExports;  // NOLINT
using Gdiplus::GdiplusStartup;
using Gdiplus::GdiplusShutdown;

#define GDIP(function) SYSTEM_FUNCTION("gdiplus.dll", function)

namespace lumora {

using Gdiplus::GpBitmap;
using Gdiplus::GpBrush;
using Gdiplus::GpFont;
using Gdiplus::GpFontFamily;
using Gdiplus::GpGraphics;
using Gdiplus::GpImage;
using Gdiplus::GpPen;
using Gdiplus::GpSolidFill;
using Gdiplus::GpStatus;
using Gdiplus::GpStringFormat;
using Gdiplus::ARGB;

}  // namespace lumora
