/*
 * Checks one coded field: its empty state, parsing from text, and the text, binary and buffer
 * forms it writes. Parsing expects a four-character code, a colon and the value. The writers
 * append to what their target already holds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registration/kit/Field.h"

namespace {

TEST(Field, MadeWithoutArgumentsHasFourNulBytesAndNoValue) {
  Field field;
  EXPECT_EQ(field.GetCode(), FourCharCode::Zero());
  EXPECT_EQ(field.GetValue(), u"");
  field.Set(FourCharCode("FNAM"), static_cast<const char16_t*>(nullptr));
  EXPECT_EQ(field.GetCode(), FourCharCode("FNAM"));
  EXPECT_EQ(field.GetValue(), u"");
}

TEST(Field, ParseAcceptsOnlyTheTextForm) {
  struct Case {
    std::u16string text;
    bool parsed;
    const char* code;
    std::u16string value;
  };
  // The colon must be the fifth character; later colons belong to the value, as in 1:2.
  const Case cases[] = {
      {u"ABCD:x y", true, "ABCD", u"x y"},
      {u"EMAL:", true, "EMAL", u""},
      {u"=SRM:1:2", true, "=SRM", u"1:2"},
      {u"ABC:x", false, "OLD_", u"old"},
      {u"ABCDE:x", false, "OLD_", u"old"},
      {u"ABCD", false, "OLD_", u"old"},
      {u"", false, "OLD_", u"old"},
  };
  for (const auto& c : cases) {
    // Starts from a known field to show that a failed parse leaves code and value alone.
    Field field(FourCharCode("OLD_"), u"old");
    EXPECT_EQ(field.Parse(c.text), c.parsed);
    EXPECT_EQ(field.GetCode(), FourCharCode(c.code));
    EXPECT_EQ(field.GetValue(), c.value);
  }
}

TEST(Field, TextAndByteForms) {
  Field name(FourCharCode("FNAM"), u"Ann");
  std::u16string text;
  name.WriteText(text);
  name.WriteText(text, u'\r');
  name.WriteCode(text);
  name.WriteValue(text);
  // A tab ends each piece unless another character is given.
  EXPECT_EQ(text, u"FNAM:Ann\tFNAM:Ann\rFNAM\tAnn\t");

  std::vector<BYTE> packet{0x99};
  Field(FourCharCode("EMAL"), u"\u00e4").WriteBinary(packet);
  // The value is written as UTF-8 with a closing zero byte.
  EXPECT_EQ(packet, (std::vector<BYTE>{0x99, 0x45, 0x4D, 0x41, 0x4C, 0x3A, 0xC3, 0xA4, 0x00}));
}

TEST(Field, CopiesRespectTheirBuffers) {
  Field field(FourCharCode("CITY"), u"Zug\u0416");
  WCHAR buffer[4] = {u'#', u'#', u'#', u'#'};
  EXPECT_EQ(field.CopyValue(buffer, 0), 0u);  // nothing written, not even before the buffer
  EXPECT_EQ(buffer[0], u'#');
  // The size includes the terminator: 3 leaves room for two characters.
  EXPECT_EQ(field.CopyValue(buffer, 3), 2u);
  EXPECT_EQ(std::u16string(buffer), u"Zu");
  EXPECT_EQ(field.CopyValue(buffer, 1), 0u);
  EXPECT_EQ(buffer[0], u'\0');

  BYTE bytes[8] = {};
  // Seven bytes hold three UTF-16 units, six bytes; no terminator is counted.
  EXPECT_EQ(field.CopyValueBytes(bytes, 7), 6u);  // whole characters only
  EXPECT_EQ(bytes[0], 'Z');
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[6], 0);
  EXPECT_EQ(field.CopyValueBytes(bytes, 8), 8u);
  EXPECT_EQ(bytes[6], 0x16);
  EXPECT_EQ(bytes[7], 0x04);
}

}  // namespace
