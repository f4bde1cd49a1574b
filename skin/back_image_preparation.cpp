#include "skin/back_image_preparation.h"

#include <cstring>
#include <memory>

#include "runtime/values/win_handles.h"
#include "runtime/watch/work_span.h"
#include "skin/composition.h"
#include "skin/layered_surface.h"
#include "skin/skin_helpers.h"

namespace lumora {
namespace {

// Written by the preparing thread until it ends, read by the GUI thread only after
// waiting for that end.
struct Preparation {
  ByteSpan bytes;
  SIZE size;
  HFONT text_font;
  DecodedPicturePtr picture;
  GdipImage scaled;
  GdipImage frame;  // the first composition's, its pages already touched
  bool picture_taken = false;
  LOGFONTW described = {};
  std::unique_ptr<PngFont> font;
  std::unique_ptr<LayeredSurface> surface;  // the first present's, its pages touched too
  bool surface_taken = false;
  KernelHandle ready;  // set once the picture, its stretch and the font are made
  KernelHandle thread;
};

std::unique_ptr<Preparation>& Held() {
  static std::unique_ptr<Preparation> preparation;
  return preparation;
}

DWORD WINAPI Prepare(void* parameter) {
  auto* preparation = static_cast<Preparation*>(parameter);
  preparation->picture = DecodePicture(preparation->bytes);
  if (preparation->picture) {
    preparation->scaled = ScaledPicture(PictureOf(*preparation->picture), preparation->size);
  }
  // The first composition's frame, its pages paid here rather than there.
  if (preparation->scaled) preparation->frame = CreateWrittenFrame(preparation->size);
  MarkSinceStart("start_background_decoded");
  if (preparation->text_font && GetObjectW(preparation->text_font, sizeof preparation->described,
                                           &preparation->described) != 0) {
    auto font = std::make_unique<PngFont>();
    if (font->CreateFromHFont(preparation->text_font)) preparation->font = std::move(font);
  }
  // Once ready is set, the window takes what was made: only `size` is read after that.
  const bool stretched = static_cast<bool>(preparation->scaled);
  if (preparation->ready) SetEvent(preparation->ready.get());
  // What the first present needs, made while the window's first frame is composed.
  if (stretched) {
    auto surface = std::make_unique<LayeredSurface>(preparation->size);
    surface->Clear();
    if (surface->valid()) preparation->surface = std::move(surface);
    LearnPremultiplication();
  }
  return 0;
}

// The held preparation, its thread ended; 0 when none is held.
Preparation* Finished() {
  Preparation* preparation = Held().get();
  if (preparation && preparation->thread) {
    WaitForSingleObject(preparation->thread.get(), INFINITE);
    preparation->thread.reset();
  }
  return preparation;
}

// The held preparation with its picture and font made; 0 when none is held.
Preparation* Ready() {
  Preparation* preparation = Held().get();
  if (!preparation || !preparation->ready) return Finished();
  WaitForSingleObject(preparation->ready.get(), INFINITE);
  return preparation;
}

// Lets the preparation go once the picture, the font and the surface are taken.
void ReleaseIfTaken() {
  Preparation* held = Held().get();
  if (held && held->picture_taken && !held->font && held->surface_taken) {
    Finished();
    Held().reset();
  }
}

}  // namespace

void PrepareBackImage(ByteSpan bytes, SIZE size, HFONT text_font) {
  if (Held()) return;
  auto preparation = std::make_unique<Preparation>();
  preparation->bytes = bytes;
  preparation->size = size;
  preparation->text_font = text_font;
  preparation->ready.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  preparation->thread.reset(CreateThread(nullptr, 0, Prepare, preparation.get(), 0, nullptr));
  // Without a thread the window decodes and stretches the picture itself, as ever.
  if (preparation->thread) Held() = std::move(preparation);
}

GpImage* TakePreparedBackImage(ByteSpan bytes, SIZE size, GdipImage* scaled, GdipImage* frame) {
  Preparation* held = Held().get();
  if (!held || held->picture_taken || held->bytes.data != bytes.data ||
      held->bytes.size != bytes.size) {
    return nullptr;
  }
  Preparation* preparation = Ready();
  if (preparation->size.cx == size.cx && preparation->size.cy == size.cy) {
    *scaled = std::move(preparation->scaled);
    if (frame) *frame = std::move(preparation->frame);
  } else {
    preparation->surface_taken = true;  // no window of its size will ask for it
  }
  GpImage* picture = KeepPicture(std::move(preparation->picture));
  preparation->picture_taken = true;
  ReleaseIfTaken();
  return picture;
}

std::unique_ptr<PngFont> TakePreparedFont(const LOGFONTW& described) {
  Preparation* held = Held().get();
  if (!held || !held->text_font) return nullptr;
  Preparation* preparation = Ready();
  if (!preparation->font || memcmp(&preparation->described, &described, sizeof described) != 0) {
    return nullptr;
  }
  std::unique_ptr<PngFont> font = std::move(preparation->font);
  ReleaseIfTaken();
  return font;
}

std::unique_ptr<LayeredSurface> TakePreparedSurface(SIZE size) {
  Preparation* held = Held().get();
  if (!held || held->surface_taken) return nullptr;
  Preparation* preparation = Finished();
  preparation->surface_taken = true;
  std::unique_ptr<LayeredSurface> surface = std::move(preparation->surface);
  ReleaseIfTaken();
  if (surface && (surface->size().cx != size.cx || surface->size().cy != size.cy)) return nullptr;
  return surface;
}

void DropPreparedBackImage() {
  Finished();
  Held().reset();
}

}  // namespace lumora
