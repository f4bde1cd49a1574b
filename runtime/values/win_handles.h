// Small owners for Win32 handles: each closes its handle exactly once, copying is
// deleted, moving hands the handle over.
#pragma once
#include <windows.h>
#include <objbase.h>
#include <wincrypt.h>
#include <utility>

namespace lumora {

// Traits supply the empty value (Invalid), the test for something to close (Valid) and the closing
// call (Close). One handle must not be given to two owners, since each would close it.
template <typename T, typename Traits>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(T h) : h_(h) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  // release() leaves the source at Invalid, so its destructor closes nothing.
  UniqueHandle(UniqueHandle&& o) noexcept : h_(o.release()) {}
  UniqueHandle& operator=(UniqueHandle&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }

  T get() const { return h_; }
  bool valid() const { return Traits::Valid(h_); }
  explicit operator bool() const { return valid(); }
  // The caller takes over the duty to close the returned handle.
  T release() { T h = h_; h_ = Traits::Invalid(); return h; }
  // Closes the old handle before storing the new one, so `h` must not be the handle already held:
  // it would be stored closed.
  void reset(T h = Traits::Invalid()) {
    if (Traits::Valid(h_)) Traits::Close(h_);
    h_ = h;
  }

 private:
  T h_ = Traits::Invalid();
};

struct KernelHandleTraits {  // CreateEvent, OpenProcess, CreateThread ...: null is invalid
  static HANDLE Invalid() { return nullptr; }
  // Both failure values are refused. The pseudo handle from GetCurrentProcess equals
  // INVALID_HANDLE_VALUE, so it counts as empty and is not closed.
  static bool Valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { CloseHandle(h); }
};
struct FileHandleTraits {  // CreateFile, CreateToolhelp32Snapshot: INVALID_HANDLE_VALUE
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static bool Valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { CloseHandle(h); }
};
// Search handles from FindFirstFile need FindClose; CloseHandle does not end a search.
struct FindHandleTraits {
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static bool Valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { FindClose(h); }
};
struct RegKeyTraits {
  static HKEY Invalid() { return nullptr; }
  static bool Valid(HKEY h) { return h != nullptr; }
  static void Close(HKEY h) { RegCloseKey(h); }
};
// FreeLibrary gives back one reference, so the handle must come from a LoadLibrary call, not from
// GetModuleHandle, which adds none.
struct ModuleTraits {
  static HMODULE Invalid() { return nullptr; }
  static bool Valid(HMODULE h) { return h != nullptr; }
  static void Close(HMODULE h) { FreeLibrary(h); }
};
// DeleteObject fails while a pen, brush, font or bitmap is selected into a DC, so the object has
// to be deselected before its owner goes.
template <typename G>
struct GdiObjectTraits {  // bitmaps, brushes, pens, fonts, regions
  static G Invalid() { return nullptr; }
  static bool Valid(G h) { return h != nullptr; }
  static void Close(G h) { DeleteObject(h); }
};
// A DC that was created is deleted; one borrowed from a window goes back through ReleaseDC, as in
// WindowDc.
struct MemoryDcTraits {  // CreateCompatibleDC
  static HDC Invalid() { return nullptr; }
  static bool Valid(HDC h) { return h != nullptr; }
  static void Close(HDC h) { DeleteDC(h); }
};
// Memory that SetClipboardData accepts belongs to the system, so the owner must give it up with
// release() first.
struct GlobalMemoryTraits {
  static HGLOBAL Invalid() { return nullptr; }
  static bool Valid(HGLOBAL h) { return h != nullptr; }
  static void Close(HGLOBAL h) { GlobalFree(h); }
};
struct LocalMemoryTraits {  // what the system hands back for LocalFree (security descriptors)
  static HLOCAL Invalid() { return nullptr; }
  static bool Valid(HLOCAL h) { return h != nullptr; }
  static void Close(HLOCAL h) { LocalFree(h); }
};

// Hashes made from a provider are to be destroyed before it. Members are destroyed in reverse
// order, so declare the provider ahead of its hash.
struct CryptProviderTraits {  // CryptAcquireContext
  static HCRYPTPROV Invalid() { return 0; }
  static bool Valid(HCRYPTPROV h) { return h != 0; }
  static void Close(HCRYPTPROV h) { CryptReleaseContext(h, 0); }
};
struct CryptHashTraits {  // CryptCreateHash
  static HCRYPTHASH Invalid() { return 0; }
  static bool Valid(HCRYPTHASH h) { return h != 0; }
  static void Close(HCRYPTHASH h) { CryptDestroyHash(h); }
};

using KernelHandle = UniqueHandle<HANDLE, KernelHandleTraits>;
using FileHandle = UniqueHandle<HANDLE, FileHandleTraits>;
using FindHandle = UniqueHandle<HANDLE, FindHandleTraits>;
using RegKey = UniqueHandle<HKEY, RegKeyTraits>;
using Module = UniqueHandle<HMODULE, ModuleTraits>;
using Bitmap = UniqueHandle<HBITMAP, GdiObjectTraits<HBITMAP>>;
using Brush = UniqueHandle<HBRUSH, GdiObjectTraits<HBRUSH>>;
using Pen = UniqueHandle<HPEN, GdiObjectTraits<HPEN>>;
using Font = UniqueHandle<HFONT, GdiObjectTraits<HFONT>>;
using MemoryDc = UniqueHandle<HDC, MemoryDcTraits>;
using GlobalMemory = UniqueHandle<HGLOBAL, GlobalMemoryTraits>;
using LocalMemory = UniqueHandle<HLOCAL, LocalMemoryTraits>;
using CryptProvider = UniqueHandle<HCRYPTPROV, CryptProviderTraits>;
using CryptHash = UniqueHandle<HCRYPTHASH, CryptHashTraits>;

// GetDC (client area) or GetWindowDC (whole window, frame included) with ReleaseDC:
// the release needs the window as well.
class WindowDc {
 public:
  enum Area { kClientArea, kWholeWindow };
  explicit WindowDc(HWND hwnd, Area area = kClientArea)
      : hwnd_(hwnd), dc_(area == kWholeWindow ? GetWindowDC(hwnd) : GetDC(hwnd)) {}
  // ReleaseDC must run on the thread that called GetDC, so the object must be destroyed on the
  // thread that built it.
  ~WindowDc() { if (dc_) ReleaseDC(hwnd_, dc_); }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }
 private:
  HWND hwnd_;
  HDC dc_;
};

// Selects an object into a DC for a scope and puts the previous one back.
class SelectObjectScope {
 public:
  // Declare the scope after the owners of the DC and the object, so the old object is back before
  // either is deleted.
  SelectObjectScope(HDC dc, HGDIOBJ obj) : dc_(dc), old_(SelectObject(dc, obj)) {}
  ~SelectObjectScope() { if (old_ && old_ != HGDI_ERROR) SelectObject(dc_, old_); }
  SelectObjectScope(const SelectObjectScope&) = delete;
  SelectObjectScope& operator=(const SelectObjectScope&) = delete;
 private:
  HDC dc_;
  HGDIOBJ old_;
};

// A COM interface pointer, released once.
template <typename I>
class ComPtr {
 public:
  ComPtr() = default;
  // Takes over the caller's reference without AddRef; the destructor gives it back.
  explicit ComPtr(I* p) : p_(p) {}
  ~ComPtr() { reset(); }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ComPtr(ComPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  ComPtr& operator=(ComPtr&& o) noexcept {
    // Without the self test, moving a pointer onto itself would release the interface and leave
    // null.
    if (this != &o) { reset(); p_ = o.p_; o.p_ = nullptr; }
    return *this;
  }
  I* get() const { return p_; }
  I* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // The old reference is released first, because the called function overwrites the pointer
  // without looking at it.
  I** out() { reset(); return &p_; }  // for functions that hand out a new reference
  // Gives up ownership without calling the interface's Release; the caller now owes that call.
  I* release() { I* p = p_; p_ = nullptr; return p; }
  void reset() { if (p_) { p_->Release(); p_ = nullptr; } }
 private:
  I* p_ = nullptr;
};

}  // namespace lumora
