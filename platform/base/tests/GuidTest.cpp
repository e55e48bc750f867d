/*
 * Checks GUID text, parsing and byte layout against one sample whose bytes all differ, so a
 * swapped byte or field shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include "win/guid.h"

namespace {

constexpr GUID kSample{0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};

TEST(Guid, TextForms) {
  EXPECT_EQ(platform::GuidToText(kSample, false), u"12345678-9abc-def0-0123-456789abcdef");
  EXPECT_EQ(platform::GuidToText(kSample, true), u"12345678-9ABC-DEF0-0123-456789ABCDEF");
  WCHAR buffer[39];
  EXPECT_EQ(StringFromGUID2(kSample, buffer, 39), 39);
  EXPECT_EQ(std::u16string(buffer), u"{12345678-9ABC-DEF0-0123-456789ABCDEF}");
  // 38 units would hold the braces and the text but not the terminator, so the call must refuse.
  EXPECT_EQ(StringFromGUID2(kSample, buffer, 38), 0);
}

TEST(Guid, ParsesBothFormsAndRejectsBadText) {
  auto parsed = platform::GuidFromText(u"{12345678-9abc-DEF0-0123-456789abcdef}");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_TRUE(IsEqualGUID(*parsed, kSample));
  EXPECT_TRUE(platform::GuidFromText(u"12345678-9abc-def0-0123-456789abcdef").has_value());
  // In turn: empty, closing brace absent, a digit outside hex, a wrong separator, and one
  // character short.
  for (const char16_t* bad : {u"", u"{12345678-9abc-def0-0123-456789abcdef", u"12345678-9abc-def0-0123-456789abcdeg",
                              u"12345678+9abc-def0-0123-456789abcdef", u"12345678-9abc-def0-0123-456789abcde"}) {
    EXPECT_FALSE(platform::GuidFromText(bad).has_value());
  }
}

TEST(Guid, MemoryLayoutIsLittleEndianFields) {
  BYTE bytes[16];
  platform::GuidToBytes(kSample, bytes);
  // The first three fields appear reversed, 0x12345678 as 78 56 34 12, while the last eight bytes
  // keep their order.
  const BYTE expected[16] = {0x78, 0x56, 0x34, 0x12, 0xBC, 0x9A, 0xF0, 0xDE, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], expected[i]) << i;
  EXPECT_TRUE(IsEqualGUID(platform::GuidFromBytes(bytes), kSample));
}

}  // namespace
