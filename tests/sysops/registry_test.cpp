/*
 * Checks splitting, writing and reading registry paths and values against the real registry.
 * ReadRaw and WriteRaw go straight to the Windows API, so a value from WriteRegistryValue can be
 * judged by its stored type and bytes, and ReadRegistryText can be fed types and shapes planted
 * for it. The tests that touch the registry each use a subkey of their own below the same base
 * key, and nothing here deletes those keys afterwards.
 */
#include "runtime/system/registry.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <vector>

#include "runtime/values/win_handles.h"

namespace lumora {
namespace {

const Text kBase = "Software\\LumoraSysopsTest";

struct RawValue {
  bool found = false;
  DWORD type = REG_NONE;
  std::vector<uint8_t> data;
};

// Asks twice: the first query gives type and size, the second fetches the bytes. A key or value
// that cannot be opened or queried comes back with found still false, so callers check that before
// type and data.
RawValue ReadRaw(HKEY hive, const Text& key, const Text& name) {
  RawValue raw;
  HKEY opened = nullptr;
  if (RegOpenKeyExA(hive, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return raw;
  RegKey owner(opened);
  DWORD size = 0;
  if (RegQueryValueExA(opened, name.c_str(), nullptr, &raw.type, nullptr, &size) != ERROR_SUCCESS)
    return raw;
  raw.data.resize(size);
  // An empty value has no buffer to offer, so null is passed; the query still succeeds and found
  // becomes true with no data.
  raw.found = RegQueryValueExA(opened, name.c_str(), nullptr, &raw.type,
                               raw.data.empty() ? nullptr : raw.data.data(), &size) == ERROR_SUCCESS;
  raw.data.resize(size);
  return raw;
}

// Returns void because the ASSERT macros leave the function with a bare return. That ends only
// this helper, and the calling test runs on. The size is stored as given, so a string's closing
// zero counts only if the caller includes it.
void WriteRaw(const Text& key, const Text& name, DWORD type, const void* data, DWORD size) {
  HKEY created = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, key.c_str(), &created), ERROR_SUCCESS);
  RegKey owner(created);
  ASSERT_EQ(RegSetValueExA(created, name.c_str(), 0, type, static_cast<const BYTE*>(data), size),
            ERROR_SUCCESS);
}

TEST(SplitRegistryPath, SplitsAtTheLastRealBackslash) {
  // Without a real backslash the whole path is the value name and the key is empty. A path ending
  // in one gives an empty value name, which in the registry means the key's default value.
  struct Case { const char* path; const char* key; const char* name; };
  const Case cases[] = {
      {"a\\b\\c", "a\\b", "c"},
      {"NoSeparator", "", "NoSeparator"},
      {"a\\b\\", "a\\b", ""},
      // 0xC4 0x5C is one GBK character whose trail byte is a backslash.
      {"a\\b\xC4\x5C", "a", "b\xC4\x5C"},
      {"\xC4\x5C" "x", "", "\xC4\x5C" "x"},
      {"a\xC4\x5C\\b", "a\xC4\x5C", "b"},
      {"a\\\xC4", "a", "\xC4"},  // a lead byte cut off at the end
  };
  for (const Case& c : cases) {
    const RegistryPath split = SplitRegistryPath(c.path);
    EXPECT_EQ(split.key, Text(c.key)) << c.path;
    EXPECT_EQ(split.valueName, Text(c.name)) << c.path;
  }
}

TEST(WriteRegistryValue, StoresEachKindOfValue) {
  struct Case {
    const char* name;
    RegistryValue value;
    DWORD type;
    std::vector<uint8_t> data;
  };
  // Numbers all become four little-endian bytes. Fractions are cut toward zero: 2983.99 is stored
  // as 2983, 0x0BA7, hence A7 0B 00 00, and -7.9 as -7, not -8. A 64-bit number keeps its low 32
  // bits, so 0x100000005 becomes 5. Strings include their closing zero.
  const Case cases[] = {
      {"Integer", RegistryValue(int32_t{-2}), REG_DWORD, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"Real", RegistryValue(2983.99), REG_DWORD, {0xA7, 0x0B, 0, 0}},
      {"NegativeFraction", RegistryValue(-0.0009765625), REG_DWORD, {0, 0, 0, 0}},
      {"NegativeReal", RegistryValue(-7.9), REG_DWORD, {0xF9, 0xFF, 0xFF, 0xFF}},
      {"Wide", RegistryValue(int64_t{0x100000005}), REG_DWORD, {5, 0, 0, 0}},
      {"Text", RegistryValue("1.0.2"), REG_SZ, {'1', '.', '0', '.', '2', 0}},
      {"EmptyText", RegistryValue(Text()), REG_SZ, {0}},
      {"GbkText", RegistryValue("网络"), REG_SZ, {0xCD, 0xF8, 0xC2, 0xE7, 0}},
      {"Bytes", RegistryValue(ByteSet{1, 0, 0x5C}), REG_BINARY, {1, 0, 0x5C}},
      {"NoBytes", RegistryValue(ByteSet{}), REG_BINARY, {}},
  };
  const Text key = kBase + "\\Kinds";
  for (const Case& c : cases) {
    EXPECT_TRUE(WriteRegistryValue(0, key + "\\" + c.name, c.value)) << c.name;
    const RawValue raw = ReadRaw(HKEY_CURRENT_USER, key, c.name);
    ASSERT_TRUE(raw.found) << c.name;
    EXPECT_EQ(raw.type, c.type) << c.name;
    EXPECT_EQ(raw.data, c.data) << c.name;
  }
}

TEST(WriteRegistryValue, TruthValueAndDateTimeStoreNothingButCreateTheKey) {
  const Text key = kBase + "\\Nothing";
  EXPECT_FALSE(WriteRegistryValue(0, key + "\\Flag", RegistryValue::TruthValue(true)));
  EXPECT_FALSE(WriteRegistryValue(0, key + "\\InstallDate", RegistryValue::OfDateTime(46000.5)));
  HKEY opened = nullptr;
  // Both writes report failure, yet the key must open: a refused value still leaves its key in
  // place.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened), ERROR_SUCCESS);
  RegKey owner(opened);
  EXPECT_FALSE(ReadRaw(HKEY_CURRENT_USER, key, "Flag").found);
  EXPECT_FALSE(ReadRaw(HKEY_CURRENT_USER, key, "InstallDate").found);
}

TEST(WriteRegistryValue, RootNumbersChooseTheHive) {
  // Root 4 is the machine's hive; 0 and the unlisted number 99 both lead to the current user's, so
  // the value written with 99 is read back with 0. Windows normally lets only elevated programs
  // write below the machine's Software key.
  const Text key = "Software\\LumoraSysopsTest\\Roots";
  EXPECT_TRUE(WriteRegistryValue(4, key + "\\Machine", "m"));
  EXPECT_TRUE(WriteRegistryValue(99, key + "\\User", "u"));
  EXPECT_TRUE(ReadRaw(HKEY_LOCAL_MACHINE, key, "Machine").found);
  EXPECT_FALSE(ReadRaw(HKEY_CURRENT_USER, key, "Machine").found);
  EXPECT_TRUE(ReadRaw(HKEY_CURRENT_USER, key, "User").found);
  EXPECT_EQ(ReadRegistryText(4, key + "\\Machine"), Text("m"));
  EXPECT_EQ(ReadRegistryText(0, key + "\\User"), Text("u"));
}

TEST(Registry, GbkTrailByteBackslashNeverSplitsThePath) {
  // Key and value name both hold 0xC4 0x5C; only the real backslashes separate.
  const Text key = kBase + "\\\xC4\x5C" "Key";
  // The full path now ends in the byte 0x5C. A split at the last such byte would cut the character
  // in half and leave an empty value name.
  const Text name = "Value\xC4\x5C";
  ASSERT_TRUE(WriteRegistryValue(0, key + "\\" + name, "found"));
  const RawValue raw = ReadRaw(HKEY_CURRENT_USER, key, name);
  ASSERT_TRUE(raw.found);
  EXPECT_EQ(raw.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(ReadRegistryText(0, key + "\\" + name, "default"), Text("found"));
}

TEST(ReadRegistryText, ReadsStringsAndGivesTheDefaultForEverythingElse) {
  const Text key = kBase + "\\Read";
  const char text[] = "C:\\Lumora";
  const DWORD dword = 2983;
  const uint8_t binary[] = {'a', 'b', 0};
  // With the literal's own zero this is five bytes, a 0 b 0 0, the double ending that REG_MULTI_SZ
  // calls for.
  const char multi[] = "a\0b\0";
  // The registry keeps a string without its closing zero as it is, so the reader must go by the
  // stored size of 2.
  const char unterminated[] = {'x', 'y'};
  WriteRaw(key, "Sz", REG_SZ, text, sizeof(text));
  WriteRaw(key, "EmptySz", REG_SZ, "", 1);
  WriteRaw(key, "Unterminated", REG_SZ, unterminated, sizeof(unterminated));
  WriteRaw(key, "Dword", REG_DWORD, &dword, sizeof(dword));
  WriteRaw(key, "Binary", REG_BINARY, binary, sizeof(binary));
  WriteRaw(key, "Multi", REG_MULTI_SZ, multi, sizeof(multi));

  EXPECT_EQ(ReadRegistryText(0, key + "\\Sz", "d"), Text(text));
  // An empty string that is stored counts as found and does not turn into the default.
  EXPECT_EQ(ReadRegistryText(0, key + "\\EmptySz", "d"), Text());
  EXPECT_EQ(ReadRegistryText(0, key + "\\Unterminated", "d"), Text("xy"));
  EXPECT_EQ(ReadRegistryText(0, key + "\\Dword", "d"), Text("d"));
  EXPECT_EQ(ReadRegistryText(0, key + "\\Binary", "d"), Text("d"));
  EXPECT_EQ(ReadRegistryText(0, key + "\\Multi", "d"), Text("d"));
  EXPECT_EQ(ReadRegistryText(0, key + "\\Missing", "d"), Text("d"));
  EXPECT_EQ(ReadRegistryText(0, kBase + "\\NoSuchKey\\Sz", "d"), Text("d"));
  EXPECT_EQ(ReadRegistryText(0, key + "\\Dword"), Text());
}

TEST(ReadRegistryText, ExpandsEnvironmentReferences) {
  const Text key = kBase + "\\Expand";
  const char stored[] = "%SystemRoot%\\Fonts";
  WriteRaw(key, "Path", REG_EXPAND_SZ, stored, sizeof(stored));
  char expected[MAX_PATH] = {};
  ASSERT_GT(ExpandEnvironmentStringsA(stored, expected, MAX_PATH), 0u);
  // Windows leaves a reference to an unset variable as it stands. Without this check the
  // comparison below could pass with nothing expanded.
  ASSERT_EQ(Text(expected).str().find('%'), std::string::npos);
  EXPECT_EQ(ReadRegistryText(0, key + "\\Path"), Text(expected));
}

}  // namespace
}  // namespace lumora
