// Late-bound COM automation: creating objects by program id or class id, calling their
// members by name through their type information, and owners for objects and VARIANTs.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <cstdint>
#include <initializer_list>

#include "runtime/values/text.h"
#include "runtime/values/win_handles.h"

namespace lumora {

// An object variable: holds one interface reference or nothing.
class ComObject {
 public:
  ComObject() = default;
  explicit ComObject(IUnknown* owned) : object_(owned) {}
  ComObject(ComObject&&) noexcept = default;
  ComObject& operator=(ComObject&&) noexcept = default;
  IUnknown* get() const { return object_.get(); }
  bool empty() const { return !object_; }
  void reset() { object_.reset(); }

 private:
  ComPtr<IUnknown> object_;
};

// A variant variable: a VARIANT that is cleared once.
class Variant {
 public:
  Variant() { VariantInit(&value_); }
  ~Variant() { VariantClear(&value_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  Variant(Variant&& other) noexcept : value_(other.value_) { VariantInit(&other.value_); }
  Variant& operator=(Variant&& other) noexcept {
    if (this != &other) {
      VariantClear(&value_);
      value_ = other.value_;
      VariantInit(&other.value_);
    }
    return *this;
  }
  const VARIANT& value() const { return value_; }
  VARIANT* get() { return &value_; }
  VARTYPE type() const { return value_.vt; }
  bool empty() const { return value_.vt == VT_EMPTY; }
  void clear() { VariantClear(&value_); }

 private:
  VARIANT value_;
};

// One argument of ComCallMethod: a text (passed as a BSTR, converted by ToWide), an
// integer (VT_I4), a real (VT_R8) or a truth value (VT_BOOL).
class ComArgument {
 public:
  ComArgument(const Text& text) : kind_(Kind::kText), text_(text) {}  // NOLINT
  ComArgument(const char* text) : kind_(Kind::kText), text_(text) {}  // NOLINT
  ComArgument(int32_t value) : kind_(Kind::kInteger), integer_(value) {}  // NOLINT
  ComArgument(double value) : kind_(Kind::kReal), real_(value) {}  // NOLINT
  ComArgument(bool value) : kind_(Kind::kTruth), truth_(value) {}  // NOLINT

  // A new VARIANT holding the argument.
  Variant ToVariant() const;

 private:
  enum class Kind { kText, kInteger, kReal, kTruth };
  Kind kind_;
  Text text_;
  int32_t integer_ = 0;
  double real_ = 0;
  bool truth_ = false;
};

// `objectClass` is a program id ("Scripting.FileSystemObject") or a class id in braces.
// On success the variable's previous object is released and the new one, running,
// stored; on failure the variable is left as it was and the result is false.
bool ComCreateObject(ComObject& object, const Text& objectClass);

// Calls the member bound by name as a method, else as a property get, put or put-by-
// reference; the object it returns, or an empty object on any failure or when it
// returns no object.
ComObject ComCallMethod(const ComObject& object, const Text& member,
                        std::initializer_list<ComArgument> arguments = {});

// Reads the member as a property get, else calls it as a method without arguments; the
// value it returns, or an empty variant on any failure.
Variant ComReadProperty(const ComObject& object, const Text& member);

// The value as a real (a reference is followed first); 0 for an empty variant or one
// that does not convert.
double VariantToNumber(const Variant& value);

// Release the object / clear the variant and leave the variable empty.
void ComReleaseObject(ComObject& object);
void ClearVariant(Variant& value);

}  // namespace lumora
