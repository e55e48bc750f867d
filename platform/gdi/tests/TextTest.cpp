/*
 * Checks how GDI text is measured and drawn and which font metrics the system reports. The fixture
 * holds a test machine and the fonts a test creates; a test selects one of them into the DC of a
 * local Canvas, measures or draws, and compares the result with FontFile, with a second
 * measurement or with the canvas pixels. Two tests change the machine's DPI, and one also its
 * Windows version, before asking for metrics that depend on them. Pixel tests fill or set the
 * canvas first, so that a changed pixel can be told from an untouched one.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/tests/Canvas.h"
#include "platform/gdi/tests/FontFile.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Screen.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace {

using gditest::Canvas;
using gditest::FontFile;
using gditest::kAlphabet;
using gditest::kCjk;
using gditest::kSans;
using gditest::Pixel;

class Text : public ::testing::Test {
 protected:
  // The height follows CreateFontW: a negative value asks for the em height, a positive one for
  // the whole cell, so -13 means a 13-pixel em and 20 a cell of about 20. The fixture owns the
  // font, so a test must not delete it.
  HFONT Font(int height, int weight = FW_NORMAL, const char16_t* face = u"MS Shell Dlg") {
    HFONT font = CreateFontW(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    fonts_.push_back(font);
    return font;
  }
  // The size starts at zero, so a call that fills in nothing shows up as a 0 by 0 extent.
  SIZE Extent(HDC dc, std::u16string_view text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    return size;
  }
  // Runs after the test body, when its local canvases are gone, but before the members are
  // destroyed, so the fonts are deleted while machine_ still exists.
  ~Text() override {
    for (HFONT f : fonts_) DeleteObject(f);
  }

  platform::TestMachine machine_;
  std::vector<HFONT> fonts_;
};

TEST_F(Text, MetricsAndExtentsComeFromTheFont) {
  Canvas canvas(4, 4);
  for (int em : {11, 13, 64}) {
    SelectObject(canvas.dc(), Font(-em));
    // FontFile takes the em size as a positive number where Font takes it negated; both must
    // describe the same scale for the comparison to hold.
    FontFile file(kSans, em);
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(canvas.dc(), &tm));
    EXPECT_EQ(tm.tmHeight, file.Height()) << em;
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    const SIZE alphabet = Extent(canvas.dc(), kAlphabet);
    EXPECT_EQ(alphabet.cx, file.Advances(kAlphabet)) << em;
    EXPECT_EQ(alphabet.cy, tm.tmHeight);
    // An empty text has no width but still reports a full line height.
    EXPECT_EQ(Extent(canvas.dc(), u"").cx, 0);
    EXPECT_EQ(Extent(canvas.dc(), u"").cy, tm.tmHeight);
  }
  // 8 points at 96 DPI: the dialog base units Windows gives this face, 6 x 13.
  SelectObject(canvas.dc(), Font(-11));
  TEXTMETRICW tm{};
  GetTextMetricsW(canvas.dc(), &tm);
  // The average letter width is halved with rounding up: 26 letters spanning 286 to 337 pixels
  // give 11 or 12 after the first division, and both (11 + 1) / 2 and (12 + 1) / 2 give 6.
  EXPECT_EQ((Extent(canvas.dc(), kAlphabet).cx / 26 + 1) / 2, 6);
  EXPECT_EQ(tm.tmHeight, 13);
  // A stock font goes back into the DC so that no font of the fixture is still selected when the
  // destructor deletes it.
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
}

TEST_F(Text, PositiveHeightIsTheCellAndWeightSelectsBold) {
  Canvas canvas(4, 4);
  SelectObject(canvas.dc(), Font(20));
  TEXTMETRICW tm{};
  GetTextMetricsW(canvas.dc(), &tm);
  // The cell height may miss the request by one pixel, because the scaled ascent and descent are
  // whole pixels.
  EXPECT_NEAR(tm.tmHeight, 20, 1);
  SelectObject(canvas.dc(), Font(-13, FW_NORMAL));
  const LONG regular = Extent(canvas.dc(), kAlphabet).cx;
  SelectObject(canvas.dc(), Font(-13, FW_SEMIBOLD, u"Tahoma"));
  GetTextMetricsW(canvas.dc(), &tm);
  // The font was asked for at 600 but reports 700: the metrics describe the face that was chosen,
  // not the weight requested.
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  EXPECT_GT(Extent(canvas.dc(), kAlphabet).cx, regular);
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
}

TEST_F(Text, TheSystemFontIsBoldSixteenPixelsAt96DpiAndGrowsWithTheScreen) {
  for (int dpi : {96, 120, 144}) {
    // The DPI is set before the canvas is made and the stock font is fetched, so both belong to
    // the screen being tested.
    machine_->Get<platform::Screen>().SetDpi(dpi);
    Canvas canvas(4, 4);
    // The positive height scales with the DPI: 16 at 96, 20 at 120 and 24 at 144. This font is the
    // yardstick for the stock font measured below.
    SelectObject(canvas.dc(), Font(MulDiv(16, dpi, 96), FW_BOLD, u"Arial"));
    TEXTMETRICW made{};
    GetTextMetricsW(canvas.dc(), &made);
    const LONG madeWidth = Extent(canvas.dc(), kAlphabet).cx;
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    TEXTMETRICW stock{};
    GetTextMetricsW(canvas.dc(), &stock);
    EXPECT_EQ(stock.tmWeight, FW_BOLD) << dpi;
    EXPECT_EQ(stock.tmHeight, made.tmHeight) << dpi;
    EXPECT_NEAR(stock.tmHeight, MulDiv(16, dpi, 96), 1) << dpi;
    EXPECT_EQ(Extent(canvas.dc(), kAlphabet).cx, madeWidth) << dpi;
  }
}

TEST_F(Text, TimesNewRomanIsTheSerifFace) {
  Canvas canvas(4, 4);
  // The lower-case name also checks that a face is found regardless of case.
  SelectObject(canvas.dc(), Font(-20, FW_NORMAL, u"times new roman"));
  TEXTMETRICW tm{};
  GetTextMetricsW(canvas.dc(), &tm);
  // The family sits in the high four bits; the mask drops the pitch flags in the low four.
  EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_ROMAN);
  EXPECT_EQ(Extent(canvas.dc(), kAlphabet).cx, FontFile(gditest::kSerif, 20).Advances(kAlphabet));
  // Shows that the two faces differ in width, without which the check above could pass with the
  // sans face.
  EXPECT_NE(FontFile(gditest::kSerif, 20).Advances(kAlphabet), FontFile(kSans, 20).Advances(kAlphabet));
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
}

TEST_F(Text, AnUnderlinedFontDrawsItsLineWhereTheFaceSays) {
  const HFONT font = CreateFontW(-20, 0, 0, 0, 500, 0, TRUE, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
  fonts_.push_back(font);
  LOGFONTW log{};
  // GetObjectW returns the number of bytes it stored, so equality means the whole LOGFONTW was
  // filled.
  ASSERT_EQ(GetObjectW(font, sizeof(log), &log), static_cast<int>(sizeof(log)));
  EXPECT_EQ(log.lfUnderline, 1);
  // The LOGFONTW keeps the weight as requested, even though a face may report another in its text
  // metrics.
  EXPECT_EQ(log.lfWeight, 500);
  // Made again from its LOGFONT, the same font.
  const HFONT again = CreateFontIndirectW(&log);
  fonts_.push_back(again);

  for (HFONT f : {font, again}) {
    Canvas canvas(100, 40);
    const Pixel white{255, 255, 255, 255};
    canvas.Fill(white);
    SelectObject(canvas.dc(), f);
    SetBkMode(canvas.dc(), TRANSPARENT);
    TEXTMETRICW tm{};
    GetTextMetricsW(canvas.dc(), &tm);
    const int width = Extent(canvas.dc(), u"Wo").cx;
    TextOutW(canvas.dc(), 10, 4, u"Wo", 2);
    // "Wo" has no descender: every inked row below the baseline is the underline, across the text.
    const int baseline = 4 + tm.tmAscent;
    // The text's top is at y = 4, so the baseline is 4 plus the ascent, and the face's underline
    // offset is counted downwards from there.
    const double centre = baseline + FontFile(kSans, 20).UnderlineCentre();
    const double half = FontFile(kSans, 20).UnderlineThickness() / 2;
    int rows = 0;
    for (int y = baseline; y < canvas.height(); ++y) {
      // Column 10 is where the text starts, so one pixel there tells whether the row belongs to
      // the underline.
      const bool inked = canvas.At(10, y) != white;
      if (!inked) continue;
      ++rows;
      // One pixel of slack on each side allows for rounding the line to whole rows.
      EXPECT_GE(y, centre - half - 1) << y;
      EXPECT_LE(y, centre + half + 1) << y;
      // The line must be solid black over the full advance width, with alpha 0 as GDI leaves it;
      // the next two checks see that it stops exactly at both ends.
      for (int x = 10; x < 10 + width; ++x) ASSERT_EQ(canvas.At(x, y), (Pixel{0, 0, 0, 0})) << x << "," << y;
      EXPECT_EQ(canvas.At(9, y), white);
      EXPECT_EQ(canvas.At(10 + width, y), white);
    }
    // Without this the loop would also pass if no underline had been drawn.
    EXPECT_GE(rows, 1);
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
  }
}

TEST_F(Text, AFocusRectangleInvertsEveryOtherFramePixelAndTwiceRestores) {
  Canvas canvas(20, 20);
  // Blue follows x and green follows y, so every pixel is different and a misplaced change shows.
  // The largest value is 190, which fits a BYTE.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) canvas.Set(x, y, Pixel{static_cast<BYTE>(x * 10), static_cast<BYTE>(y * 10), 77, 0});
  const auto original = [](int x, int y) { return Pixel{static_cast<BYTE>(x * 10), static_cast<BYTE>(y * 10), 77, 0}; };
  const RECT r{2, 3, 12, 9};
  ASSERT_TRUE(DrawFocusRect(canvas.dc(), &r));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      // The right and bottom edges are exclusive: the frame runs over columns 2 to 11 and rows 3
      // to 8.
      const bool frame = x >= r.left && x < r.right && y >= r.top && y < r.bottom &&
                         (x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1);
      const Pixel was = original(x, y);
      const Pixel inverted{static_cast<BYTE>(255 - was.b), static_cast<BYTE>(255 - was.g), static_cast<BYTE>(255 - was.r), 0};
      // Only frame pixels with an even x + y change. Corner (2, 3) has the sum 5 and stays, while
      // (3, 3) goes from {30, 30, 77, 0} to {225, 225, 178, 0}.
      ASSERT_EQ(canvas.At(x, y), frame && (x + y) % 2 == 0 ? inverted : was) << x << "," << y;
    }
  // Inverting the same pixels again brings back the original values, which is how a focus
  // rectangle is erased.
  DrawFocusRect(canvas.dc(), &r);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(canvas.At(x, y), original(x, y)) << x << "," << y;
  EXPECT_FALSE(DrawFocusRect(canvas.dc(), nullptr));
}

TEST_F(Text, InkStaysInsideTheExtentAndTheClipRectangle) {
  Canvas canvas(200, 60);
  const Pixel white{255, 255, 255, 255};
  canvas.Fill(white);
  SelectObject(canvas.dc(), Font(-20));
  SetBkMode(canvas.dc(), TRANSPARENT);
  SetTextColor(canvas.dc(), RGB(200, 0, 0));
  const std::u16string text = u"Hello, Wolfgang";
  ASSERT_TRUE(ExtTextOutW(canvas.dc(), 10, 5, 0, nullptr, text.data(), static_cast<UINT>(text.size()), nullptr));
  const SIZE extent = Extent(canvas.dc(), text);
  // The box must not be empty, or the four bounds checked below would say nothing about the
  // drawing.
  RECT ink = canvas.InkBox(white);
  EXPECT_FALSE(IsRectEmpty(&ink));
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 10 + extent.cx);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.bottom, 5 + extent.cy);
  // The text begins with "H", whose upright stem fills the leftmost inked column, so its middle
  // row is certain to hold ink.
  EXPECT_EQ(canvas.At(ink.left, ink.top + (ink.bottom - ink.top) / 2).a, 0) << "ink leaves alpha 0";

  canvas.Fill(white);
  const RECT clip{30, 10, 60, 20};
  ExtTextOutW(canvas.dc(), 10, 5, ETO_CLIPPED, &clip, text.data(), static_cast<UINT>(text.size()), nullptr);
  ink = canvas.InkBox(white);
  RECT outside{};
  // Despite its name, this receives the part of the ink inside the clip rectangle. It equals the
  // ink box only when no ink lies outside, and a TRUE result means that some text was drawn.
  EXPECT_TRUE(IntersectRect(&outside, &ink, &clip));
  EXPECT_TRUE(EqualRect(&outside, &ink)) << "nothing drawn outside the clip rectangle";

  canvas.Fill(white);
  SetBkColor(canvas.dc(), RGB(0, 0, 255));
  // With no characters to draw, ETO_OPAQUE still fills the rectangle with the background colour,
  // even in TRANSPARENT mode.
  ExtTextOutW(canvas.dc(), 0, 0, ETO_OPAQUE, &clip, u"", 0, nullptr);
  // Pixel lists blue first, so RGB(0, 0, 255) reads back as {255, 0, 0, 0}. Column 30 is the first
  // one filled and 29 the last one left alone.
  EXPECT_EQ(canvas.At(30, 10), (Pixel{255, 0, 0, 0}));
  EXPECT_EQ(canvas.At(29, 10), white);
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
}

TEST_F(Text, LargeStemIsExactlyTheTextColour) {
  Canvas canvas(80, 90);
  const Pixel white{255, 255, 255, 255};
  canvas.Fill(white);
  SelectObject(canvas.dc(), Font(-64));
  SetBkMode(canvas.dc(), TRANSPARENT);
  SetTextColor(canvas.dc(), RGB(12, 34, 56));
  TextOutW(canvas.dc(), 20, 0, u"l", 1);
  const RECT ink = canvas.InkBox(white);
  // A stem wider than two pixels has a middle column clear of the smoothed edges, where the colour
  // must be exact.
  ASSERT_GT(ink.right - ink.left, 2);
  EXPECT_EQ(canvas.At((ink.left + ink.right) / 2, (ink.top + ink.bottom) / 2), (Pixel{56, 34, 12, 0}));
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
}

TEST_F(Text, CharactersTheFaceLacksComeFromTheFallbackFont) {
  Canvas canvas(120, 40);
  const Pixel white{255, 255, 255, 255};
  canvas.Fill(white);
  SelectObject(canvas.dc(), Font(-16));
  const std::u16string japanese = u"\u65E5\u672C\u8A9E";
  // The expected width comes from the CJK file at the same 16-pixel em, so measuring must switch
  // fonts just as drawing does.
  EXPECT_EQ(Extent(canvas.dc(), japanese).cx, FontFile(kCjk, 16).Advances(japanese));
  SetBkMode(canvas.dc(), TRANSPARENT);
  TextOutW(canvas.dc(), 2, 2, japanese.data(), static_cast<int>(japanese.size()));
  const RECT ink = canvas.InkBox(white);
  EXPECT_GT(ink.right - ink.left, 30) << "three wide glyphs were drawn";
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
}

TEST_F(Text, DrawTextWrapsMeasuresAndEllipsises) {
  Canvas canvas(300, 100);
  HDC dc = canvas.dc();
  SelectObject(dc, Font(-11));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);

  // Wrapped: the rectangle takes the widest line and one line height per line.
  const std::u16string text = u"alpha beta gamma delta";
  // The width holds "gamma delta" with three pixels to spare but not "alpha beta gamma", which
  // forces the break after "beta".
  const int width = Extent(dc, u"gamma delta").cx + 3;
  ASSERT_GT(Extent(dc, u"alpha beta gamma").cx, width);
  RECT r{10, 10, 10 + width, 10};
  EXPECT_EQ(DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK), 2 * tm.tmHeight);
  // DT_CALCRECT draws nothing and pulls the right edge in to the widest line, so the three spare
  // pixels disappear.
  EXPECT_EQ(r.right, 10 + std::max(Extent(dc, u"alpha beta").cx, Extent(dc, u"gamma delta").cx));
  EXPECT_EQ(r.bottom, 10 + 2 * tm.tmHeight);

  // A word longer than the line: whole without DT_EDITCONTROL, broken with it.
  const std::u16string word = u"abcdefghijklmnop";
  // Room for six of the sixteen letters, so the word cannot fit on one line.
  const int narrow = Extent(dc, u"abcdef").cx;
  r = RECT{0, 0, narrow, 0};
  DrawTextW(dc, word.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(r.bottom, tm.tmHeight);
  r = RECT{0, 0, narrow, 0};
  DrawTextW(dc, word.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL);
  EXPECT_GT(r.bottom, tm.tmHeight);
  EXPECT_LE(r.right, narrow);

  // End ellipsis: the longest head that fits with "...".
  const std::u16string long_text = u"The quick brown fox";
  // The room is exactly the width of the expected result, so a longer head would overflow and a
  // shorter one would leave r.right too small.
  const int room = Extent(dc, u"The quick...").cx;
  r = RECT{0, 0, room, 0};
  DrawTextW(dc, long_text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_EQ(r.right, room);
  // Word ellipsis stops at a word end.
  r = RECT{0, 0, room + 3, 0};
  DrawTextW(dc, long_text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_WORD_ELLIPSIS);
  // The three extra pixels stay unused, so the result is no wider than before.
  EXPECT_EQ(r.right, Extent(dc, u"The quick...").cx);

  // Path ellipsis keeps the file name, and wins over end ellipsis.
  const std::u16string path = u"C:\\Program Files\\Vendor\\Product\\file.txt";
  const int pathRoom = Extent(dc, u"C:\\Pro...\\file.txt").cx;
  // Both rounds expect the same width, so adding DT_END_ELLIPSIS must change nothing.
  for (UINT extra : {0u, static_cast<UINT>(DT_END_ELLIPSIS)}) {
    r = RECT{0, 0, pathRoom, 0};
    DrawTextW(dc, path.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_PATH_ELLIPSIS | extra);
    EXPECT_EQ(r.right, pathRoom);
  }

  // '&' marks a prefix and is not drawn; "&&" is one '&'.
  struct Case {
    // The text as passed in; `shown` is the plain text whose width it must match, and `format`
    // adds to the flags used for every case.
    const char16_t* text;
    UINT format;
    const char16_t* shown;
  };
  for (const Case c : {Case{u"&Save", 0, u"Save"}, Case{u"&Save", DT_NOPREFIX, u"&Save"}, Case{u"A&&B", 0, u"A&B"}}) {
    r = RECT{0, 0, 200, 0};
    DrawTextW(dc, c.text, -1, &r, DT_CALCRECT | DT_SINGLELINE | c.format);
    EXPECT_EQ(r.right, Extent(dc, c.shown).cx) << static_cast<int>(c.format);
  }
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
}

TEST_F(Text, DrawTextCentresAndUnderlinesThePrefix) {
  Canvas canvas(200, 60);
  const Pixel white{255, 255, 255, 255};
  canvas.Fill(white);
  HDC dc = canvas.dc();
  SelectObject(dc, Font(-13));
  SetBkMode(dc, TRANSPARENT);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  RECT r{20, 10, 180, 50};
  // The returned height counts from the rectangle's top to the bottom of the text, not just the
  // line. With a 16-pixel line, top is 10 + (40 - 16) / 2 = 22 and the result is 28.
  const int height = DrawTextW(dc, u"Centred", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  const SIZE extent = Extent(dc, u"Centred");
  const int left = 20 + (160 - extent.cx) / 2;
  const int top = 10 + (40 - tm.tmHeight) / 2;
  EXPECT_EQ(height, top + tm.tmHeight - 10);
  const RECT ink = canvas.InkBox(white);
  EXPECT_GE(ink.left, left);
  EXPECT_LE(ink.right, left + extent.cx);
  EXPECT_GE(ink.top, top);
  EXPECT_LE(ink.bottom, top + tm.tmHeight);

  // The prefix character's underline lies just below the baseline, under that character only.
  canvas.Fill(white);
  r = RECT{0, 0, 200, 60};
  // None of the letters i, W and o has a descender, so the row tested below holds nothing but the
  // underline.
  DrawTextW(dc, u"i&Wo", -1, &r, DT_SINGLELINE);
  const int underlineY = tm.tmAscent + 1;
  const int wLeft = Extent(dc, u"i").cx;
  const int wRight = wLeft + Extent(dc, u"W").cx;
  for (int x = 0; x < 60; ++x)
    EXPECT_EQ(canvas.At(x, underlineY) == (Pixel{0, 0, 0, 0}), x >= wLeft && x < wRight) << x;
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
}

TEST_F(Text, NonClientMetricsFollowTheVersionAndTheScreen) {
  struct Case {
    platform::WindowsVersion version;
    int dpi;
    UINT size;
    bool accepted;
    const char16_t* face;
    // The heights match 8 points for Tahoma and 9 for Segoe UI: 8 * 96 / 72 rounds to 11, 8 * 120
    // / 72 to 13, and 9 points give 12 and 15.
    LONG height;
  };
  const Case cases[] = {
      {platform::WindowsVersion::XP, 96, 500, true, u"Tahoma", -11},
      {platform::WindowsVersion::XP, 96, 504, false, nullptr, 0},
      {platform::WindowsVersion::XP, 120, 500, true, u"Tahoma", -13},
      {platform::WindowsVersion::Vista, 96, 504, true, u"Segoe UI", -12},
      {platform::WindowsVersion::Vista, 96, 500, true, u"Segoe UI", -12},
      {platform::WindowsVersion::Vista, 120, 504, true, u"Segoe UI", -15},
      {platform::WindowsVersion::Vista, 96, 400, false, nullptr, 0},
  };
  for (const Case& c : cases) {
    // Each row sets both version and DPI, so no case depends on the one before it.
    machine_->SetVersion(c.version);
    machine_->Get<platform::Screen>().SetDpi(c.dpi);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = c.size;
    // A marker value that shows whether the call writes past the size it was given.
    metrics.iPaddedBorderWidth = 77;
    const BOOL ok = SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, c.size, &metrics, 0);
    ASSERT_EQ(ok != FALSE, c.accepted) << c.size;
    // Rejected rows have a null face, which must not reach the string comparison below.
    if (!ok) continue;
    EXPECT_EQ(std::u16string(metrics.lfMessageFont.lfFaceName), c.face);
    EXPECT_EQ(metrics.lfMessageFont.lfHeight, c.height);
    EXPECT_EQ(metrics.lfCaptionFont.lfWeight, FW_BOLD);
    EXPECT_EQ(metrics.lfMessageFont.lfWeight, FW_NORMAL);
    if (c.size == 500) {
      EXPECT_EQ(metrics.iPaddedBorderWidth, 77) << "a 500-byte structure ends before it";
    }
  }
}

}  // namespace
