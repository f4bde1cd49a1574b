// The built-in sounds are stored smaller than their waves, without loss: the wave's header
// as it is, then its 16-bit samples as their differences from a straight line through the
// two samples before, deflated (assets/tools/embed-assets.py writes them). Unpacking one
// takes about a millisecond and gives back the wave byte for byte.
#pragma once
#include "runtime/values/byte_set.h"

namespace lumora {

// True when `sound` is a packed wave rather than a wave.
bool IsPackedSound(ByteSpan sound);
// The wave a packed sound holds, into `wave`; false when it is damaged.
bool UnpackSound(ByteSpan sound, ByteSet* wave);

}  // namespace lumora
