// Registry reads and writes addressed by a root number and one path text that holds
// both the key and the value name.
#pragma once
#include <cstdint>
#include <vector>
#include <windows.h>

#include "runtime/values/byte_set.h"
#include "runtime/values/date_time.h"
#include "runtime/values/result.h"
#include "runtime/values/text.h"

namespace lumora {

// Root numbers: 1 HKEY_CLASSES_ROOT, 2 HKEY_CURRENT_CONFIG, 4 HKEY_LOCAL_MACHINE,
// 5 HKEY_USERS, any other HKEY_CURRENT_USER.
constexpr int kRegistryRootClasses = 1;
constexpr int kRegistryRootCurrentConfig = 2;
constexpr int kRegistryRootLocalMachine = 4;
constexpr int kRegistryRootUsers = 5;
HKEY RegistryRoot(int root);

// Key and value name of a registry path: split at the last backslash that is not the
// trail byte of a GBK double-byte character. No backslash: the root key itself.
struct RegistryPath {
  Text key;
  Text valueName;
};
RegistryPath SplitRegistryPath(const Text& path);

// The readers below fail with ERROR_FILE_NOT_FOUND for a missing key or value
// (IsMissingValue), ERROR_UNSUPPORTED_TYPE for a value of another type, and otherwise
// with the registry's own cause: an unreadable value never reads as an empty one.
bool IsMissingValue(const Result& read);

// A REG_SZ value as stored, a REG_EXPAND_SZ value with its environment references
// expanded.
Result ReadRegistryTextValue(int root, const Text& path, Text& value);
// The same with `fallback` for a missing value, a failure or any other value type.
Text ReadRegistryText(int root, const Text& path, const Text& fallback = Text());

// What WriteRegistryValue stores, by kind: integers and other numbers as REG_DWORD (a
// real truncated toward zero, a 64-bit integer cut to its low 32 bits), a text as REG_SZ
// with its NUL, bytes as REG_BINARY; a truth value or a DateTime stores nothing.
class RegistryValue {
 public:
  enum class Kind { kDword, kText, kBytes, kTextList, kNothing };

  RegistryValue(int32_t value) : kind_(Kind::kDword), dword_(value) {}  // NOLINT
  RegistryValue(int64_t value);                                         // NOLINT
  RegistryValue(double value);                                          // NOLINT
  RegistryValue(const Text& value) : kind_(Kind::kText), text_(value) {}  // NOLINT
  RegistryValue(const char* value) : kind_(Kind::kText), text_(value) {}  // NOLINT
  RegistryValue(ByteSpan value) : kind_(Kind::kBytes), bytes_(value.begin(), value.end()) {}  // NOLINT
  RegistryValue(const ByteSet& value) : kind_(Kind::kBytes), bytes_(value) {}  // NOLINT
  // A list of texts: REG_MULTI_SZ. None may be empty (an empty one ends the list).
  RegistryValue(const std::vector<Text>& value) : kind_(Kind::kTextList), list_(value) {}  // NOLINT
  // A bool would otherwise slip in as the integer 1.
  RegistryValue(bool) = delete;

  static RegistryValue TruthValue(bool) { return RegistryValue(Kind::kNothing); }
  static RegistryValue OfDateTime(DateTime) { return RegistryValue(Kind::kNothing); }

  Kind kind() const { return kind_; }
  int32_t dword() const { return dword_; }
  const Text& text() const { return text_; }
  const ByteSet& bytes() const { return bytes_; }
  const std::vector<Text>& list() const { return list_; }

 private:
  explicit RegistryValue(Kind kind) : kind_(kind) {}
  Kind kind_;
  int32_t dword_ = 0;
  Text text_;
  ByteSet bytes_;
  std::vector<Text> list_;
};

// Opens the key for writing or creates it (with every missing level) and stores the
// value. True exactly when the value was stored; a truth value or DateTime gives false.
bool WriteRegistryValue(int root, const Text& path, const RegistryValue& value);
// The same, saying why it failed (the registry's error code and what was being written).
Result StoreRegistryValue(int root, const Text& path, const RegistryValue& value);

// The texts of a REG_MULTI_SZ value; on failure `list` is empty.
Result ReadRegistryTextList(int root, const Text& path, std::vector<Text>& list);

// A REG_DWORD value (of exactly four bytes).
Result ReadRegistryDword(int root, const Text& path, DWORD& value);

// Deletes a key that has no subkeys, with its values. Ok when it is gone, also when it
// was never there; otherwise the registry's cause.
Result DeleteRegistryKey(int root, const Text& key);

}  // namespace lumora
