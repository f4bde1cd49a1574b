/*
 * Reads, writes and deletes registry values addressed by a root number and one path whose last
 * part is the value name. The readers go through OpenValue, which leaves the key open together
 * with the value's type and size; they check the type before they fetch the data. Writing opens or
 * creates the key and stores the value under the registry type that fits its kind. Failures come
 * back as a Result with the Windows error code, except in the two convenience functions
 * ReadRegistryText and WriteRegistryValue, which reduce it to a fallback or a bool.
 */
#include "runtime/system/registry.h"

#include <climits>
#include <cwchar>
#include <vector>

#include "runtime/values/text_ops.h"
#include "runtime/values/wide_text.h"
#include "runtime/values/win_handles.h"

namespace lumora {
namespace {

// Neither mask names a registry view, so a 32-bit process on 64-bit Windows sees the redirected
// keys.
constexpr REGSAM kReadAccess = KEY_READ;    // 0x20019
constexpr REGSAM kWriteAccess = KEY_WRITE;  // 0x20006

// A value's key, opened for reading, with the value's name, type and size.
struct OpenedValue {
  RegKey key;
  std::wstring name;
  DWORD type = 0;
  // In bytes, as the registry counts, not in UTF-16 units.
  DWORD size = 0;
};

// Texts are stored in UTF-16, so that every language's Windows reads the same value.
Text UpToFirstNul(const std::vector<wchar_t>& data) {
  return FromWide(data.data(), wcsnlen(data.data(), data.size()));
}

// The data of a string value in UTF-16 units, always followed by a NUL even when the
// stored bytes carry none.
Result QueryStringData(const OpenedValue& value, const Text& path, std::vector<wchar_t>& data) {
  // Rounds up for an odd byte count: 5 stored bytes give 3 units, so 6 bytes may be read into a
  // buffer of 4 units. A value that has outgrown this room since OpenValue asked for its size
  // makes the read fail instead of being cut.
  const size_t units = value.size / sizeof(wchar_t) + 1;
  data.assign(units + 1, L'\0');
  DWORD got = static_cast<DWORD>(units * sizeof(wchar_t));
  const LSTATUS status = RegQueryValueExW(value.key.get(), value.name.c_str(), nullptr, nullptr,
                                          reinterpret_cast<BYTE*>(data.data()), &got);
  if (status != ERROR_SUCCESS) return Result::FromError(static_cast<DWORD>(status), "无法读取注册表值 " + path);
  // Cuts to the whole units received plus one for the NUL. With 5 bytes that is 3 units, and the
  // NUL replaces the stray half unit.
  data.resize(got / sizeof(wchar_t) + 1);
  data.back() = L'\0';
  return Result::Ok();
}

Result ExpandEnvironmentReferences(const std::vector<wchar_t>& source, const Text& path, Text& expanded) {
  const Text what = "无法展开注册表值中的环境变量 " + path;
  // The first call only measures; the size it returns is in characters and includes the NUL.
  const DWORD size = ExpandEnvironmentStringsW(source.data(), nullptr, 0);
  if (size == 0) return Result::FromLastError(what);
  std::vector<wchar_t> buffer(size + 1, L'\0');
  const DWORD used = ExpandEnvironmentStringsW(source.data(), buffer.data(), size);
  if (used == 0) return Result::FromLastError(what);
  // The environment can change between the two calls; a result larger than the measured size did
  // not fit.
  if (used > size) return Result::FromError(ERROR_INSUFFICIENT_BUFFER, what);
  expanded = UpToFirstNul(buffer);
  return Result::Ok();
}

// Opens the key of `path` and asks for its value's type and size, or says why not.
Result OpenValue(int root, const Text& path, OpenedValue& opened) {
  const RegistryPath split = SplitRegistryPath(path);
  const Text what = "无法读取注册表值 " + path;
  HKEY handle = nullptr;
  LSTATUS status = RegOpenKeyExW(RegistryRoot(root), ToWide(split.key).c_str(), 0, kReadAccess, &handle);
  if (status != ERROR_SUCCESS) return Result::FromError(static_cast<DWORD>(status), what);
  opened.key.reset(handle);
  opened.name = ToWide(split.valueName);
  // Without a data buffer the call reports only type and size. A missing key and a missing value
  // both give ERROR_FILE_NOT_FOUND, so IsMissingValue does not tell them apart.
  status = RegQueryValueExW(handle, opened.name.c_str(), nullptr, &opened.type, nullptr, &opened.size);
  if (status != ERROR_SUCCESS) return Result::FromError(static_cast<DWORD>(status), what);
  return Result::Ok();
}

Result OtherType(const Text& path) {
  return Result::FromError(ERROR_UNSUPPORTED_TYPE, "注册表值类型不符 " + path);
}

}  // namespace

// A number that matches no case falls back to HKEY_CURRENT_USER rather than failing.
HKEY RegistryRoot(int root) {
  switch (root) {
    case kRegistryRootClasses: return HKEY_CLASSES_ROOT;
    case kRegistryRootCurrentConfig: return HKEY_CURRENT_CONFIG;
    case kRegistryRootLocalMachine: return HKEY_LOCAL_MACHINE;
    case kRegistryRootUsers: return HKEY_USERS;
    default: return HKEY_CURRENT_USER;
  }
}

// "Software\A\Name" becomes key "Software\A" and value "Name". A path without a backslash names a
// value directly under the root, and one that ends in a backslash has an empty value name, which
// means the key's default value.
RegistryPath SplitRegistryPath(const Text& path) {
  // A trail byte may be 0x5C and is never a separator.
  size_t separator = std::string::npos;
  for (GbkChar c : GbkChars(path))
    if (c.Is('\\')) separator = c.pos;
  if (separator == std::string::npos) return {Text(), path};
  return {Text(path.str().substr(0, separator)), Text(path.str().substr(separator + 1))};
}

RegistryValue::RegistryValue(int64_t value) : kind_(Kind::kDword), dword_(Int64ToInt(value)) {}

RegistryValue::RegistryValue(double value) : kind_(Kind::kDword), dword_(RealToInt(value)) {}

bool IsMissingValue(const Result& read) { return read.code() == ERROR_FILE_NOT_FOUND; }

// `value` is assigned only on success, so the caller's text survives a failed read.
Result ReadRegistryTextValue(int root, const Text& path, Text& value) {
  OpenedValue opened;
  Result read = OpenValue(root, path, opened);
  if (!read) return read;
  if (opened.type != REG_SZ && opened.type != REG_EXPAND_SZ) return OtherType(path);
  std::vector<wchar_t> data;
  read = QueryStringData(opened, path, data);
  if (!read) return read;
  if (opened.type == REG_SZ) {
    value = UpToFirstNul(data);
    return Result::Ok();
  }
  // The data is already copied, so the key need not stay open during the expansion.
  opened.key.reset();
  return ExpandEnvironmentReferences(data, path, value);
}

// The fallback replaces any failed read, a wrong type included; a stored empty text is a success
// and comes back empty.
Text ReadRegistryText(int root, const Text& path, const Text& fallback) {
  Text value;
  return ReadRegistryTextValue(root, path, value) ? value : fallback;
}

bool WriteRegistryValue(int root, const Text& path, const RegistryValue& value) {
  return StoreRegistryValue(root, path, value).ok();
}

Result StoreRegistryValue(int root, const Text& path, const RegistryValue& value) {
  const RegistryPath split = SplitRegistryPath(path);
  const HKEY hive = RegistryRoot(root);
  const Text what = "无法写入注册表值 " + path;
  RegKey key;
  HKEY opened = nullptr;
  const std::wstring keyName = ToWide(split.key);
  LSTATUS status = RegOpenKeyExW(hive, keyName.c_str(), 0, kWriteAccess, &opened);
  // Creates the key with any missing parents. It is tried after every failed open, so the error
  // reported is the one from this call.
  if (status != ERROR_SUCCESS) status = RegCreateKeyW(hive, keyName.c_str(), &opened);
  if (status != ERROR_SUCCESS) return Result::FromError(static_cast<DWORD>(status), what);
  key.reset(opened);

  const std::wstring wideName = ToWide(split.valueName);
  const wchar_t* name = wideName.c_str();
  // Stays in place when a case below breaks out before writing because the data is too long for a
  // DWORD byte count.
  status = ERROR_INVALID_DATA;
  switch (value.kind()) {
    case RegistryValue::Kind::kDword: {
      // A negative number keeps its bit pattern: -1 is stored as 0xFFFFFFFF.
      const DWORD dword = static_cast<DWORD>(value.dword());
      status = RegSetValueExW(key.get(), name, 0, REG_DWORD,
                              reinterpret_cast<const BYTE*>(&dword), sizeof(dword));
      break;
    }
    case RegistryValue::Kind::kText: {
      // The UTF-16 units and their terminating NUL: the empty text is the single NUL.
      const std::wstring text = ToWide(value.text());
      // Leaves room for the NUL, so that (size + 1) * 2 bytes cannot overflow the DWORD count.
      if (text.size() >= ULONG_MAX / sizeof(wchar_t)) break;
      status = RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
      break;
    }
    case RegistryValue::Kind::kBytes: {
      const ByteSet& bytes = value.bytes();
      if (bytes.size() > ULONG_MAX) break;
      status = RegSetValueExW(key.get(), name, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
      break;
    }
    case RegistryValue::Kind::kTextList: {
      // Each text with its NUL, then one more NUL that ends the list.
      std::wstring data;
      for (const Text& text : value.list()) {
        // An empty text would be a lone NUL, which readers take as the end of the list, and the
        // texts after it would be lost.
        if (text.empty()) return Result::Fail(what + "：列表中有空项", ERROR_INVALID_DATA);
        data += ToWide(text);
        data += L'\0';
      }
      // "a" and "b" become a, NUL, b, NUL, NUL: 5 units or 10 bytes. An empty list is stored as a
      // single NUL and reads back as empty.
      data += L'\0';
      if (data.size() >= ULONG_MAX / sizeof(wchar_t)) break;
      status = RegSetValueExW(key.get(), name, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                              static_cast<DWORD>(data.size() * sizeof(wchar_t)));
      break;
    }
    case RegistryValue::Kind::kNothing:
      return Result::Fail(what + "：没有可保存的值", ERROR_INVALID_DATA);
  }
  if (status != ERROR_SUCCESS) return Result::FromError(static_cast<DWORD>(status), what);
  return Result::Ok();
}

// The list is cleared first, so after a failure it is empty rather than holding old entries.
Result ReadRegistryTextList(int root, const Text& path, std::vector<Text>& list) {
  list.clear();
  OpenedValue opened;
  Result read = OpenValue(root, path, opened);
  if (!read) return read;
  if (opened.type != REG_MULTI_SZ) return OtherType(path);
  std::vector<wchar_t> data;
  read = QueryStringData(opened, path, data);
  if (!read) return read;
  // Texts end at each NUL; an empty one (or the data's end) ends the list. Stored data
  // without its final NULs is read the same.
  size_t at = 0;
  const size_t end = data.size() - 1;  // QueryStringData added one NUL
  // For a, NUL, b, NUL, NUL `end` is 5: texts start at 0 and 2, and the NUL at 4 stops the loop.
  // For a, NUL, b without a final NUL `end` is 3; after "b" `at` is 4 and the bound stops it.
  while (at < end && data[at] != L'\0') {
    const size_t length = wcsnlen(data.data() + at, end - at);
    list.push_back(FromWide(data.data() + at, length));
    at += length + 1;
  }
  return Result::Ok();
}

Result ReadRegistryDword(int root, const Text& path, DWORD& value) {
  OpenedValue opened;
  Result read = OpenValue(root, path, opened);
  if (!read) return read;
  // The stored size is checked too, because the registry does not force a REG_DWORD value to hold
  // four bytes.
  if (opened.type != REG_DWORD || opened.size != sizeof(DWORD)) return OtherType(path);
  DWORD data = 0, size = sizeof data;
  const LSTATUS status = RegQueryValueExW(opened.key.get(), opened.name.c_str(), nullptr, nullptr,
                                          reinterpret_cast<BYTE*>(&data), &size);
  if (status != ERROR_SUCCESS) return Result::FromError(static_cast<DWORD>(status), "无法读取注册表值 " + path);
  value = data;
  return Result::Ok();
}

// The whole text is the key's path; no value name is split off. A key that is already gone counts
// as deleted, while one that still has subkeys is refused by RegDeleteKeyW and gives an error.
Result DeleteRegistryKey(int root, const Text& key) {
  LSTATUS status = RegDeleteKeyW(RegistryRoot(root), ToWide(key).c_str());
  if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) return Result::Ok();
  return Result::FromError(static_cast<DWORD>(status), "无法删除注册表项 " + key);
}

}  // namespace lumora
