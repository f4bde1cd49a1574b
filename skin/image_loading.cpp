// Pictures decoded from bytes, each kept with the memory it reads from for its whole life.
#include <memory>
#include <vector>

#include "skin/composition.h"
#include "skin/gdiplus_objects.h"
#include "skin/locked_pixels.h"
#include "skin/scaled_pictures.h"
#include "skin/png_decoding.h"
#include "skin/skin_handles.h"
#include "skin/skin_helpers.h"
#include "skin/skin_module.h"

namespace lumora {

struct DecodedPicture {
  // Declared first: destroyed after the image that reads them. GDI+ may read the stream
  // again while drawing; a picture we decoded ourselves reads its pixels in place.
  PngMemoryStream source;
  std::vector<uint32_t> pixels;
  GdipImage image;
  ByteSpan from;  // the bytes decoded, which outlive the picture
};

namespace {

std::vector<DecodedPicturePtr>& LoadedImages() {
  static std::vector<DecodedPicturePtr> images;
  return images;
}

}  // namespace

DecodedPicturePtr DecodePicture(ByteSpan bytes) {
  DecodedPicturePtr decoded(new DecodedPicture());
  decoded->from = bytes;
  RgbaPicture rgba;
  if (DecodeRgbaPng(bytes, &rgba)) {
    // What GDI+'s own decoding makes of such a PNG, a 32bppARGB bitmap of these pixels,
    // without copying them.
    decoded->pixels = std::move(rgba.pixels);
    decoded->image = BitmapOverPixels(decoded->pixels.data(), rgba.width, rgba.height);
    if (decoded->image) return decoded;
  }
  IStream* stream = decoded->source.Create(bytes);
  if (!stream) return nullptr;
  GpImage* image = nullptr;
  if (GDIP(GdipLoadImageFromStream)(stream, &image) != Gdiplus::Ok || !image) return nullptr;
  decoded->image.reset(image);
  if (FrameDimensionTimeId.size() == sizeof(GUID)) {
    // An animated picture shows its first frame; a still one just fails the call.
    GDIP(GdipImageSelectActiveFrame)(image,
                                     reinterpret_cast<const GUID*>(FrameDimensionTimeId.data()), 0);
  }
  return decoded;
}

GpImage* PictureOf(const DecodedPicture& decoded) { return decoded.image.get(); }

void DiscardPicture::operator()(DecodedPicture* decoded) const { delete decoded; }

GpImage* KeepPicture(DecodedPicturePtr decoded) {
  if (!decoded) return nullptr;
  GpImage* image = decoded->image.get();
  LoadedImages().push_back(std::move(decoded));
  return image;
}

GpImage* LoadImageFromBytes(ByteSpan bytes) { return KeepPicture(DecodePicture(bytes)); }

GpImage* LoadImageOnce(ByteSpan bytes) {
  for (const auto& loaded : LoadedImages()) {
    if (loaded->from.data == bytes.data && loaded->from.size == bytes.size) return loaded->image.get();
  }
  return LoadImageFromBytes(bytes);
}

ByteSpan SourceBytesOf(GpImage* image) {
  for (const auto& loaded : LoadedImages()) {
    if (loaded->image.get() == image) return loaded->from;
  }
  return ByteSpan();
}

void ReleaseLoadedImage(GpImage* image) {
  auto& images = LoadedImages();
  for (auto it = images.begin(); it != images.end(); ++it) {
    if ((*it)->image.get() == image) {
      ForgetScaledPictures(image);
      images.erase(it);
      return;
    }
  }
}

void ReleaseLoadedImages() {
  ForgetScaledPictures();
  LoadedImages().clear();
}

}  // namespace lumora
