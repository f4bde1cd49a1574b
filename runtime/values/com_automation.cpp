/*
 * Creates COM objects from a class text and uses their members by name. Calls and property reads
 * share one path: FindMember binds the name through the object's type information, then
 * InvokeMember passes the arguments to IDispatch::Invoke under the kind that was bound. A failure
 * on the way comes back as false, an empty object or an empty Variant, without its cause. COM must
 * already be initialised on the calling thread.
 */
#include "runtime/values/com_automation.h"

#include <ole2.h>
#include <vector>

#include "runtime/values/wide_text.h"

namespace lumora {
namespace {

constexpr DWORD kAllContexts = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER |
                               CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;  // 0x17
// Systems that do not know the remote context reject the whole set.
constexpr DWORD kLocalContexts =
    CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;  // 7

// A leading brace means a class id in text form; anything else is looked up as a ProgID. The empty
// test comes first because byte(0) needs a first byte.
bool LookUpClass(const Text& objectClass, CLSID& id) {
  if (objectClass.empty()) return false;
  std::wstring name = ToWide(objectClass);
  if (objectClass.byte(0) == '{') return SUCCEEDED(CLSIDFromString(&name[0], &id));
  return SUCCEEDED(CLSIDFromProgID(name.c_str(), &id));
}

// A member found by name in an object's type information.
struct BoundMember {
  // The id and kind belong together: Invoke must be given the kind that BindAs settled on for this
  // member.
  MEMBERID id = DISPID_UNKNOWN;
  WORD invokeKind = 0;
};

// Binds `name` with one invoke kind through ITypeComp; releases whatever the binding
// handed out.
bool BindAs(ITypeComp* names, const std::wstring& name, WORD invokeKind, BoundMember& found) {
  // Bind takes a writable string, hence the copy. The hash must come from the same name.
  std::wstring lookup = name;
  const ULONG hash = LHashValOfNameSys(SYS_WIN32, LOCALE_USER_DEFAULT, lookup.c_str());
  ComPtr<ITypeInfo> owner;
  DESCKIND kind = DESCKIND_NONE;
  BINDPTR bound = {};
  if (FAILED(names->Bind(&lookup[0], hash, invokeKind, owner.out(), &kind, &bound)))
    return false;
  // Bind also succeeds when the name is unknown, with DESCKIND_NONE, which ends in the default
  // case.
  switch (kind) {
    case DESCKIND_FUNCDESC:
      // The id is copied out first, because the descriptor is gone once its owner releases it.
      found.id = bound.lpfuncdesc->memid;
      found.invokeKind = invokeKind;
      if (owner) owner->ReleaseFuncDesc(bound.lpfuncdesc);
      return true;
    case DESCKIND_VARDESC:
    case DESCKIND_IMPLICITAPPOBJ:
      // A data member is read, never called.
      found.id = bound.lpvardesc->memid;
      // Found under INVOKE_FUNC, a data member becomes INVOKE_PROPERTYGET; a get or put request
      // keeps its kind.
      found.invokeKind =
          invokeKind == INVOKE_FUNC ? static_cast<WORD>(INVOKE_PROPERTYGET) : invokeKind;
      if (owner) owner->ReleaseVarDesc(bound.lpvardesc);
      return true;
    case DESCKIND_TYPECOMP:
      if (bound.lptcomp) bound.lptcomp->Release();
      return false;
    default:
      return false;
  }
}

// Asks the object for IDispatch and binds `member` with the first invoke kind that fits.
bool FindMember(const ComObject& object, const Text& member,
                std::initializer_list<WORD> invokeKinds, ComPtr<IDispatch>& dispatch,
                BoundMember& found) {
  if (object.empty() || member.empty()) return false;
  if (FAILED(object.get()->QueryInterface(IID_IDispatch,
                                          reinterpret_cast<void**>(dispatch.out()))))
    return false;
  ComPtr<ITypeInfo> type;
  // An object without type information fails here even if it offers IDispatch, since names are
  // resolved only through ITypeComp.
  if (FAILED(dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, type.out())) || !type) return false;
  ComPtr<ITypeComp> names;
  if (FAILED(type->GetTypeComp(names.out())) || !names) return false;
  const std::wstring name = ToWide(member);
  // The caller's order decides when a name exists under several kinds: the first that binds wins,
  // and found is written only then.
  for (WORD kind : invokeKinds) {
    if (BindAs(names.get(), name, kind, found)) return true;
  }
  return false;
}

// Invokes the bound member with the arguments in order (IDispatch takes them last first).
bool InvokeMember(IDispatch* dispatch, const BoundMember& member,
                  std::initializer_list<ComArgument> arguments, Variant& result) {
  // Owns the argument values, including their strings. The VARIANTs in reversed are plain copies
  // pointing to the same strings, so values must live until Invoke returns and reversed must not
  // be cleared itself.
  std::vector<Variant> values;
  values.reserve(arguments.size());
  for (const ComArgument& argument : arguments) values.push_back(argument.ToVariant());
  std::vector<VARIANT> reversed;
  reversed.reserve(values.size());
  // Arguments (a, b, c) end up as rgvarg[0] = c, [1] = b, [2] = a.
  for (auto it = values.rbegin(); it != values.rend(); ++it) reversed.push_back(it->value());

  DISPPARAMS parameters = {};
  parameters.rgvarg = reversed.empty() ? nullptr : reversed.data();
  parameters.cArgs = static_cast<UINT>(reversed.size());
  // A property put names its value argument; Invoke rejects it otherwise.
  DISPID putId = DISPID_PROPERTYPUT;
  const bool isPut = member.invokeKind == INVOKE_PROPERTYPUT ||
                     member.invokeKind == INVOKE_PROPERTYPUTREF;
  // The new value is the last argument, so after the reversal it sits in rgvarg[0], the slot the
  // single named id describes.
  if (isPut) {
    parameters.rgdispidNamedArgs = &putId;
    parameters.cNamedArgs = 1;
  }
  // Invoke overwrites the result without freeing what it held, so it is emptied first; a put
  // leaves it empty.
  result.clear();
  return SUCCEEDED(dispatch->Invoke(member.id, IID_NULL, LOCALE_USER_DEFAULT,
                                    member.invokeKind, &parameters,
                                    isPut ? nullptr : result.get(), nullptr, nullptr));
}

}  // namespace

Variant ComArgument::ToVariant() const {
  Variant variant;
  VARIANT* v = variant.get();
  switch (kind_) {
    case Kind::kText: {
      const std::wstring wide = ToWide(text_);
      // Passing the length keeps a NUL inside the text. The type is set only once the string
      // exists.
      v->bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
      if (v->bstrVal) v->vt = VT_BSTR;
      break;
    }
    case Kind::kInteger:
      v->vt = VT_I4;
      v->lVal = integer_;
      break;
    case Kind::kReal:
      v->vt = VT_R8;
      v->dblVal = real_;
      break;
    case Kind::kTruth:
      v->vt = VT_BOOL;
      // VARIANT_TRUE is -1, not 1, so the bool cannot be assigned directly.
      v->boolVal = truth_ ? VARIANT_TRUE : VARIANT_FALSE;
      break;
  }
  return variant;
}

bool ComCreateObject(ComObject& object, const Text& objectClass) {
  CLSID id;
  if (!LookUpClass(objectClass, id)) return false;
  IUnknown* created = nullptr;
  HRESULT result = CoCreateInstance(id, nullptr, kAllContexts, IID_IUnknown,
                                    reinterpret_cast<void**>(&created));
  // Only this answer leads to a second try; other failures, such as an unregistered class, are
  // final.
  if (result == E_INVALIDARG) {
    result = CoCreateInstance(id, nullptr, kLocalContexts, IID_IUnknown,
                              reinterpret_cast<void**>(&created));
  }
  if (FAILED(result) || !created) return false;
  // Holds the new reference, so a failing OleRun releases it, and the caller's object is replaced
  // only after everything succeeded.
  ComObject fresh(created);
  if (FAILED(OleRun(fresh.get()))) return false;
  object = std::move(fresh);
  return true;
}

// Tries the name as a method, then as a property to read, and last as one to set. An empty result
// stands for a failure and equally for a call that returned no object.
ComObject ComCallMethod(const ComObject& object, const Text& member,
                        std::initializer_list<ComArgument> arguments) {
  ComPtr<IDispatch> dispatch;
  BoundMember bound;
  if (!FindMember(object, member,
                  {INVOKE_FUNC, INVOKE_PROPERTYGET, INVOKE_PROPERTYPUT, INVOKE_PROPERTYPUTREF},
                  dispatch, bound))
    return ComObject();
  Variant result;
  if (!InvokeMember(dispatch.get(), bound, arguments, result)) return ComObject();
  const VARIANT& value = result.value();
  IUnknown* returned = nullptr;
  // The type is checked before its union member is read; a number or text leaves returned null.
  if (value.vt == VT_DISPATCH) returned = value.pdispVal;
  if (value.vt == VT_UNKNOWN) returned = value.punkVal;
  if (!returned) return ComObject();
  returned->AddRef();  // the variant keeps and releases its own reference
  return ComObject(returned);
}

// Unlike ComCallMethod, prefers the property reading of a name and falls back to calling it as a
// method without arguments.
Variant ComReadProperty(const ComObject& object, const Text& member) {
  ComPtr<IDispatch> dispatch;
  BoundMember bound;
  if (!FindMember(object, member, {INVOKE_PROPERTYGET, INVOKE_FUNC}, dispatch, bound))
    return Variant();
  Variant result;
  if (!InvokeMember(dispatch.get(), bound, {}, result)) return Variant();
  return result;
}

// Gives 0 for an empty or unconvertible value, so a caller cannot tell those from a real 0. A
// VT_BOOL true gives -1.
double VariantToNumber(const Variant& value) {
  if (value.empty()) return 0;
  // VariantCopyInd follows a by-reference value, so the conversion below works on the value itself
  // and the source stays unchanged.
  Variant direct;
  // VariantCopyInd only reads its source, though declared non-const.
  if (FAILED(VariantCopyInd(direct.get(), const_cast<VARIANT*>(&value.value())))) return 0;
  Variant number;
  if (FAILED(VariantChangeType(number.get(), direct.get(), 0, VT_R8))) return 0;
  return number.value().dblVal;
}

void ComReleaseObject(ComObject& object) { object.reset(); }

void ClearVariant(Variant& value) { value.clear(); }

}  // namespace lumora
