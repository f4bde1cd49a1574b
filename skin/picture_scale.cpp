/*
 * Picks the encoded bytes that suit a dpi from a registered list of variants, then decodes them
 * and scales the result if its size is not the one wanted. A decoded image is traced back through
 * its source bytes to its 96-dpi picture, so one that is already a variant can be exchanged for
 * another. Variants must be registered before the lookups that should find them.
 */
#include "skin/picture_scale.h"

#include <vector>

#include "runtime/frame/screen_dpi.h"
#include "skin/composition.h"
#include "skin/png_decoding.h"
#include "skin/scaled_pictures.h"
#include "skin/skin_handles.h"
#include "skin/skin_helpers.h"

namespace lumora {
namespace {

struct Variant {
  ByteSpan picture;
  int dpi;
  ByteSpan bytes;
};

std::vector<Variant>& Variants() {
  static std::vector<Variant> variants;
  return variants;
}

// Compares address and length, not content: equal bytes stored twice count as two pictures.
bool Same(ByteSpan a, ByteSpan b) { return a.data == b.data && a.size == b.size; }

// The 96-dpi bytes a picture stands for: its own, or those it is a variant of; empty for
// an image not decoded from bytes.
ByteSpan PictureBytesOf(GpImage* picture) {
  const ByteSpan source = SourceBytesOf(picture);
  for (const Variant& v : Variants())
    if (Same(v.bytes, source)) return v.picture;
  return source;
}

}  // namespace

void AddPictureVariant(ByteSpan picture, int dpi, ByteSpan variant) {
  Variants().push_back({picture, dpi, variant});
}

ByteSpan PictureBytesForDpi(ByteSpan picture, int dpi) {
  if (dpi <= kDesignDpi) return picture;
  const Variant* chosen = nullptr;
  // For 144 dpi with variants 120, 192 and 168 in that order, 120 is taken first, 192 replaces it,
  // then 168 replaces 192.
  for (const Variant& v : Variants()) {
    if (!Same(v.picture, picture)) continue;
    if (!chosen) {
      chosen = &v;
    } else if (chosen->dpi < dpi) {
      if (v.dpi > chosen->dpi) chosen = &v;  // larger, towards one that is large enough
    } else if (v.dpi >= dpi && v.dpi < chosen->dpi) {
      chosen = &v;  // large enough and nearer
    }
  }
  return chosen ? chosen->bytes : picture;
}

GpImage* PictureVariantForDpi(GpImage* picture, int dpi) {
  const ByteSpan own = PictureBytesOf(picture);
  if (own.empty()) return picture;
  const ByteSpan wanted = PictureBytesForDpi(own, dpi);
  if (Same(wanted, SourceBytesOf(picture))) return picture;
  GpImage* variant = LoadImageOnce(wanted);
  return variant ? variant : picture;
}

GpImage* PictureForDpi(GpImage* picture, int dpi) {
  if (!picture) return nullptr;
  const ByteSpan own = PictureBytesOf(picture);
  // A variant handed in at 96 dpi does not return here; it goes on to be exchanged for its 96-dpi
  // picture.
  if (dpi == kDesignDpi && (own.empty() || Same(own, SourceBytesOf(picture)))) return picture;
  GpImage* chosen = PictureVariantForDpi(picture, dpi);
  PngSize design;
  SIZE size = {};
  if (!own.empty() && ReadPngSize(own, &design)) {
    // Measured from the 96-dpi bytes, not from the chosen variant, whose own size may differ.
    size = {ScaleToDpi(design.width, dpi), ScaleToDpi(design.height, dpi)};
  } else {
    const SIZE natural = ImageSize(picture);
    size = {ScaleToDpi(natural.cx, dpi), ScaleToDpi(natural.cy, dpi)};
  }
  const SIZE has = ImageSize(chosen);
  if (has.cx == size.cx && has.cy == size.cy) return chosen;
  if (GpImage* kept = KeptScaledPicture(chosen, size)) return kept;
  GpImage* scaled = KeepScaledPicture(chosen, ScaledPicture(chosen, size));
  return scaled ? scaled : chosen;
}

}  // namespace lumora
