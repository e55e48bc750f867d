/*
 * Pins down the exact output of the kit's Base64, URL and character set conversions on small
 * inputs, including null, empty and malformed ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "registration/kit/Base64.h"
#include "registration/kit/Conversions.h"
#include "registration/kit/UrlEscape.h"

namespace {

TEST(Base64, LineFeedFollowsEveryFiftySevenBytesButNotAPaddedGroup) {
  EXPECT_EQ(Base64Encode(nullptr), "");
  EXPECT_EQ(Base64Encode(""), "");
  EXPECT_EQ(Base64Encode("M"), "TQ==");
  EXPECT_EQ(Base64Encode("Ma"), "TWE=");
  EXPECT_EQ(Base64Encode("Man"), "TWFu");

  // 57 bytes are 19 groups of three, which give 76 characters and then a line feed, 77 in all.
  // With one byte more, the last group adds four characters, eQ==, and no second line feed: 81.
  const std::string bytes57(57, 'x');
  const std::string encoded57 = Base64Encode(bytes57.c_str());
  ASSERT_EQ(encoded57.size(), 77u);
  EXPECT_EQ(encoded57.back(), '\n');
  EXPECT_EQ(encoded57.find('\n'), 76u);

  const std::string encoded58 = Base64Encode((bytes57 + "y").c_str());
  ASSERT_EQ(encoded58.size(), 81u);
  EXPECT_EQ(encoded58.substr(0, 77), encoded57);
  EXPECT_EQ(encoded58.substr(77), "eQ==");
}

TEST(UrlEscape, OnlyAsciiLettersAndDigitsStayPlain) {
  EXPECT_EQ(UrlEscape(u"a b-\u00e9"), u"a%20b%2D%C3%A9");
  EXPECT_EQ(UrlEscape(u"Az09"), u"Az09");
  EXPECT_EQ(UrlEscape(u"\u65e5"), u"%E6%97%A5");
  EXPECT_EQ(UrlEscape(u""), u"");
}

TEST(Conversions, ClassicLocaleAndUtf8) {
  EXPECT_EQ(MultiByteToWideDup("a\xE9\xFF"), u"a\u00e9\u00ff");
  EXPECT_EQ(MultiByteToWideDup(nullptr), u"");
  EXPECT_EQ(WideToMultiByteDup(u"a\u00e9"), "a\xE9");
  // Stops at the first character the classic locale cannot hold.
  EXPECT_EQ(WideToMultiByteDup(u"ab\u0416cd"), "ab");
  EXPECT_EQ(WideToUtf8Dup(u"\u00e4\U0001F600"), "\xC3\xA4\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8ToWideDup("\xC3\xA4"), u"\u00e4");
  // A lead byte whose second byte is missing becomes the replacement character instead of being
  // dropped.
  EXPECT_EQ(Utf8ToWideDup("\xC3"), u"\uFFFD");
}

}  // namespace
