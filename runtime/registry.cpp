/*
 * Reads, writes and deletes registry data addressed by a root number and a path. For values the
 * last part of the path is the value's name, while deleting takes the whole path as a key. Readers
 * and the writer split the path, open the key and hand it to a RegKey, so the early returns need
 * no closing of their own. Texts and lists are read in two steps, type and size first, then the
 * data through QueryStringData, whose added NUL the parsing relies on.
 */
#include "runtime/registry.h"

#include <climits>
#include <cstring>
#include <vector>

#include "runtime/text_ops.h"
#include "runtime/win_handles.h"

namespace lumora {
namespace {

constexpr REGSAM kReadAccess = KEY_READ;    // 0x20019
constexpr REGSAM kWriteAccess = KEY_WRITE;  // 0x20006

// The search is bounded by the data, and whatever follows an embedded NUL is dropped.
Text UpToFirstNul(const std::vector<char>& data) {
  return Text(data.data(), strnlen(data.data(), data.size()));
}

// The data of a string value, always followed by a NUL even when the stored bytes
// carry none.
bool QueryStringData(HKEY key, const Text& name, DWORD size, std::vector<char>& data) {
  // The spare byte gives the added NUL a place even when the value fills all of `size`. A value
  // that has grown since its size was asked no longer fits, and the query fails.
  data.assign(static_cast<size_t>(size) + 1, '\0');
  DWORD got = size;
  if (RegQueryValueExA(key, name.c_str(), nullptr, nullptr,
                       reinterpret_cast<BYTE*>(data.data()), &got) != ERROR_SUCCESS)
    return false;
  // `got` may be smaller than `size`; afterwards the vector holds exactly the stored bytes and one
  // NUL, so 5 stored bytes give 6.
  data.resize(static_cast<size_t>(got) + 1);
  data[got] = '\0';
  return true;
}

bool ExpandEnvironmentReferences(const std::vector<char>& source, Text& expanded) {
  // Called without a buffer, this returns the size needed, including the NUL.
  const DWORD size = ExpandEnvironmentStringsA(source.data(), nullptr, 0);
  if (size == 0) return false;
  std::vector<char> buffer(size + 1, '\0');
  const DWORD used = ExpandEnvironmentStringsA(source.data(), buffer.data(), size);
  // A result above `size` means the expansion has grown between the two calls and the buffer does
  // not hold it.
  if (used == 0 || used > size) return false;
  expanded = UpToFirstNul(buffer);
  return true;
}

}  // namespace

// An unknown number is no error: it selects HKEY_CURRENT_USER, for writing and deleting as well.
HKEY RegistryRoot(int root) {
  switch (root) {
    case kRegistryRootClasses: return HKEY_CLASSES_ROOT;
    case kRegistryRootCurrentConfig: return HKEY_CURRENT_CONFIG;
    case kRegistryRootLocalMachine: return HKEY_LOCAL_MACHINE;
    case kRegistryRootUsers: return HKEY_USERS;
    default: return HKEY_CURRENT_USER;
  }
}

// Splits at the last backslash: "Software\App\Width" gives the key "Software\App" and the value
// "Width". Without a backslash the key is empty and the value lies in the root itself; after a
// trailing backslash the name is empty, which is the key's default value.
RegistryPath SplitRegistryPath(const Text& path) {
  size_t separator = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsLeadByte(path.byte(i))) {
      ++i;  // the trail byte may be 0x5C and is never a separator
    } else if (path.byte(i) == '\\') {
      separator = i;
    }
  }
  if (separator == std::string::npos) return {Text(), path};
  return {Text(path.str().substr(0, separator)), Text(path.str().substr(separator + 1))};
}

RegistryValue::RegistryValue(int64_t value) : kind_(Kind::kDword), dword_(Int64ToInt(value)) {}

// A real has no registry type of its own: it becomes an integer here, so the writer knows a single
// numeric kind.
RegistryValue::RegistryValue(double value) : kind_(Kind::kDword), dword_(RealToInt(value)) {}

// The fallback stands for a missing key or value, a failed read and any type other than the two
// string types; a number is not turned into text. A stored empty REG_SZ is returned as empty, not
// replaced by the fallback.
Text ReadRegistryText(int root, const Text& path, const Text& fallback) {
  const RegistryPath split = SplitRegistryPath(path);
  RegKey key;
  HKEY opened = nullptr;
  if (RegOpenKeyExA(RegistryRoot(root), split.key.c_str(), 0, kReadAccess, &opened) !=
      ERROR_SUCCESS)
    return fallback;
  key.reset(opened);

  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(key.get(), split.valueName.c_str(), nullptr, &type, nullptr, &size) !=
      ERROR_SUCCESS)
    return fallback;

  std::vector<char> data;
  if (type == REG_SZ) {
    if (!QueryStringData(key.get(), split.valueName, size, data)) return fallback;
    return UpToFirstNul(data);
  }
  if (type == REG_EXPAND_SZ) {
    if (!QueryStringData(key.get(), split.valueName, size, data)) return fallback;
    // The data is already copied, so the key need not stay open during the expansion.
    key.reset();
    Text expanded;
    if (!ExpandEnvironmentReferences(data, expanded)) return fallback;
    return expanded;
  }
  return fallback;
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
  LSTATUS status = RegOpenKeyExA(hive, split.key.c_str(), 0, kWriteAccess, &opened);
  // Any failure to open leads here, so the error reported is the one from creating. Missing keys
  // along the path are created too.
  if (status != ERROR_SUCCESS) status = RegCreateKeyA(hive, split.key.c_str(), &opened);
  if (status != ERROR_SUCCESS) return Result::FromError(static_cast<DWORD>(status), what);
  key.reset(opened);

  const char* name = split.valueName.c_str();
  // Stays in place when a case below breaks off because its data is too long for a DWORD size.
  status = ERROR_INVALID_DATA;
  switch (value.kind()) {
    case RegistryValue::Kind::kDword: {
      // The bits are kept, so -1 is stored as 0xFFFFFFFF.
      const DWORD dword = static_cast<DWORD>(value.dword());
      status = RegSetValueExA(key.get(), name, 0, REG_DWORD,
                              reinterpret_cast<const BYTE*>(&dword), sizeof(dword));
      break;
    }
    case RegistryValue::Kind::kText: {
      // The bytes and their terminating NUL: the empty text is the single NUL byte.
      const Text& text = value.text();
      // Equality is refused too, because the NUL adds one to the size; the bytes below have none
      // and may reach ULONG_MAX.
      if (text.size() >= ULONG_MAX) break;
      status = RegSetValueExA(key.get(), name, 0, REG_SZ,
                              reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>(text.size() + 1));
      break;
    }
    case RegistryValue::Kind::kBytes: {
      const ByteSet& bytes = value.bytes();
      if (bytes.size() > ULONG_MAX) break;
      status = RegSetValueExA(key.get(), name, 0, REG_BINARY, bytes.data(),
                              static_cast<DWORD>(bytes.size()));
      break;
    }
    case RegistryValue::Kind::kTextList: {
      // Each text with its NUL, then one more NUL that ends the list.
      std::string data;
      // "a" and "bc" become the 6 bytes a, NUL, b, c, NUL, NUL. An empty list becomes a single
      // NUL, which ReadRegistryTextList reads back as empty.
      for (const Text& text : value.list()) {
        // An empty text would be a lone NUL, which readers take for the end of the list, losing
        // the texts after it.
        if (text.empty()) return Result::Fail(what + "：列表中有空项", ERROR_INVALID_DATA);
        data += text.str();
        data += '\0';
      }
      data += '\0';
      if (data.size() >= ULONG_MAX) break;
      status = RegSetValueExA(key.get(), name, 0, REG_MULTI_SZ,
                              reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()));
      break;
    }
    case RegistryValue::Kind::kNothing:
      return Result::Fail(what + "：没有可保存的值", ERROR_INVALID_DATA);
  }
  if (status != ERROR_SUCCESS) return Result::FromError(static_cast<DWORD>(status), what);
  return Result::Ok();
}

// The list is emptied first, so a failure leaves it empty rather than with old contents; the
// result tells a failure from a stored empty list.
bool ReadRegistryTextList(int root, const Text& path, std::vector<Text>& list) {
  list.clear();
  const RegistryPath split = SplitRegistryPath(path);
  HKEY opened = nullptr;
  if (RegOpenKeyExA(RegistryRoot(root), split.key.c_str(), 0, kReadAccess, &opened) != ERROR_SUCCESS)
    return false;
  RegKey key(opened);
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key.get(), split.valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_MULTI_SZ)
    return false;
  std::vector<char> data;
  if (!QueryStringData(key.get(), split.valueName, size, data)) return false;
  // Texts end at each NUL; an empty one (or the data's end) ends the list. Stored data
  // without its final NULs is read the same.
  size_t at = 0;
  const size_t end = data.size() - 1;  // QueryStringData added one NUL
  // The bound is tested first because `at` can pass `end`: for a, NUL, b, c without final NULs,
  // `end` is 4 and the last step moves `at` from 2 to 5.
  while (at < end && data[at] != '\0') {
    const size_t length = strnlen(data.data() + at, end - at);
    list.emplace_back(data.data() + at, length);
    at += length + 1;
  }
  return true;
}

// `value` is assigned only on success, so a caller can set its default beforehand.
bool ReadRegistryDword(int root, const Text& path, DWORD& value) {
  const RegistryPath split = SplitRegistryPath(path);
  HKEY opened = nullptr;
  if (RegOpenKeyExA(RegistryRoot(root), split.key.c_str(), 0, kReadAccess, &opened) != ERROR_SUCCESS)
    return false;
  RegKey key(opened);
  DWORD type = 0, data = 0, size = sizeof data;
  // One query is enough for a fixed size: longer data fails for want of room, and shorter data is
  // caught by the size check.
  if (RegQueryValueExA(key.get(), split.valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data),
                       &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof data)
    return false;
  value = data;
  return true;
}

// A key that is already gone counts as deleted, so the call can be repeated. RegDeleteKeyA refuses
// a key that still has subkeys, and the result is then false.
bool DeleteRegistryKey(int root, const Text& key) {
  LSTATUS status = RegDeleteKeyA(RegistryRoot(root), key.c_str());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

}  // namespace lumora
