/*
 * Checks the low-level readers that take tokens, words, numbers and lines from an HgStrStream, and
 * the helpers that decode, trim and look up text. The tests feed literal text to a stream and
 * compare the values read, and often also where the stream stands afterwards. That position
 * matters because the readers are called one after another on the same stream, and a failed number
 * blocks the later reads until Clear is called.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "registration/kit/HgStrStream.h"
#include "registration/kit/ScriptReading.h"

namespace {

std::vector<std::u16string> AllTokens(std::u16string text) {
  HgStrStream stream(std::move(text));
  std::vector<std::u16string> tokens;
  // The limit turns a read that does not advance into a failed comparison instead of an endless
  // loop. It also means a case may hold at most 20 tokens.
  for (int guard = 0; guard < 20; ++guard) {
    // Skipped before the end is tested, so that blanks after the last token do not add an empty
    // one.
    SkipWhiteSpace(stream);
    if (stream.AtEnd()) break;
    tokens.push_back(ReadToken(stream));
  }
  return tokens;
}

TEST(ReadToken, QuotesEscapesAndEnds) {
  struct Case {
    std::u16string input;
    std::vector<std::u16string> tokens;
  };
  // Backslash escapes work only inside quotes: a\qb stays as it is, while a quoted \n becomes a
  // line feed. An empty pair of quotes still counts as a token.
  const Case cases[] = {
      {u"x \"a b\" c", {u"x", u"a b", u"c"}},
      {u"a\\qb", {u"a\\qb"}},
      {u"\"x\\\"y\"", {u"x\"y"}},
      {u"\"a\\\\b\" \"l\\nm\\r\"", {u"a\\b", u"l\nm\r"}},
      {u"\"\" next", {u"", u"next"}},
      {u"\"a\tb\"", {u"a\tb"}},
      {u"tab\tsep\x0Bvt", {u"tab", u"sep", u"vt"}},
      // An unterminated quote runs to the end of the line and keeps the carriage return.
      {u"\"open ended\r\nafter", {u"open ended\r", u"after"}},
      {u"\"to the end", {u"to the end"}},
      {u"end\\", {u"end"}},
  };
  for (const auto& c : cases) EXPECT_EQ(AllTokens(c.input), c.tokens);
}

TEST(ReadToken, WordsAndTokensStopGrowingAtTheirMaximum) {
  HgStrStream tokens(std::u16string(u"abcdef ghi \"quoted long\" z"));
  // The maximum limits what is returned, not what is consumed: "abcdef" gives "abc" and the next
  // read starts at "ghi", not at "def".
  EXPECT_EQ(ReadToken(tokens, 3), u"abc");
  EXPECT_EQ(ReadToken(tokens, 3), u"ghi");
  EXPECT_EQ(ReadToken(tokens, 3), u"quo");
  EXPECT_EQ(ReadToken(tokens, 3), u"z");

  HgStrStream words(std::u16string(u"  hello\tworld\r\nabcdefg x"));
  EXPECT_EQ(ReadWord(words), u"hello");
  EXPECT_EQ(ReadWord(words), u"world");
  EXPECT_EQ(ReadWord(words, 4), u"abcd");
  EXPECT_EQ(ReadWord(words), u"x");
  // At the end of the text a word read gives an empty string.
  EXPECT_EQ(ReadWord(words), u"");
}

TEST(ReadNumber, DecimalAndHexadecimal) {
  struct Case {
    std::u16string input;
    bool hex;
    std::optional<long long> value;
    int next;  // the character left next, HgStrStream::kEnd at the end or when failed
  };
  // Both forms are limited to 32 bits: 2147483648 is one too many for a signed decimal, and
  // 100000000 needs a ninth hex digit. The hex prefix is optional, "-1" wraps to FFFFFFFF, and
  // "0xZ" reads just the 0 and leaves the x.
  const Case cases[] = {
      {u"  42 x", false, 42, u' '},
      {u"\r\n-17", false, -17, HgStrStream::kEnd},
      {u"+5;", false, 5, u';'},
      {u"2147483647", false, 2147483647LL, HgStrStream::kEnd},
      {u"-2147483648", false, -2147483648LL, HgStrStream::kEnd},
      {u"2147483648", false, std::nullopt, HgStrStream::kEnd},
      {u"99999999999999999999999", false, std::nullopt, HgStrStream::kEnd},
      {u"abc", false, std::nullopt, HgStrStream::kEnd},
      {u"", false, std::nullopt, HgStrStream::kEnd},
      {u"-", false, std::nullopt, HgStrStream::kEnd},
      {u"0x1F ", true, 0x1F, u' '},
      {u"40000", true, 0x40000, HgStrStream::kEnd},
      {u"FFFFFFFF", true, 0xFFFFFFFFLL, HgStrStream::kEnd},
      {u"100000000", true, std::nullopt, HgStrStream::kEnd},
      {u"0xZ", true, 0, u'x'},
      {u"-1", true, 0xFFFFFFFFLL, HgStrStream::kEnd},
      {u"G1", true, std::nullopt, HgStrStream::kEnd},
  };
  for (const auto& c : cases) {
    HgStrStream stream{std::u16string(c.input)};
    // Wide enough for both readers' ranges, so FFFFFFFF compares as 4294967295 and not as -1.
    std::optional<long long> got;
    if (c.hex) {
      if (auto v = ReadHexNumber(stream)) got = *v;
    } else if (auto v = ReadNumber(stream)) {
      got = *v;
    }
    EXPECT_EQ(got, c.value) << std::string(c.input.begin(), c.input.end());
    EXPECT_EQ(stream.Failed(), !c.value.has_value());
    // After a failure Peek reports the end even where characters remain, as with "abc".
    EXPECT_EQ(stream.Peek(), c.next);
  }
}

TEST(ReadNumber, AFailedReadStopsEveryLaterReadUntilCleared) {
  HgStrStream stream(std::u16string(u"1 2 word 3"));
  int numbers = 0;
  int rounds = 0;
  // Reads 1 and 2, then fails on "word". The loop can stop only if AtEnd is true after a failure;
  // the cap on rounds keeps the test from hanging if it is not.
  while (!stream.AtEnd() && ++rounds < 100)
    if (ReadNumber(stream)) ++numbers;
  EXPECT_EQ(numbers, 2);
  EXPECT_LT(rounds, 100);
  EXPECT_TRUE(stream.Failed());
  EXPECT_EQ(ReadWord(stream), u"");
  EXPECT_EQ(ReadToken(stream), u"");
  EXPECT_EQ(stream.GetLine(100), u"");
  EXPECT_EQ(stream.Get(), HgStrStream::kEnd);

  stream.Clear();
  // The failed number read has not used up the word, so it can still be read in full after Clear.
  EXPECT_EQ(ReadWord(stream), u"word");
  EXPECT_EQ(ReadNumber(stream), 3);
  EXPECT_TRUE(stream.AtEnd());
  // Reaching the end with a successful read is not a failure, although AtEnd is true.
  EXPECT_FALSE(stream.Failed());
}

TEST(GetLine, MaximumCarriageReturnAndDelimiter) {
  HgStrStream stream(std::u16string(u"abc\r\n\r\nabcdefgh\nxy  \t\r\nlast"));
  EXPECT_EQ(stream.GetLine(100), u"abc");
  EXPECT_EQ(stream.GetLine(100), u"");
  // A longer line is cut at max - 1 and its rest dropped: the next read starts on the next line.
  EXPECT_EQ(stream.GetLine(4), u"abc");
  // Unlike GetLine, this also drops the blanks and tabs at the end of the line.
  EXPECT_EQ(ReadScriptLine(stream, 100), u"xy");
  EXPECT_EQ(ReadScriptLine(stream, 100), u"last");
  EXPECT_TRUE(stream.AtEnd());

  HgStrStream other(std::u16string(u"a\r;b"));
  // With a delimiter other than the line feed, the carriage return before it is kept.
  EXPECT_EQ(other.GetLine(10, u';'), u"a\r");
  EXPECT_EQ(other.GetLine(10, u';'), u"b");
}

TEST(TextHelpers, DecodeHexEscapes) {
  struct Case {
    std::u16string input, output;
  };
  // An escape takes exactly two hex digits: \x263A becomes 0x26, an ampersand, followed by a plain
  // "3A". With fewer than two valid digits the text stays unchanged. A doubled backslash is no
  // escape here, so the second one still starts \x41.
  const Case cases[] = {
      {u"A\\x41\\z", u"AA\\z"},
      {u"\\X7a\\x7A", u"zz"},
      {u"\\x263A", u"&3A"},
      {u"\\x4", u"\\x4"},
      {u"ends\\x", u"ends\\x"},
      {u"ends\\", u"ends\\"},
      {u"\\xZZ\\xg1", u"\\xZZ\\xg1"},
      {u"\\\\x41", u"\\A"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    std::u16string text = c.input;
    EXPECT_EQ(DecodeHexEscapes(text), c.output);
  }
}

TEST(TextHelpers, TrimsAndStringIndex) {
  // Vertical tab and form feed count as space too, along with blanks, tabs and line ends.
  std::u16string text = u" \t a b \r\n\x0B\x0C ";
  EXPECT_EQ(TrimTrailingSpace(text), u" \t a b");
  EXPECT_EQ(TrimSpace(text), u"a b");

  const std::u16string_view keywords[] = {u"LIST", u"FONT", u"WIND"};
  // The last argument asks for an exact match of case. The result is the zero-based position, or
  // -1, and the whole text must match: "FONTS" does not find "FONT".
  EXPECT_EQ(FindStringIndex(keywords, u"FONT", true), 1);
  EXPECT_EQ(FindStringIndex(keywords, u"font", true), -1);
  EXPECT_EQ(FindStringIndex(keywords, u"font", false), 1);
  EXPECT_EQ(FindStringIndex(keywords, u"Wind", false), 2);
  EXPECT_EQ(FindStringIndex(keywords, u"FONTS", false), -1);
}

}  // namespace
