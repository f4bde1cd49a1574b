/*
 * Writes byte sets to real files and asks whether paths exist. Each test builds its paths below a
 * folder from MakeTestFolder, under a name of its own. The content test reads the file back whole,
 * so it sees length and bytes as well as the returned success.
 */
#include "runtime/files/files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "tests/sysops/test_folder.h"

namespace lumora {
namespace {

TEST(WriteFileBytes, WritesEverySetInOrderAndReplacesAnOldFile) {
  const Text folder = test::MakeTestFolder("write");
  const Text path = folder + "\\out.bin";
  // One hundred bytes go in first: a later write that kept the old length would leave 96 of them
  // behind the four new ones.
  ASSERT_TRUE(WriteFileBytes(path, ByteSet(100, 'z')));
  const ByteSet first = {'a', 'b'};
  const ByteSet none;
  const ByteSet second = {0, 'c'};
  ASSERT_TRUE(WriteFileBytes(path, {first, none, second}));
  // The length 4 is given because the content holds a zero byte, at which a plain literal would
  // end as "ab".
  EXPECT_EQ(test::ReadWholeFile(path), std::string("ab\0c", 4));

  ASSERT_TRUE(WriteFileBytes(path, {none}));
  EXPECT_EQ(test::ReadWholeFile(path), "");
}

TEST(WriteFileBytes, FailsQuietlyWithoutAPlaceToWrite) {
  const Text folder = test::MakeTestFolder("write-fail");
  const ByteSet data = {1};
  EXPECT_FALSE(WriteFileBytes("", data));
  EXPECT_FALSE(WriteFileBytes(folder + "\\missing\\out.bin", data));
  EXPECT_FALSE(WriteFileBytes(folder, data));  // a directory is no file
  // A file opened elsewhere without sharing cannot be replaced.
  const Text locked = folder + "\\locked.bin";
  HANDLE held = CreateFileA(locked.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteFileBytes(locked, data));
  CloseHandle(held);
}

TEST(FileExists, FindsFilesDirectoriesAndWildcardMatches) {
  const Text folder = test::MakeTestFolder("exists");
  ASSERT_TRUE(WriteFileBytes(folder + "\\present.txt", ByteSet{'x'}));
  EXPECT_TRUE(FileExists(folder + "\\present.txt"));
  EXPECT_TRUE(FileExists(folder));
  EXPECT_TRUE(FileExists(folder + "\\*.txt"));
  EXPECT_FALSE(FileExists(folder + "\\absent.txt"));
  EXPECT_FALSE(FileExists(folder + "\\*.exe"));
  EXPECT_FALSE(FileExists(""));
}

}  // namespace
}  // namespace lumora
