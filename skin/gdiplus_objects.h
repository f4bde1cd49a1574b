// Small owners of one GDI+ (or global memory) resource each. A create operation on an
// instance that already holds a resource releases the old one first; destroying the
// instance releases what it holds, exactly once. Instances are not copyable.
#pragma once
#include <windows.h>

#include "runtime/values/byte_set.h"
#include "runtime/values/text.h"
#include "runtime/values/win_handles.h"
#include "skin/gdiplus_api.h"

namespace lumora {

// UTF-16 code units of a program text (converted by ToWide), the terminating zero unit included:
// 2 * (units + 1) bytes; the empty text gives two zero bytes.
ByteSet ToWideText(const Text& text);
// The units of a ToWideText result, for the calls that take a wide string.
inline const wchar_t* WideChars(const ByteSet& wide) {
  return reinterpret_cast<const wchar_t*>(wide.data());
}

class PngFontFamily {
 public:
  PngFontFamily() = default;
  ~PngFontFamily() { Delete(); }
  PngFontFamily(const PngFontFamily&) = delete;
  PngFontFamily& operator=(const PngFontFamily&) = delete;

  void Delete();
  // Searches the installed fonts; handle 0 when there is no such family.
  GpStatus CreateFromName(const Text& name);
  GpFontFamily* GetHandle() const { return handle_; }
  void SetHandle(GpFontFamily* family);

 private:
  GpFontFamily* handle_ = nullptr;
};

class PngFont {
 public:
  PngFont() = default;
  ~PngFont() { Delete(); }
  PngFont(const PngFont&) = delete;
  PngFont& operator=(const PngFont&) = delete;

  void Delete();
  GpStatus CreateFromName(const Text& family, float em_size, int style, int unit);
  GpStatus CreateFromDC(HDC dc);
  // The window's own font (WM_GETFONT); 0 when it has none.
  GpFont* CreateFromWindow(HWND window);
  // Bold only for weights 600 and 700; em size |lfHeight| in pixels. Returns the new
  // font, or 0 (a 0 handle leaves the font held so far in place).
  GpFont* CreateFromHFont(HFONT font);
  GpFont* GetHandle() const { return handle_; }
  void SetHandle(GpFont* font);
  GpStatus GetStyle(int* style) const;
  GpStatus GetSize(float* size) const;
  GpStatus GetUnit(int* unit) const;
  GpStatus GetHeight(GpGraphics* graphics, float* height) const;

 private:
  GpFont* handle_ = nullptr;
};

class PngStringFormat {
 public:
  PngStringFormat() = default;
  ~PngStringFormat() { Delete(); }
  PngStringFormat(const PngStringFormat&) = delete;
  PngStringFormat& operator=(const PngStringFormat&) = delete;

  void Delete();
  void Create(int flags = 0, LANGID language = 0);
  void SetAlign(int alignment);
  void SetLineAlign(int line_alignment);
  void SetAlignments(int alignment, int line_alignment);
  void SetHandle(GpStringFormat* format);
  GpStringFormat* GetHandle() const { return handle_; }

 private:
  GpStringFormat* handle_ = nullptr;
};

// A global memory block with a stream on it. The stream is released before the block it
// reads, by Free and by the destructor alike.
class PngMemoryStream {
 public:
  PngMemoryStream() = default;
  ~PngMemoryStream() { Free(); }
  PngMemoryStream(const PngMemoryStream&) = delete;
  PngMemoryStream& operator=(const PngMemoryStream&) = delete;

  void Free();
  // With bytes: a fixed block holding a copy of them, which this instance frees.
  // Without: an empty movable block that belongs to the stream and grows with it.
  IStream* Create(ByteSpan bytes);
  IStream* Create();
  IStream* GetStream() const { return stream_.get(); }
  SIZE_T GetSize() const;
  ByteSet ToBytes() const;

 private:
  HGLOBAL Block() const;

  GlobalMemory memory_;  // owned block (with bytes); empty when the stream owns it
  ComPtr<IStream> stream_;
};

}  // namespace lumora
