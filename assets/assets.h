// The constants built into the installer: the window's pictures and sounds, its fixed
// texts and the seal of the payload archive. All are read-only bytes inside the executable
// and are never freed. Every constant is followed in memory by a zero byte (not counted in its size), so
// the GBK texts can also be passed on as C strings.
#pragma once
#include <cstddef>

#include "runtime/values/byte_set.h"
#include "runtime/files/image_tail.h"

namespace lumora {

// The suite's files: a ZIP archive written to the temporary directory and extracted. It
// is appended to the program's file behind the image (read with ImageTailReader); the
// image holds its length and SHA-256. Size 0: built without one.
extern const TailSeal PayloadArchive;

// Sounds: RIFF WAVE, PCM, mono, 44,100 Hz, 16 bit.
extern const ByteSpan StartSound;   // window created
extern const ByteSpan ExitSound;    // Exit pressed; shorter than the wait that follows
extern const ByteSpan ClickSound;   // every press of Next
extern const ByteSpan ErrorSound;   // every failed install step
extern const ByteSpan DoneSound;    // installation complete

// Pictures: PNG, 8-bit RGBA.
extern const ByteSpan BackgroundImage;  // 797 x 545, stretched over the whole window
extern const ByteSpan NextNormal1;      // 140 x 50: Next before installing (arrow)
extern const ByteSpan NextHover1;
extern const ByteSpan NextPressed1;
extern const ByteSpan NextNormal2;      // 140 x 50: Next after installing (folder, "open")
extern const ByteSpan NextHover2;
extern const ByteSpan NextPressed2;
extern const ByteSpan ExitNormal;       // 140 x 50
extern const ByteSpan ExitHover;
extern const ByteSpan ExitPressed;
extern const ByteSpan BrowseImage;      // 60 x 30, normal state only

// Pictures painted for scaled screens: `bytes` is `*picture` painted for `dpi` (144 for
// 150%, 192 for 200%), a button at its size times the scale, the background at the
// window's. A replaced asset folder may bring none.
struct PictureVariant {
  const ByteSpan* picture;
  int dpi;
  ByteSpan bytes;
};
extern const PictureVariant PictureVariants[];
extern const size_t PictureVariantCount;

// Texts, GBK, CRLF between lines, no final line break.
extern const ByteSpan IntroText;              // the log box's first content
extern const ByteSpan TitleLine;              // heads the log from the first press of Next

// The publisher's forum (scheme and host); IntroText names the same address.
extern const char ForumUrl[];

}  // namespace lumora
