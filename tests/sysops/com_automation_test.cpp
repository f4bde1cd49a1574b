/*
 * Checks the COM helpers against the system's file system object, which is created and then used
 * by member name alone. Objects come back as ComObject and values as Variant; a failed call shows
 * as an empty one of these, not as an error. COM is started and ended around each test.
 */
#include "runtime/values/com_automation.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "runtime/values/wide_text.h"
#include "tests/sysops/test_folder.h"

namespace lumora {
namespace {

class ComAutomationTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr))); }
  // The objects and variants are locals of the test body, so they are released before COM ends
  // here.
  void TearDown() override { OleUninitialize(); }
};

Text VariantText(const Variant& value) {
  if (value.type() != VT_BSTR) return Text("<not a text>");
  // The length comes from the BSTR itself, so a text with an embedded null is not cut short.
  return FromWide(value.value().bstrVal, SysStringLen(value.value().bstrVal));
}

TEST_F(ComAutomationTest, CreatesByProgramIdOrClassIdAndCallsMembersByName) {
  const Text folder = test::MakeTestFolder("com");
  // The same object by three names: the program id, the id in another case, and the class id in
  // braces.
  for (const char* objectClass :
       {"Scripting.FileSystemObject", "scripting.FileSystemObject",
        "{0D43FE01-F093-11CF-8940-00A0C9054228}"}) {
    ComObject files;
    ASSERT_TRUE(ComCreateObject(files, objectClass)) << objectClass;
    ComObject folderObject = ComCallMethod(files, "GetFolder", {folder});
    ASSERT_FALSE(folderObject.empty()) << objectClass;
    Variant path = ComReadProperty(folderObject, "Path");
    // Compared without regard to case, as the object may write the path differently from the test.
    EXPECT_EQ(lstrcmpiA(VariantText(path).c_str(), folder.c_str()), 0) << VariantText(path).str();
    ClearVariant(path);
    EXPECT_TRUE(path.empty());
    ComReleaseObject(folderObject);
    EXPECT_TRUE(folderObject.empty());
  }
}

TEST_F(ComAutomationTest, ReadingAMethodCallsItAndNumbersConvert) {
  ComObject files;
  ASSERT_TRUE(ComCreateObject(files, "Scripting.FileSystemObject"));
  // A member that is a method is called without arguments.
  const Variant name = ComReadProperty(files, "GetTempName");
  EXPECT_EQ(name.type(), VT_BSTR);
  // A method returning no object gives the empty object.
  EXPECT_TRUE(ComCallMethod(files, "BuildPath", {"a", "b"}).empty());

  Variant number;
  number.get()->vt = VT_BSTR;
  number.get()->bstrVal = SysAllocString(L"12");
  EXPECT_EQ(VariantToNumber(number), 12.0);
  LONG referenced = -7;
  // A variant that only points at its number: conversion has to follow the pointer to the local
  // above.
  Variant reference;
  reference.get()->vt = VT_BYREF | VT_I4;
  reference.get()->plVal = &referenced;
  EXPECT_EQ(VariantToNumber(reference), -7.0);
  EXPECT_EQ(VariantToNumber(Variant()), 0.0);
  Variant text;
  text.get()->vt = VT_BSTR;
  text.get()->bstrVal = SysAllocString(L"not a number");
  EXPECT_EQ(VariantToNumber(text), 0.0);
  reference.get()->vt = VT_EMPTY;  // not ours to clear
}

TEST_F(ComAutomationTest, FailuresGiveEmptyResultsAndKeepTheVariable) {
  ComObject files;
  ASSERT_TRUE(ComCreateObject(files, "Scripting.FileSystemObject"));
  IUnknown* before = files.get();
  // An unknown program id, an unregistered class id, a malformed one and an empty name must each
  // leave the variable with the object it had, which the calls below go on using.
  for (const char* objectClass : {"No.Such.ProgId", "{00000000-0000-0000-0000-00000000ABCD}",
                                  "{not a class id}", ""}) {
    EXPECT_FALSE(ComCreateObject(files, objectClass)) << objectClass;
    EXPECT_EQ(files.get(), before);
  }

  const Text folder = test::MakeTestFolder("com-fail");
  EXPECT_TRUE(ComCallMethod(files, "NoSuchMember", {folder}).empty());
  EXPECT_TRUE(ComReadProperty(files, "NoSuchMember").empty());
  // A call the object refuses: the folder does not exist.
  EXPECT_TRUE(ComCallMethod(files, "GetFolder", {folder + "\\missing"}).empty());
  // Calling on an empty object must give an empty result as well, so callers can chain calls
  // without testing each step.
  EXPECT_TRUE(ComCallMethod(ComObject(), "GetFolder", {folder}).empty());
  EXPECT_TRUE(ComReadProperty(ComObject(), "Path").empty());

  // A property the object may not implement (a stub in some systems): a number either
  // way, never a crash.
  ComObject folderObject = ComCallMethod(files, "GetFolder", {folder});
  ASSERT_FALSE(folderObject.empty());
  Variant size = ComReadProperty(folderObject, "Size");
  // An unread property leaves an empty variant, which converts to 0, so the bound holds with or
  // without the property.
  EXPECT_GE(VariantToNumber(size), 0.0);
}

}  // namespace
}  // namespace lumora
