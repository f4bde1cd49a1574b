// Pictures decoded from bytes. GDI+ may read the stream again while drawing, so each
// picture keeps its memory stream beside it for its whole life.
#include <memory>
#include <vector>

#include "skin/composition.h"
#include "skin/gdiplus_objects.h"
#include "skin/skin_handles.h"
#include "skin/skin_helpers.h"
#include "skin/skin_module.h"

namespace lumora {
namespace {

struct LoadedImage {
  PngMemoryStream source;  // declared first: destroyed after the image that reads it
  GdipImage image;
};

std::vector<std::unique_ptr<LoadedImage>>& LoadedImages() {
  static std::vector<std::unique_ptr<LoadedImage>> images;
  return images;
}

}  // namespace

GpImage* LoadImageFromBytes(ByteSpan bytes) {
  auto loaded = std::make_unique<LoadedImage>();
  IStream* stream = loaded->source.Create(bytes);
  if (!stream) return nullptr;
  GpImage* image = nullptr;
  if (GDIP(GdipLoadImageFromStream)(stream, &image) != Gdiplus::Ok || !image) return nullptr;
  loaded->image.reset(image);
  if (FrameDimensionTimeId.size() == sizeof(GUID)) {
    // An animated picture shows its first frame; a still one just fails the call.
    GDIP(GdipImageSelectActiveFrame)(image,
                                     reinterpret_cast<const GUID*>(FrameDimensionTimeId.data()), 0);
  }
  LoadedImages().push_back(std::move(loaded));
  return image;
}

void ReleaseLoadedImage(GpImage* image) {
  auto& images = LoadedImages();
  for (auto it = images.begin(); it != images.end(); ++it) {
    if ((*it)->image.get() == image) {
      ForgetScaledBackgrounds(image);
      images.erase(it);
      return;
    }
  }
}

void ReleaseLoadedImages() {
  for (const auto& loaded : LoadedImages()) ForgetScaledBackgrounds(loaded->image.get());
  LoadedImages().clear();
}

}  // namespace lumora
