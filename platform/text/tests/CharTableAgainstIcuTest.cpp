// ICU is an independent source of the Unicode data the tables come from: every unit of the
// Basic Multilingual Plane must map and classify as its properties say.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include "win/text.h"

namespace {

// The Unicode version the tables were generated from; newer characters are not in them.
constexpr UVersionInfo kTableAge = {14, 0, 0, 0};

bool AssignedBy(UChar32 c) {
  UVersionInfo age;
  u_charAge(c, age);
  for (int i = 0; i < U_MAX_VERSION_LENGTH; ++i)
    if (age[i] != kTableAge[i]) return age[i] < kTableAge[i];
  return true;
}

int Category(UChar32 c) { return static_cast<int>(u_charType(c)); }

TEST(CharTableAgainstIcu, EveryUnitOfThePlane) {
  int checked = 0;
  for (UChar32 c = 0; c < 0x10000; ++c) {
    if (!AssignedBy(c) || (c >= 0xD800 && c <= 0xDFFF)) continue;
    const auto unit = static_cast<WCHAR>(c);
    const auto asChar = [](UChar32 ch) { return reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(ch)); };
    ASSERT_EQ(CharUpperW(asChar(c)), asChar(u_toupper(c))) << std::hex << c;
    ASSERT_EQ(CharLowerW(asChar(c)), asChar(u_tolower(c))) << std::hex << c;

    const int category = Category(c);
    const bool letter = category == U_UPPERCASE_LETTER || category == U_LOWERCASE_LETTER ||
                        category == U_TITLECASE_LETTER || category == U_MODIFIER_LETTER || category == U_OTHER_LETTER;
    const bool digit = category == U_DECIMAL_DIGIT_NUMBER || c == 0xB2 || c == 0xB3 || c == 0xB9;
    const bool separator =
        category == U_SPACE_SEPARATOR || category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR;
    const bool space = separator || (c >= 0x09 && c <= 0x0D) || c == 0x85;
    const bool punct = (U_GET_GC_MASK(c) & (U_GC_P_MASK | U_GC_S_MASK | U_GC_NO_MASK)) != 0 || c == 0xAD;
    ASSERT_EQ(iswalpha(unit) != 0, letter) << std::hex << c;
    ASSERT_EQ(iswupper(unit) != 0, category == U_UPPERCASE_LETTER) << std::hex << c;
    ASSERT_EQ(iswlower(unit) != 0, category == U_LOWERCASE_LETTER) << std::hex << c;
    ASSERT_EQ(iswdigit(unit) != 0, digit) << std::hex << c;
    ASSERT_EQ(iswspace(unit) != 0, space) << std::hex << c;
    ASSERT_EQ(iswpunct(unit) != 0, punct) << std::hex << c;
    ASSERT_EQ(iswcntrl(unit) != 0, category == U_CONTROL_CHAR) << std::hex << c;
    ++checked;
  }
  EXPECT_GT(checked, 60000);
}

}  // namespace
