#include <gtest/gtest.h>

#include "platform/machine/TestMachine.h"
#include "registration/kit/FourCharCode.h"
#include "registration/kit/HgStrStream.h"
#include "registration/kit/LangCode.h"
#include "registration/kit/LanguageAliases.h"
#include "registration/kit/Win32Helpers.h"
#include "win/errors.h"
#include "win/version.h"

namespace {

TEST(FourCharCode, FormsAndComparison) {
  EXPECT_EQ(FourCharCode().Text(), u"????");
  EXPECT_EQ(FourCharCode(u"FNAM").Text(), u"FNAM");
  EXPECT_EQ(FourCharCode("EMAL"), FourCharCode(u"EMAL"));
  EXPECT_FALSE(FourCharCode(u"emal") == FourCharCode(u"EMAL"));
  // Wide characters give their low byte; only the first four count.
  EXPECT_EQ(FourCharCode(u"\u0141BCDE"), FourCharCode("ABCD"));
  EXPECT_EQ(FourCharCode::FromValue(0x4C414D45u), FourCharCode("EMAL"));
  // All four characters count, a NUL among them too (a code parsed from a damaged line).
  EXPECT_EQ(FourCharCode(std::u16string_view(u"A\0BC", 4)), FourCharCode::FromValue(0x43420041u));
  EXPECT_EQ(FourCharCode(std::string_view("A\0BC", 4)), FourCharCode::FromValue(0x43420041u));
  // A short text leaves NUL bytes, as does a code made for a field without arguments.
  EXPECT_EQ(FourCharCode(u"EN").Text(), u"EN");
  EXPECT_EQ(FourCharCode::Zero().Text(), u"");

  WCHAR text[5] = {u'x', u'x', u'x', u'x', u'x'};
  FourCharCode(";MTH").GetText(text);
  EXPECT_EQ(std::u16string(text), u";MTH");
  BYTE bytes[4];
  FourCharCode("!REG").CopyBytes(bytes);
  EXPECT_EQ(bytes[0], '!');
  EXPECT_EQ(bytes[3], 'G');
  EXPECT_EQ(FourCharCode("CNST").At(2), 'S');
}

TEST(FourCharCode, ReadTakesAnyFourCharactersAfterWhiteSpace) {
  HgStrStream stream(std::u16string(u"  \r\n A B C"));
  EXPECT_EQ(FourCharCode::Read(stream), FourCharCode("A B "));
  HgStrStream shortStream(std::u16string(u" XY"));
  EXPECT_EQ(FourCharCode::Read(shortStream), FourCharCode("XY"));
}

TEST(LangCode, TextAndComparison) {
  LangCode ptb("PTB");
  EXPECT_EQ(ptb.GetText(), u"PTB");
  LangCode en(u"EN");
  EXPECT_EQ(en.GetText(), u"EN");
  // The code ends at a NUL inside the text: what follows it is not kept.
  EXPECT_EQ(LangCode(std::string_view("E\0N", 3)), LangCode("E"));
  EXPECT_EQ(LangCode(std::u16string_view(u"E\0N", 3)), LangCode("E"));
  EXPECT_FALSE(en == LangCode("ENG"));
  EXPECT_EQ(LangCode("ENGLISH").GetText(), u"ENG");
  EXPECT_EQ(LangCode().GetText(), u"???");
  // h = h * 33 + c
  EXPECT_EQ(LangCode("EN").Hash(), DWORD{'E'} * 33 + 'N');
}

TEST(LangCode, AliasesAndCurrentLanguage) {
  EXPECT_EQ(LookupLanguageAlias(LangCode("QQA")), LangCode("QQA"));
  SetLanguageAlias(LangCode("QQB"), LangCode("PTB"));
  EXPECT_EQ(LookupLanguageAlias(LangCode("QQB")), LangCode("PTB"));
  SetLanguageAlias(LangCode("QQB"), LangCode("ES"));
  EXPECT_EQ(LookupLanguageAlias(LangCode("QQB")), LangCode("ES"));

  EXPECT_EQ(GetCurrentLanguage(), LangCode("EN"));
  SetCurrentLanguage(LangCode("DEU"));
  EXPECT_EQ(GetCurrentLanguage().GetText(), u"DEU");
  SetCurrentLanguage(LangCode("EN"));
}

TEST(Win32Helpers, ErrorCodeAndPlatform) {
  platform::TestMachine m;
  SetLastError(ERROR_ACCESS_DENIED);
  EXPECT_EQ(ErrorCodeOrLastError(ERROR_FILE_NOT_FOUND), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ErrorCodeOrLastError(0), ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetPlatformId(), VER_PLATFORM_WIN32_NT);
}

}  // namespace
