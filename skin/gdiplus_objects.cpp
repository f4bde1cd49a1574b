/*
 * Wraps fonts, string formats and memory streams in owners that free what they hold, and converts
 * text to the wide strings GDI+ takes. Each create call asks the system for an object and passes
 * it to a setter, which deletes the old one before keeping the new, so a failed GDI+ create
 * usually leaves the owner empty. Fonts look up their family through a temporary family owner that
 * lives only for the call. A memory stream sits either on a block freed here or on one the stream
 * frees itself, and the size and copy calls find the right block in both cases.
 */
#include "skin/gdiplus_objects.h"

#include <cstdlib>
#include <cstring>

#include "runtime/values/wide_text.h"

namespace lumora {

ByteSet ToWideText(const Text& text) {
  const std::wstring wide = ToWide(text);
  // The zero fill supplies the terminator, since the copy below moves only the text's own units:
  // "AB" gets 6 bytes, of which 4 are copied.
  ByteSet bytes((wide.size() + 1) * sizeof(wchar_t), 0);
  memcpy(bytes.data(), wide.c_str(), wide.size() * sizeof(wchar_t));
  return bytes;
}

// ---- PngFontFamily

void PngFontFamily::Delete() {
  if (handle_) GDIP(GdipDeleteFontFamily)(handle_);
  // Cleared so that a second Delete, such as the destructor's after an explicit call, does
  // nothing.
  handle_ = nullptr;
}

GpStatus PngFontFamily::CreateFromName(const Text& name) {
  const ByteSet wide = ToWideText(name);
  GpFontFamily* family = nullptr;
  const GpStatus status = GDIP(GdipCreateFontFamilyFromName)(WideChars(wide), nullptr, &family);
  // Runs on failure too: a name that is not found releases the earlier family and leaves the
  // handle null.
  SetHandle(status == Gdiplus::Ok ? family : nullptr);
  return status;
}

// Takes over the family. It must not be the one already held, because that is deleted first.
void PngFontFamily::SetHandle(GpFontFamily* family) {
  Delete();
  handle_ = family;
}

// ---- PngFont

void PngFont::Delete() {
  if (handle_) GDIP(GdipDeleteFont)(handle_);
  handle_ = nullptr;
}

GpStatus PngFont::CreateFromName(const Text& family_name, float em_size, int style, int unit) {
  PngFontFamily family;
  // The lookup's own status is dropped: an unknown family reaches GdipCreateFont as a null handle,
  // and the status of that call is what the caller gets.
  family.CreateFromName(family_name);
  GpFont* font = nullptr;
  const GpStatus status = GDIP(GdipCreateFont)(family.GetHandle(), em_size, style,
                                               static_cast<Gdiplus::Unit>(unit), &font);
  SetHandle(status == Gdiplus::Ok ? font : nullptr);
  return status;
}

GpStatus PngFont::CreateFromDC(HDC dc) {
  GpFont* font = nullptr;
  const GpStatus status = GDIP(GdipCreateFontFromDC)(dc, &font);
  SetHandle(status == Gdiplus::Ok ? font : nullptr);
  return status;
}

GpFont* PngFont::CreateFromWindow(HWND window) {
  return CreateFromHFont(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
}

namespace {

// The face GDI actually uses for `font`. Wine's stock GUI font names the alias
// "MS Shell Dlg", which GDI+ cannot find as a family; the selected face it can.
Text SelectedFace(HFONT font) {
  MemoryDc dc(CreateCompatibleDC(nullptr));
  if (!dc) return Text();
  // Declared after the DC, so it is destroyed first, while the DC still exists.
  SelectObjectScope select(dc.get(), font);
  wchar_t face[LF_FACESIZE] = {};
  if (GetTextFaceW(dc.get(), LF_FACESIZE, face) <= 0) return Text();
  return FromWideZ(face);
}

}  // namespace

GpFont* PngFont::CreateFromHFont(HFONT font) {
  if (!font) return nullptr;
  LOGFONTW logfont = {};
  if (GetObjectW(font, sizeof logfont, &logfont) == 0) return nullptr;

  int style = Gdiplus::FontStyleRegular;
  if (logfont.lfWeight == 600 || logfont.lfWeight == 700) style |= Gdiplus::FontStyleBold;
  if (logfont.lfItalic == 1) style |= Gdiplus::FontStyleItalic;
  if (logfont.lfUnderline == 1) style |= Gdiplus::FontStyleUnderline;
  if (logfont.lfStrikeOut == 1) style |= Gdiplus::FontStyleStrikeout;

  // FromWideZ reads up to a zero unit, so one is forced into the last place.
  logfont.lfFaceName[LF_FACESIZE - 1] = L'\0';
  PngFontFamily family;
  family.CreateFromName(FromWideZ(logfont.lfFaceName));
  if (!family.GetHandle()) family.CreateFromName(SelectedFace(font));

  // LOGFONT heights may be negative (character height) or positive (cell height); the sign is
  // dropped, so -16 and 16 both give 16 pixels.
  const float em_size = static_cast<float>(abs(logfont.lfHeight));
  GpFont* created = nullptr;
  if (GDIP(GdipCreateFont)(family.GetHandle(), em_size, style, Gdiplus::UnitPixel, &created) !=
      Gdiplus::Ok) {
    created = nullptr;
  }
  // From here a failure does release the earlier font, unlike the early returns above, which leave
  // it alone.
  SetHandle(created);
  return created;
}

void PngFont::SetHandle(GpFont* font) {
  Delete();
  handle_ = font;
}

GpStatus PngFont::GetStyle(int* style) const {
  // Starts at 0 so that the caller's variable gets a defined value even when the call fails; the
  // other getters do the same.
  INT value = 0;
  const GpStatus status = GDIP(GdipGetFontStyle)(handle_, &value);
  *style = value;
  return status;
}

GpStatus PngFont::GetSize(float* size) const {
  Gdiplus::REAL value = 0;
  const GpStatus status = GDIP(GdipGetFontSize)(handle_, &value);
  *size = value;
  return status;
}

GpStatus PngFont::GetUnit(int* unit) const {
  Gdiplus::Unit value = Gdiplus::UnitWorld;
  const GpStatus status = GDIP(GdipGetFontUnit)(handle_, &value);
  *unit = static_cast<int>(value);
  return status;
}

GpStatus PngFont::GetHeight(GpGraphics* graphics, float* height) const {
  Gdiplus::REAL value = 0;
  const GpStatus status = GDIP(GdipGetFontHeight)(handle_, graphics, &value);
  *height = value;
  return status;
}

// ---- PngStringFormat

void PngStringFormat::Delete() {
  if (handle_) GDIP(GdipDeleteStringFormat)(handle_);
  handle_ = nullptr;
}

void PngStringFormat::Create(int flags, LANGID language) {
  GpStringFormat* format = nullptr;
  // Nothing is returned, so a failure shows only as a null GetHandle.
  if (GDIP(GdipCreateStringFormat)(flags, language, &format) != Gdiplus::Ok) format = nullptr;
  SetHandle(format);
}

void PngStringFormat::SetAlign(int alignment) {
  GDIP(GdipSetStringFormatAlign)(handle_, static_cast<Gdiplus::StringAlignment>(alignment));
}

void PngStringFormat::SetLineAlign(int line_alignment) {
  GDIP(GdipSetStringFormatLineAlign)(handle_,
                                     static_cast<Gdiplus::StringAlignment>(line_alignment));
}

void PngStringFormat::SetAlignments(int alignment, int line_alignment) {
  SetAlign(alignment);
  SetLineAlign(line_alignment);
}

void PngStringFormat::SetHandle(GpStringFormat* format) {
  Delete();
  handle_ = format;
}

// ---- PngMemoryStream

void PngMemoryStream::Free() {
  stream_.reset();  // the stream reads the block: it goes first
  memory_.reset();
}

IStream* PngMemoryStream::Create(ByteSpan bytes) {
  Free();
  GlobalMemory block(GlobalAlloc(GMEM_FIXED, bytes.size));
  if (!block) return nullptr;
  if (void* target = GlobalLock(block.get())) {
    // An empty span may carry a null pointer, which memcpy must not be given.
    if (bytes.size) memcpy(target, bytes.data, bytes.size);
    GlobalUnlock(block.get());
  }
  // FALSE keeps the block ours: releasing the stream does not free it. On failure the local owner
  // frees it on return.
  if (FAILED(CreateStreamOnHGlobal(block.get(), FALSE, stream_.out()))) return nullptr;
  memory_ = std::move(block);
  return stream_.get();
}

IStream* PngMemoryStream::Create() {
  Free();
  // The block must be movable, because the stream reallocates it as data is written.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 0);
  if (!block) return nullptr;
  // TRUE gives the block to the stream, so memory_ stays empty; holding it there as well would
  // free it twice. When the call fails nothing has taken the block, and it is freed by hand.
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, stream_.out()))) {
    GlobalFree(block);
    return nullptr;
  }
  return stream_.get();
}

HGLOBAL PngMemoryStream::Block() const {
  if (memory_) return memory_.get();
  // Asked of the stream on each call and not remembered, since growing the block can change its
  // handle.
  HGLOBAL block = nullptr;
  if (stream_ && SUCCEEDED(GetHGlobalFromStream(stream_.get(), &block))) return block;
  return nullptr;
}

SIZE_T PngMemoryStream::GetSize() const {
  HGLOBAL block = Block();
  // GlobalSize reports the allocated size, which can be larger than the size asked for.
  return block ? GlobalSize(block) : 0;
}

ByteSet PngMemoryStream::ToBytes() const {
  HGLOBAL block = Block();
  const SIZE_T size = block ? GlobalSize(block) : 0;
  ByteSet bytes;
  if (!size) return bytes;
  if (const void* source = GlobalLock(block)) {
    bytes.assign(static_cast<const uint8_t*>(source), static_cast<const uint8_t*>(source) + size);
    GlobalUnlock(block);
  }
  return bytes;
}

}  // namespace lumora
