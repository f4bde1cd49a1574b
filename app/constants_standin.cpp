/*
 * Defines the three spans without data where assets/assets.h is absent.
 */
#include "app/constants.h"

#if !__has_include("assets/assets.h")
namespace lumora {
const ByteSpan StartSound;
const ByteSpan ExitSound;
const ByteSpan IntroText;
}  // namespace lumora
#endif
