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

Text UpToFirstNul(const std::vector<char>& data) {
  return Text(data.data(), strnlen(data.data(), data.size()));
}

// The data of a string value, always followed by a NUL even when the stored bytes
// carry none.
bool QueryStringData(HKEY key, const Text& name, DWORD size, std::vector<char>& data) {
  data.assign(static_cast<size_t>(size) + 1, '\0');
  DWORD got = size;
  if (RegQueryValueExA(key, name.c_str(), nullptr, nullptr,
                       reinterpret_cast<BYTE*>(data.data()), &got) != ERROR_SUCCESS)
    return false;
  data.resize(static_cast<size_t>(got) + 1);
  data[got] = '\0';
  return true;
}

bool ExpandEnvironmentReferences(const std::vector<char>& source, Text& expanded) {
  const DWORD size = ExpandEnvironmentStringsA(source.data(), nullptr, 0);
  if (size == 0) return false;
  std::vector<char> buffer(size + 1, '\0');
  const DWORD used = ExpandEnvironmentStringsA(source.data(), buffer.data(), size);
  if (used == 0 || used > size) return false;
  expanded = UpToFirstNul(buffer);
  return true;
}

}  // namespace

HKEY RegistryRoot(int root) {
  switch (root) {
    case kRegistryRootClasses: return HKEY_CLASSES_ROOT;
    case kRegistryRootCurrentConfig: return HKEY_CURRENT_CONFIG;
    case kRegistryRootLocalMachine: return HKEY_LOCAL_MACHINE;
    case kRegistryRootUsers: return HKEY_USERS;
    default: return HKEY_CURRENT_USER;
  }
}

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

RegistryValue::RegistryValue(double value) : kind_(Kind::kDword), dword_(RealToInt(value)) {}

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
    key.reset();
    Text expanded;
    if (!ExpandEnvironmentReferences(data, expanded)) return fallback;
    return expanded;
  }
  return fallback;
}

bool WriteRegistryValue(int root, const Text& path, const RegistryValue& value) {
  const RegistryPath split = SplitRegistryPath(path);
  const HKEY hive = RegistryRoot(root);
  RegKey key;
  HKEY opened = nullptr;
  if (RegOpenKeyExA(hive, split.key.c_str(), 0, kWriteAccess, &opened) == ERROR_SUCCESS ||
      RegCreateKeyA(hive, split.key.c_str(), &opened) == ERROR_SUCCESS) {
    key.reset(opened);
  } else {
    return false;
  }

  const char* name = split.valueName.c_str();
  LSTATUS status = ERROR_INVALID_DATA;
  switch (value.kind()) {
    case RegistryValue::Kind::kDword: {
      const DWORD dword = static_cast<DWORD>(value.dword());
      status = RegSetValueExA(key.get(), name, 0, REG_DWORD,
                              reinterpret_cast<const BYTE*>(&dword), sizeof(dword));
      break;
    }
    case RegistryValue::Kind::kText: {
      // The bytes and their terminating NUL: the empty text is the single NUL byte.
      const Text& text = value.text();
      if (text.size() >= ULONG_MAX) return false;
      status = RegSetValueExA(key.get(), name, 0, REG_SZ,
                              reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>(text.size() + 1));
      break;
    }
    case RegistryValue::Kind::kBytes: {
      const ByteSet& bytes = value.bytes();
      if (bytes.size() > ULONG_MAX) return false;
      status = RegSetValueExA(key.get(), name, 0, REG_BINARY, bytes.data(),
                              static_cast<DWORD>(bytes.size()));
      break;
    }
    case RegistryValue::Kind::kNothing:
      return false;
  }
  return status == ERROR_SUCCESS;
}

}  // namespace lumora
