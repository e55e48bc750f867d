// Printer DCs on the machine's printer: pages kept as PNG sheets, the English mapping modes in
// every drawing call, aligned and turned text, lines and icons at device size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/gdi/PngImage.h"
#include "platform/gdi/Printers.h"
#include "platform/gdi/tests/FontFile.h"
#include "platform/machine/TestMachine.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace {

using gditest::FontFile;
using gditest::kSans;

constexpr int kDpi = 300;
constexpr POINT kOffset{50, 50};
constexpr SIZE kSheet{2550, 3300};  // Letter at 300 dpi

// A logical unit of the mode, as device pixels at 300 dpi, rounded as the mapping rounds.
int Lo(int hundredths) { return hundredths * kDpi / 100; }  // exact for whole hundredths
// Rounds halves away from zero, since integer division alone would cut toward it. Hi(3014) is
// 904200 / 1000, giving 904; Hi(3042) is 912600 / 1000, giving 913; Hi(-5) is -1500 / 1000, giving
// -2.
int Hi(int thousandths) {
  const int scaled = thousandths * kDpi;
  return scaled >= 0 ? (scaled + 500) / 1000 : (scaled - 500) / 1000;
}

// Each test gets its own machine with one freshly installed printer, so pages and forced failures
// do not carry over to the next test.
class Printing : public ::testing::Test {
 protected:
  Printing() {
    platform::PrinterSettings settings;
    settings.dpi = kDpi;
    settings.offset = kOffset;
    printers().Install(settings);
  }

  platform::Printers& printers() { return machine_->Get<platform::Printers>(); }

  static HDC Open() { return CreateDCW(u"WINSPOOL", u"Office Printer", nullptr, nullptr); }

  // One page drawn by `draw`, as the printer kept it.
  platform::PngImage PrintPage(const std::function<void(HDC)>& draw) {
    // A new DC for every page, so `draw` starts from the default mapping mode and objects. `draw`
    // must put back what it selects before it deletes it.
    const HDC dc = Open();
    EXPECT_NE(dc, nullptr);
    DOCINFOW doc{sizeof(DOCINFOW), u"Test page", nullptr, nullptr, 0};
    EXPECT_GT(StartDocW(dc, &doc), 0);
    EXPECT_GT(StartPage(dc), 0);
    draw(dc);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    // Read after EndDoc, because pages appear only once their document has ended. The last one is
    // the sheet just drawn.
    const auto pages = printers().Pages();
    EXPECT_FALSE(pages.empty());
    if (pages.empty()) return {};
    // SONAVEL_SHOTS names a folder to keep the sheets in for a look.
    if (const char* shots = std::getenv("SONAVEL_SHOTS"); shots != nullptr) {
      std::ofstream out(std::string(shots) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png",
                        std::ios::binary);
      out.write(reinterpret_cast<const char*>(pages.back().png.data()), static_cast<std::streamsize>(pages.back().png.size()));
    }
    auto image = platform::DecodePng(pages.back().png);
    EXPECT_TRUE(image.has_value());
    // On a failed decode the test is already marked as failed; the empty picture lets it run on,
    // and Ink then finds nothing in it.
    return image.value_or(platform::PngImage{});
  }

  // Whether the sheet has ink (dark, or with `anyColour` anything but paper white) at a device
  // pixel of the printable area.
  static bool Ink(const platform::PngImage& sheet, int x, int y, bool anyColour = false) {
    // Drawing coordinates start at the printable area, but the picture is the whole sheet
    // including its margins. Device pixel (300, 300) is therefore sheet pixel (350, 350).
    const int sx = x + kOffset.x;
    const int sy = y + kOffset.y;
    // Points off the sheet count as blank, which also covers an empty picture.
    if (sx < 0 || sy < 0 || sx >= sheet.width || sy >= sheet.height) return false;
    const BYTE* p = sheet.rgba.data() + (static_cast<size_t>(sy) * static_cast<size_t>(sheet.width) + static_cast<size_t>(sx)) * 4;
    if (anyColour) return p[0] != 255 || p[1] != 255 || p[2] != 255;
    return p[0] < 128 && p[1] < 128 && p[2] < 128;
  }

  // The box of the ink inside `within` (device pixels), empty when there is none.
  static RECT InkBox(const platform::PngImage& sheet, RECT within, bool anyColour = false) {
    // Starts inside out, so the first inked pixel sets all four edges. Right and bottom are
    // exclusive: a single pixel at (5, 7) gives {5, 7, 6, 8}.
    RECT box{within.right, within.bottom, within.left, within.top};
    for (int y = within.top; y < within.bottom; ++y)
      for (int x = within.left; x < within.right; ++x)
        if (Ink(sheet, x, y, anyColour)) box = RECT{std::min(box.left, static_cast<LONG>(x)), std::min(box.top, static_cast<LONG>(y)),
                                         std::max(box.right, static_cast<LONG>(x + 1)), std::max(box.bottom, static_cast<LONG>(y + 1))};
    // With no ink the box is still inside out, and callers get an all-zero RECT, which their
    // ASSERT_LT on left and right catches.
    return box.left < box.right ? box : RECT{};
  }

  // A positive height is the cell height, a negative one the character height without internal
  // leading. Escapement is in tenths of a degree and is passed as the orientation too, so glyphs
  // turn with their baseline.
  static HFONT Font(int height, int weight, int escapement = 0) {
    return CreateFontW(height, 0, escapement, escapement, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
  }

  platform::TestMachine machine_;
};

TEST_F(Printing, PrinterDcDescribesThePrintableAreaOfTheSheet) {
  const HDC dc = Open();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), kDpi);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), kDpi);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), kSheet.cx);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), kSheet.cy);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), kOffset.x);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), kOffset.y);
  // The offset is taken off on both sides: 2550 - 100 leaves 2450 across, and 3300 - 100 leaves
  // 3200 down.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), kSheet.cx - 2 * kOffset.x);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), kSheet.cy - 2 * kOffset.y);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  DeleteDC(dc);

  EXPECT_EQ(CreateDCW(nullptr, u"Another Printer", nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  // Without an installed printer even the name that worked above no longer opens.
  printers().Remove();
  EXPECT_EQ(Open(), nullptr);
}

TEST_F(Printing, PagesAreKeptOnlyForDocumentsThatEnd) {
  const HDC dc = Open();
  DOCINFOW doc{sizeof(DOCINFOW), u"Two pages", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &doc), 0);
  for (int page = 0; page < 2; ++page) {
    // Blank pages count as pages too.
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
  }
  EXPECT_TRUE(printers().Pages().empty()) << "nothing is printed before EndDoc";
  ASSERT_GT(EndDoc(dc), 0);
  const auto pages = printers().Pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].document, u"Two pages");
  EXPECT_EQ(pages[1].number, 2);
  const auto sheet = platform::DecodePng(pages[0].png);
  ASSERT_TRUE(sheet.has_value());
  EXPECT_EQ(sheet->width, kSheet.cx);
  EXPECT_EQ(sheet->height, kSheet.cy);

  // Aborted, refused at the start, or failing at a page's end: nothing more is kept.
  ASSERT_GT(StartDocW(dc, &doc), 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(AbortDoc(dc), 0);
  // Affects one call: the StartDocW after the refused one succeeds again.
  printers().FailNextStartDoc();
  EXPECT_EQ(StartDocW(dc, &doc), SP_ERROR);
  EXPECT_EQ(StartPage(dc), SP_ERROR) << "no document is open";
  ASSERT_GT(StartDocW(dc, &doc), 0);
  // The failing EndPage leaves the document open, which is why AbortDoc still succeeds afterwards.
  printers().FailNextEndPage();
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_EQ(EndPage(dc), SP_ERROR);
  ASSERT_GT(AbortDoc(dc), 0);
  // Still the two pages of the first document, as neither aborted one added any.
  EXPECT_EQ(printers().Pages().size(), 2u);
  DeleteDC(dc);
}

// Rectangles in hundredths and thousandths of an inch, y upward, land where the test computes
// them; a 0.014-inch module is 4 or 5 pixels as its edges round.
TEST_F(Printing, EnglishModesMapEveryRectangle) {
  const auto sheet = PrintPage([](HDC dc) {
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    // With a pen, the outline would ink the right and bottom edges and change the sizes computed
    // below.
    SelectObject(dc, GetStockObject(NULL_PEN));
    EXPECT_EQ(SetMapMode(dc, MM_LOENGLISH), MM_TEXT);
    // In device pixels this runs from (300, 300) to (600, 450). Negative y goes down the page in
    // the English modes.
    Rectangle(dc, 100, -100, 200, -150);
    EXPECT_EQ(SetMapMode(dc, MM_HIENGLISH), MM_LOENGLISH);
    for (int module = 0; module < 3; ++module) {
      if (module == 1) continue;  // a white module between two black ones
      // The edges 3000, 3014, 3028 and 3042 land on 900, 904, 908 and 913, so the modules are 4, 4
      // and 5 pixels wide. The 28 units of height cover 8 pixels.
      Rectangle(dc, 3000 + 14 * module, -3000, 3000 + 14 * (module + 1), -3028);
    }
    EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_HIENGLISH);
  });
  // Without a pen the fill stops a pixel short on the right and bottom.
  const RECT lo = InkBox(sheet, RECT{0, 0, 800, 800});
  EXPECT_EQ(lo.left, Lo(100));
  EXPECT_EQ(lo.top, Lo(100));
  EXPECT_EQ(lo.right, Lo(200) - 1);
  EXPECT_EQ(lo.bottom, Lo(150) - 1);
  // Walks one pixel row through the modules, going two pixels past the last edge to catch ink that
  // spills over. Black is expected at 900 to 902 and 908 to 911, each fill ending a pixel short.
  for (int x = Hi(3000); x < Hi(3042) + 2; ++x) {
    const bool black = (x >= Hi(3000) && x < Hi(3014) - 1) || (x >= Hi(3028) && x < Hi(3042) - 1);
    EXPECT_EQ(Ink(sheet, x, Hi(3010)), black) << x;
  }
}

TEST_F(Printing, FontHeightsAreLogicalAndCentredTextCentresOnItsPoint) {
  SIZE logical{};
  TEXTMETRICW tm{};
  const auto sheet = PrintPage([&](HDC dc) {
    SetMapMode(dc, MM_LOENGLISH);
    const HFONT font = Font(20, FW_NORMAL);
    SelectObject(dc, font);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
    // Measured while the font is selected and the mode is set, so both results come back in
    // hundredths of an inch.
    GetTextMetricsW(dc, &tm);
    GetTextExtentPoint32W(dc, u"Receiving", 9, &logical);
    EXPECT_EQ(SetTextAlign(dc, TA_CENTER | TA_TOP), TA_LEFT | TA_TOP);
    TextOutW(dc, 420, -30, u"Receiving", 9);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    // A font must be out of the DC before it is deleted.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
  });
  // A cell of 0.2 inch is 60 pixels; the face's own metrics give its em size and advances.
  EXPECT_EQ(tm.tmHeight, 20);
  // Finds the largest em size whose cell still fits in 60 pixels, by trying one size more until it
  // no longer does.
  int em = 1;
  while (FontFile(kSans, em + 1).Height() <= Lo(20)) ++em;
  const int width = FontFile(kSans, em).Advances(u"Receiving");
  // Device pixels back to hundredths of an inch: 90 pixels would be 30 units.
  EXPECT_NEAR(logical.cx, width * 100.0 / kDpi, 2.0) << "the extent is in logical units";
  // The search area reaches 200 units to either side of the reference point, so text that is off
  // centre is still found and measured.
  const RECT ink = InkBox(sheet, RECT{Lo(220), Lo(20), Lo(620), Lo(60)});
  ASSERT_LT(ink.left, ink.right);
  EXPECT_NEAR((ink.left + ink.right) / 2.0, Lo(420), 3.0);
  // Half the advance width to each side of pixel 1260, plus one pixel for rounding.
  EXPECT_GE(ink.left, Lo(420) - width / 2 - 1);
  EXPECT_LE(ink.right, Lo(420) + (width + 1) / 2 + 1);
  EXPECT_GE(ink.top, Lo(30));
  EXPECT_LE(ink.bottom, Lo(30) + Lo(20));
  // A height of 20 taken as device pixels could not give more than 30 rows of ink.
  EXPECT_GT(ink.bottom - ink.top, Lo(20) / 2) << "the font is sized in logical units";
}

TEST_F(Printing, EscapementNineHundredTurnsTheTextUpward) {
  const auto sheet = PrintPage([](HDC dc) {
    SetMapMode(dc, MM_LOENGLISH);
    // The negative height asks for an em of 30 units, which is 90 pixels; the 900 turns the
    // baseline by 90 degrees.
    const HFONT font = Font(-30, FW_SEMIBOLD, 900);
    SelectObject(dc, font);
    TextOutW(dc, 100, -400, u"Tape", 4);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
  });
  const RECT ink = InkBox(sheet, RECT{Lo(50), Lo(200), Lo(250), Lo(450)});
  ASSERT_LT(ink.left, ink.right);
  EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left)) << "the word runs up the page";
  EXPECT_LE(ink.bottom, Lo(400)) << "from the reference point upward";
  EXPECT_GE(ink.left, Lo(100));
  // Once turned, the cell's height runs across the page, starting at the reference point and going
  // right.
  EXPECT_LE(ink.right, Lo(100) + FontFile(kSans, Lo(30)).Height());
}

TEST_F(Printing, LinesRunFromTheCurrentPositionAndStopShortOfTheEnd) {
  const auto sheet = PrintPage([](HDC dc) {
    SetMapMode(dc, MM_LOENGLISH);
    POINT previous{};
    MoveToEx(dc, 0, -366, nullptr);
    LineTo(dc, 50, -366);
    // LineTo moves the current position to its end point, and MoveToEx reports it in logical
    // units, here (50, -366).
    MoveToEx(dc, 800, -366, &previous);
    EXPECT_EQ(previous.x, 50);
    EXPECT_EQ(previous.y, -366);
    // Drawn right to left, so the pixel left out is the one at the left end: 2400 is inked, 2101
    // is the last one, 2100 stays white.
    LineTo(dc, 700, -366);
    MoveToEx(dc, 400, -100, nullptr);
    LineTo(dc, 400, -200);
  });
  const int y = Lo(366);
  EXPECT_TRUE(Ink(sheet, 0, y));
  EXPECT_TRUE(Ink(sheet, Lo(50) - 1, y));
  EXPECT_FALSE(Ink(sheet, Lo(50), y));
  EXPECT_FALSE(Ink(sheet, Lo(50) - 1, y + 1)) << "one pixel wide";
  EXPECT_TRUE(Ink(sheet, Lo(800), y));
  EXPECT_TRUE(Ink(sheet, Lo(700) + 1, y));
  EXPECT_FALSE(Ink(sheet, Lo(700), y));
  const RECT vertical = InkBox(sheet, RECT{Lo(390), Lo(50), Lo(410), Lo(250)});
  EXPECT_EQ(vertical.left, Lo(400));
  EXPECT_EQ(vertical.right, Lo(400) + 1);
  EXPECT_EQ(vertical.top, Lo(100));
  // The line covers rows 300 to 599. The box's bottom is exclusive, so it equals the end point
  // that was not drawn.
  EXPECT_EQ(vertical.bottom, Lo(200));
}

TEST_F(Printing, IconsKeepTheirDeviceSizeAndTextRectanglesMap) {
  const auto sheet = PrintPage([](HDC dc) {
    SetMapMode(dc, MM_LOENGLISH);
    // The position is mapped, to pixel (1227, 144), but the icon's size is not scaled with it.
    DrawIcon(dc, 409, -48, LoadIconW(nullptr, IDI_APPLICATION));
    const HFONT font = Font(12, FW_BOLD);
    SelectObject(dc, font);
    // With y upward the bottom is the smaller number. On the page the box covers 1956 to 2169
    // across and 420 to 657 down.
    RECT box{652, -140, 723, -219};
    DrawTextW(dc, u"Place Postage Here", -1, &box, DT_CENTER | DT_WORDBREAK);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
  });
  // Counts any colour, as an icon may have pixels too light to pass for dark ink.
  const RECT icon = InkBox(sheet, RECT{Lo(400), Lo(40), Lo(500), Lo(100)}, true);
  ASSERT_LT(icon.left, icon.right);
  EXPECT_GE(icon.left, Lo(409));
  EXPECT_GE(icon.top, Lo(48));
  EXPECT_LE(icon.right, Lo(409) + GetSystemMetrics(SM_CXICON));
  EXPECT_LE(icon.bottom, Lo(48) + GetSystemMetrics(SM_CYICON));
  const RECT text = InkBox(sheet, RECT{Lo(600), Lo(100), Lo(780), Lo(260)});
  ASSERT_LT(text.left, text.right);
  EXPECT_GE(text.left, Lo(652));
  EXPECT_LE(text.right, Lo(723));
  EXPECT_GE(text.top, Lo(140));
  EXPECT_LE(text.bottom, Lo(219));
  // One line is 36 pixels high, so more ink than that means at least two lines.
  EXPECT_GT(text.bottom - text.top, Lo(12)) << "the words wrap onto lines of the logical height";
}

}  // namespace
