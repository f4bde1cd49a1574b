/*
 * Starts and stops GDI+ for the skin layer. The token doubles as the started flag: stopping
 * without one does nothing, and stopping clears it, so a second stop is harmless.
 */
#include "skin/skin_module.h"

#include "runtime/watch/work_span.h"
#include "skin/back_image_preparation.h"
#include "skin/composition.h"
#include "skin/gdiplus_api.h"
#include "skin/gdiplus_objects.h"
#include "skin/skin_helpers.h"

namespace lumora {

ULONG_PTR GdiplusToken = 0;
ByteSet FrameDimensionTimeId;

void StartSkinModule() {
  Gdiplus::GdiplusStartupInput input;  // version 1, no callback, background thread, codecs
  input.GdiplusVersion = 1;
  input.DebugEventCallback = nullptr;
  input.SuppressBackgroundThread = FALSE;
  input.SuppressExternalCodecs = FALSE;
  ULONG_PTR token = 0;
  SYSTEM_FUNCTION("gdiplus.dll", GdiplusStartup)(&token, &input, nullptr);
  GdiplusToken = token;
  MarkSinceStart("start_gdiplus");

  // Sized before the conversion, because CLSIDFromString writes its 16 bytes straight into this
  // buffer.
  FrameDimensionTimeId.assign(sizeof(CLSID), 0);
  const ByteSet text = ToWideText("{6AEDBD6D-3FB5-418A-83A6-7F45229DC872}");
  CLSIDFromString(reinterpret_cast<LPCOLESTR>(text.data()),
                  reinterpret_cast<CLSID*>(FrameDimensionTimeId.data()));
}

void StopSkinModule() {
  if (!GdiplusToken) return;
  // These three come before the shutdown, since GDI+ objects can no longer be disposed once GDI+
  // has stopped.
  DropPreparedBackImage();
  ReleaseCompositionState();
  ReleaseLoadedImages();
  SYSTEM_FUNCTION("gdiplus.dll", GdiplusShutdown)(GdiplusToken);
  GdiplusToken = 0;
  FrameDimensionTimeId = ByteSet();
}

}  // namespace lumora
