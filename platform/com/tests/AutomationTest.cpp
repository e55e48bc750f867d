/*
 * Checks the automation functions for strings and variants: where a BSTR keeps its length, and who
 * owns the text after a variant is copied or cleared.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/machine/TestMachine.h"
#include "win/oleauto.h"

namespace {

TEST(Bstr, ItsLengthStandsBeforeItsTextSoEmbeddedNullsCount) {
  const OLECHAR text[] = u"ab\0cd";
  // The length 5 counts the null in the middle; a scan for the terminator would stop at 2.
  BSTR copy = SysAllocStringLen(text, 5);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(SysStringLen(copy), 5u);
  EXPECT_EQ(SysStringByteLen(copy), 10u);
  DWORD prefix = 0;
  // The four bytes before the text hold its length in bytes: 5 characters of 2 bytes make 10.
  std::memcpy(&prefix, reinterpret_cast<BYTE*>(copy) - 4, 4);
  EXPECT_EQ(prefix, 10u);
  EXPECT_EQ(std::u16string(copy, 5), std::u16string(text, 5));
  EXPECT_EQ(copy[5], 0);
  SysFreeString(copy);

  BSTR plain = SysAllocString(u"Song");
  EXPECT_EQ(SysStringLen(plain), 4u);
  SysFreeString(plain);
  // Without source text only the length and the terminator are checked, as the characters are
  // unspecified.
  BSTR blank = SysAllocStringLen(nullptr, 3);
  EXPECT_EQ(SysStringLen(blank), 3u);
  EXPECT_EQ(blank[3], 0);
  SysFreeString(blank);

  // A null BSTR is the empty string.
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
  EXPECT_EQ(SysAllocStringLen(u"", 0x7FFFFFFFu), nullptr);  // more than a length prefix holds
}

TEST(Variant, CopiesAndClearsWhatItOwns) {
  VARIANT text;
  VariantInit(&text);
  EXPECT_EQ(text.vt, VT_EMPTY);
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(u"Artist");
  VARIANT copy;
  VariantInit(&copy);
  // The target already owns a string, which VariantCopy must release before it stores the new one.
  copy.vt = VT_BSTR;
  copy.bstrVal = SysAllocString(u"replaced");
  ASSERT_EQ(VariantCopy(&copy, &text), S_OK);
  EXPECT_NE(copy.bstrVal, text.bstrVal);
  EXPECT_EQ(std::u16string(copy.bstrVal), u"Artist");
  // Clearing the source shows that the copy has text of its own.
  EXPECT_EQ(VariantClear(&text), S_OK);
  EXPECT_EQ(text.vt, VT_EMPTY);
  EXPECT_EQ(std::u16string(copy.bstrVal), u"Artist");
  VariantClear(&copy);

  VARIANT flag;
  VariantInit(&flag);
  flag.vt = VT_BOOL;
  flag.boolVal = VARIANT_TRUE;
  VARIANT flagCopy;
  VariantInit(&flagCopy);
  ASSERT_EQ(VariantCopy(&flagCopy, &flag), S_OK);
  // VARIANT_TRUE is -1, not 1.
  EXPECT_EQ(flagCopy.boolVal, -1);
  EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

}  // namespace
