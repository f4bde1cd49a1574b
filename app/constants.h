// The built-in constants the window uses from its start.
#pragma once
#if __has_include("assets/assets.h")
#include "assets/assets.h"
#else
#include "runtime/byte_set.h"
namespace lumora {
// Stand-ins until the built-in assets exist: an empty sound is not played.
extern const ByteSpan StartSound;
extern const ByteSpan ExitSound;
extern const ByteSpan IntroText;
}  // namespace lumora
#endif
