// The kit's controls as the screen shows them at 96 and 120 DPI with scaling on: places, text
// ink and colours, faces, frames and rules, each checked against what the test computes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/modules/SystemModules.h"
#include "platform/user/Input.h"
#include "registration/kit/HgFontMgr.h"
#include "registration/kit/HgToggleButton.h"
#include "registration/kit/tests/KitFixture.h"
#include "registration/kit/tests/KitPictures.h"
#include "win/gdi.h"
#include "win/user.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
// Must match the first SETFONTCOLOR line of kFragment; the three fonts made after that line carry
// it, and the later black line leaves them as they are.
constexpr COLORREF kFontColour = RGB(0, 0, 200);

// The script works in order: SETFONTCOLOR colours the FONT lines after it, and USEFONT chooses the
// font of the controls that follow. The high contrast test searches this text for "+scaling" and
// ">SETFONTCOLOR 0 0 0", so those strings have to stay.
constexpr char16_t kFragment[] =
    u">ACCESSIBILITY -all, +scaling\r\n"
    u">SETPAGECOLOR 255 255 255\r\n"
    u">SETFONTCOLOR 0 0 200\r\n"
    u">FONT Left MS_Shell_Dlg 10 L\r\n"
    u">FONT Centre MS_Shell_Dlg 10 C\r\n"
    u">FONT Right MS_Shell_Dlg 10 R\r\n"
    u">SETFONTCOLOR 0 0 0\r\n"
    u">PAGE -PG1 0 0 616 480 1 Page\r\n"
    u">USEFONT Left\r\n"
    u">CAPTION -CPL 10 10 200 20 Word\r\n"
    u">USEFONT Centre\r\n"
    u">CAPTION -CPC 10 40 200 20 Word\r\n"
    u">USEFONT Right\r\n"
    u">CAPTION -CPR 10 70 200 20 Word\r\n"
    u">USEFONT NoSuchFont\r\n"
    u">CAPTION -SYS 10 100 200 20 Word\r\n"
    u">TOGGLEBUTTON -TG1 10 130 30 16 107 0 0 TOG One\r\n"
    u">TOGGLEBUTTON -TG2 50 130 30 16 108 0 0 TOG Two\r\n"
    u">GRAPHICBUTTON -GB1 400 130 24 12 109 3001 800000 GBTN\r\n"
    u">HORIZRULE -RUL 10 160 400 10 -1\r\n"
    u">USEFONT Left\r\n"
    u">HYPERLINK -LNK 10 180 200 20 Link text^http://example.com/\r\n"
    u">CHECKBOX -CHK 10 210 150 20 104 0 0 Check\r\n"
    u">SETRADIOCOLOR 255 255 255\r\n"
    u">RADIOBUTTON -RAD 10 240 150 20 105 0 0 Radio\r\n"
    u">HOVERBUTTON -HV1 300 10 30 16 110 3002 HOV\r\n";

using kittest::At;
using kittest::HasColour;
using kittest::InkBox;

class ControlPictures : public kittest::KitPictureFixture {
 protected:
  // Where a control's text goes: past a check box's mark.
  CRect TextArea(const char* code) {
    CRect area = Placed(code);
    // The string_view makes == compare the characters; two const char pointers would compare
    // addresses.
    const std::string_view name(code);
    if (name == "-CHK" || name == "-RAD") area.left += 13 + 4;
    return area;
  }
  // The width of the text in the control's font (the system font without one).
  int TextWidth(const char* code, std::u16string_view text) {
    // Find's result is used unchecked, so the code must name a control that has a window.
    HFONT font = reinterpret_cast<HFONT>(Find(code)->GetWindow()->SendMessage(WM_GETFONT));
    HDC screen = GetDC(nullptr);
    // The old font is kept and selected back before the DC is released. The control's font stays
    // the control's, and a stock font needs no deleting.
    const HGDIOBJ old = SelectObject(screen, font != nullptr ? font : GetStockObject(SYSTEM_FONT));
    SIZE size{};
    GetTextExtentPoint32W(screen, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return size.cx;
  }
  platform::Input& Mouse() { return machine_->Get<platform::Input>(); }
};

// The steps share one page, so each leaves it ready for the next: the mouse is moved off a control
// and the focus put back on the check box before other pictures are taken.
TEST_P(ControlPictures, PlacesTextsFacesFramesRulesAndLinks) {
  Show(kFragment);
  // Every rectangle scaled by the formula, but the graphic button's.
  EXPECT_EQ(Placed("-CPL"), ScaledRect(10, 10, 200, 20));
  EXPECT_EQ(Placed("-TG1"), ScaledRect(10, 130, 30, 16));
  EXPECT_EQ(Placed("-RUL"), ScaledRect(10, 160, 400, 10));
  EXPECT_EQ(Placed("-LNK"), ScaledRect(10, 180, 200, 20));
  EXPECT_EQ(Placed("-CHK"), ScaledRect(10, 210, 150, 20));
  // The same numbers hold at both DPIs: 400 + 24 = 424 and 130 + 12 = 142.
  EXPECT_EQ(Placed("-GB1"), CRect(400, 130, 424, 142));

  // The graphic button, the page's first tab stop, has the keyboard input; it goes elsewhere, and
  // everything is painted afresh.
  ::SetFocus(Find("-CHK")->GetWindow()->m_hWnd);
  // RDW_ALLCHILDREN is needed because the controls are child windows of the dialog. The call marks
  // them for painting; it doesn't paint them at once.
  RedrawWindow(controller_->Dialog().m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  const platform::Surface shot = Shot(Name("controls"));
  // Captions: ink in the font colour, placed left, centred or right by the text's width.
  struct Caption {
    const char* code;
    WCHAR align;
  };
  for (const Caption c : {Caption{"-CPL", u'L'}, Caption{"-CPC", u'C'}, Caption{"-CPR", u'R'}}) {
    const CRect area = Placed(c.code);
    const int width = TextWidth(c.code, u"Word");
    // In an area 200 wide, a text 30 wide starts at 0 for 'L', at (200 - 30) / 2 = 85 for 'C' and
    // at 170 for 'R', counted from the area's left edge.
    const int left = c.align == u'L' ? area.left : c.align == u'C' ? area.left + (area.Width() - width) / 2
                                                                   : area.right - width;
    const auto ink = InkBox(shot, area, kWhite);
    ASSERT_TRUE(ink.has_value()) << c.code;
    EXPECT_GE(ink->left, left) << c.code;
    // A letter's ink may begin a little inside its cell, hence the play of three pixels.
    EXPECT_LE(ink->left, left + 3) << c.code;
    EXPECT_LE(ink->right, left + width + 1) << c.code;
    EXPECT_TRUE(HasColour(shot, area, kFontColour)) << c.code;
  }
  // After a USEFONT of no font: the system font, in black.
  EXPECT_EQ(Find("-SYS")->GetWindow()->SendMessage(WM_GETFONT), 0);
  const CRect system = Placed("-SYS");
  const auto systemInk = InkBox(shot, system, kWhite);
  ASSERT_TRUE(systemInk.has_value());
  EXPECT_LE(systemInk->right, system.left + TextWidth("-SYS", u"Word") + 1);
  // With the check above, this pins the right edge: for a measured width of 36, the ink must end
  // between 32 and 37 from the left. A text in a clearly narrower or wider font falls outside.
  EXPECT_GE(systemInk->right, system.left + TextWidth("-SYS", u"Word") - 4);
  EXPECT_TRUE(HasColour(shot, system, RGB(0, 0, 0)));

  // Toggles show their up faces; the graphic button its picture at its own size.
  for (const char* code : {"-TG1", "-TG2"}) {
    const CRect face = Placed(code);
    // The window is scaled but the picture is not, so at 120 DPI the check covers the 30 by 16
    // corner of a larger window.
    ExpectPixels(shot, CRect(face.left, face.top, face.left + 30, face.top + 16), kittest::kToggleUp.colour);
  }
  const CRect graphic = Placed("-GB1");
  ExpectPixels(shot, graphic, kittest::kGraphicButton.colour);

  // The rule: a dark row over a light one, the width of its window.
  const CRect rule = Placed("-RUL");
  ExpectPixels(shot, CRect(rule.left, rule.top, rule.right, rule.top + 1), [](int, int) { return RGB(0x55, 0x55, 0x55); });
  ExpectPixels(shot, CRect(rule.left, rule.top + 1, rule.right, rule.top + 2), [](int, int) { return RGB(0xEE, 0xEE, 0xEE); });

  // The link: blue, with a row of blue under the whole text.
  const CRect link = Placed("-LNK");
  const int linkWidth = TextWidth("-LNK", u"Link text");
  const RECT linkText{link.left, link.top, link.left + linkWidth, link.bottom};
  EXPECT_TRUE(HasColour(shot, linkText, RGB(0, 0, 255)));
  bool underlined = false;
  for (int y = link.top; y < link.bottom && !underlined; ++y) {
    bool full = true;
    // Rows that cross letters have gaps between the strokes, so a row that is pure blue over the
    // whole text width is taken for the underline. The first other pixel ends the row, and the
    // first full row ends the search.
    for (int x = link.left; x < link.left + linkWidth && full; ++x) full = At(shot, x, y) == RGB(0, 0, 255);
    underlined = full;
  }
  EXPECT_TRUE(underlined);

  // Hovered: light blue.
  Mouse().MoveTo(POINT{link.left + 3, link.top + 3});
  Pump();
  const platform::Surface hovered = Shot(Name("link-hovered"));
  EXPECT_TRUE(HasColour(hovered, linkText, RGB(0x50, 0x50, 0xFF)));
  // No pure blue may be left, so the underline has to change colour along with the letters.
  EXPECT_FALSE(HasColour(hovered, linkText, RGB(0, 0, 255)));
  // Clear of the controls at both DPIs: the lowest, -RAD, ends at 260 unscaled and at 325 at 120
  // DPI.
  Mouse().MoveTo(POINT{600, 470});
  Pump();

  // A clicked toggle shows its down face.
  const CRect toggle = Placed("-TG1");
  Mouse().Click(Find("-TG1")->GetWindow()->m_hWnd);
  Pump();
  const platform::Surface down = Shot(Name("toggle-down"));
  ExpectPixels(down, CRect(toggle.left, toggle.top, toggle.left + 30, toggle.top + 16), kittest::kToggleDown.colour);
  // The second toggle must be untouched by the click on the first.
  const CRect other = Placed("-TG2");
  ExpectPixels(down, CRect(other.left, other.top, other.left + 30, other.top + 16), kittest::kToggleUp.colour);

  // The hover button's down face while the mouse is over it, its up face after.
  const CRect hover = Placed("-HV1");
  Mouse().MoveTo(POINT{hover.left + 2, hover.top + 2});
  Pump();
  ExpectPixels(Shot(Name("hover-in")), CRect(hover.left, hover.top, hover.left + 30, hover.top + 16),
               kittest::kHoverDown.colour);
  Mouse().MoveTo(POINT{600, 470});
  Pump();
  ExpectPixels(Shot(Name("hover-out")), CRect(hover.left, hover.top, hover.left + 30, hover.top + 16),
               kittest::kHoverUp.colour);

  // The graphic button's dotted frame while it has the keyboard input, gone after.
  ::SetFocus(Find("-GB1")->GetWindow()->m_hWnd);
  Pump();
  const platform::Surface focused = Shot(Name("graphic-focused"));
  // Each channel is turned round: RGB(200, 10, 0) becomes RGB(55, 245, 255).
  const auto inverted = [](COLORREF c) { return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)); };
  // Dots on the even squares counted from the window's corner.
  const bool evenCorner = (graphic.left + graphic.top) % 2 == 0;
  // The offset of the first dot in the top row. For the corner (400, 130) the sum 530 is even, so
  // the dot is at 0 and the pixel at 1 is bare; an odd sum would swap them.
  const int dot = evenCorner ? 0 : 1;
  EXPECT_EQ(At(focused, graphic.left + dot, graphic.top), inverted(kittest::kGraphicButton.colour(dot, 0)));
  // The neighbour keeps the picture's colour, which tells a dotted frame from a solid one.
  EXPECT_EQ(At(focused, graphic.left + 1 - dot, graphic.top), kittest::kGraphicButton.colour(1 - dot, 0));
  ::SetFocus(Find("-CHK")->GetWindow()->m_hWnd);
  Pump();
  ExpectPixels(Shot(Name("graphic-unfocused")), graphic, kittest::kGraphicButton.colour);
}

TEST_P(ControlPictures, HighContrastTurnsCaptionsAndStateButtonsToTheWindowTextColour) {
  SetScreen(GetParam(), true);
  std::u16string fragment = kFragment;
  // 8 is the length of "+scaling". Were the text not found, find would give npos and replace would
  // throw.
  fragment.replace(fragment.find(u"+scaling"), 8, u"+scaling, +contrast");
  // The search passes over the first colour line, which reads "0 0 2" where this one has "0 0 0";
  // 19 is the length of the text replaced. Now -SYS has the blue setting too, so finding no blue
  // there means something.
  fragment.replace(fragment.find(u">SETFONTCOLOR 0 0 0"), 19, u">SETFONTCOLOR 0 0 200");
  Show(fragment);
  // The wizard has every window take its colours again, as after a change of settings.
  controller_->UpdateColors();
  RedrawWindow(controller_->Dialog().m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  const COLORREF windowText = GetSysColor(COLOR_WINDOWTEXT);
  // If the window text were this same blue, the two checks below would contradict each other.
  ASSERT_NE(windowText, kFontColour);
  const platform::Surface shot = Shot(Name("high-contrast"));
  for (const char* code : {"-CPL", "-CPC", "-SYS", "-CHK"}) {
    // TextArea leaves out the check box's mark, so its colours can't be taken for the text's.
    const CRect area = TextArea(code);
    EXPECT_TRUE(HasColour(shot, area, windowText)) << code;
    EXPECT_FALSE(HasColour(shot, area, kFontColour)) << code;
  }
}

TEST_P(ControlPictures, ThemedRadioButtonsKeepTheButtonTextColour) {
  // The round with the library has to come first, since the loop doesn't put the removed module
  // back.
  for (bool themeLibrary : {true, false}) {
    if (!themeLibrary) machine_->Get<platform::SystemModules>().RemoveModule(u"uxtheme.dll");
    Show(u">SETFONTCOLOR 255 0 0\r\n>FONT Red MS_Shell_Dlg 10 L\r\n>SETPAGECOLOR 255 255 255\r\n"
         u">PAGE -PG1 0 0 616 480 1 Page\r\n>USEFONT Red\r\n>RADIOBUTTON -RAD 10 10 150 20 105 0 0 Radio\r\n");
    const platform::Surface shot = Shot(Name(themeLibrary ? "radio-unthemed" : "radio-themed"));
    const CRect area = TextArea("-RAD");
    // Compared with the flag, one line both demands the colour in one round and forbids it in the
    // other: red with uxtheme.dll, the button text colour without.
    EXPECT_EQ(HasColour(shot, area, RGB(255, 0, 0)), themeLibrary);
    EXPECT_EQ(HasColour(shot, area, GetSysColor(COLOR_BTNTEXT)), !themeLibrary);
    reader_.reset();
    controller_.reset();
  }
}

// Each TEST_P above runs once per value, which it reads with GetParam().
INSTANTIATE_TEST_SUITE_P(Dpi, ControlPictures, ::testing::Values(96, 120));

using Fonts = kittest::KitFixture;

LOGFONTW LogFontOf(const HgFont* font) {
  // For a null font the zeroed structure is returned: height 0, weight 0 and an empty face name.
  LOGFONTW log{};
  if (font != nullptr) GetObjectW(font->GetHandle(), sizeof(log), &log);
  return log;
}

TEST_F(Fonts, PointSizesFollowTheScalingOptionAndTheScreen) {
  struct Case {
    int dpi;
    bool scaling;
    int tenths;
  };
  // Without scaling the size shrinks as the DPI grows: 80 * 96 / 120 = 64 and 80 * 96 / 144 = 53
  // tenths of a point. With scaling it stays at 80.
  const Case cases[] = {{96, false, 80}, {96, true, 80},  {120, false, 64},
                        {120, true, 80}, {144, false, 53}, {144, true, 80}};
  for (const Case& c : cases) {
    // The DPI is set before Show, because the script's FONT line makes the font for the screen of
    // that moment.
    SetScreen(c.dpi, false);
    Show(std::u16string(c.scaling ? u">ACCESSIBILITY -all, +scaling\r\n" : u"") +
         u">FONT MSFont8 MS_Shell_Dlg 8  L\r\n");
    const HgFont* font = HgFontMgr::Get().Find(u"MSFont8");
    ASSERT_NE(font, nullptr);
    const LOGFONTW log = LogFontOf(font);
    // 720 is 72 points to the inch times ten, and a negative lfHeight asks for the character
    // height without the leading. Unscaled, all three screens give -11 (64 * 120 / 720 = 10.67);
    // scaled, they give -11, -13 and -16.
    EXPECT_EQ(log.lfHeight, -MulDiv(c.tenths, c.dpi, 720)) << c.dpi << (c.scaling ? " scaled" : "");
    EXPECT_EQ(std::u16string(log.lfFaceName), u"MS Shell Dlg");
    EXPECT_EQ(font->GetHorizontalAlignment(), u'L');
    // A single alignment letter sets the horizontal place and leaves the vertical one at NUL.
    EXPECT_EQ(font->GetVerticalAlignment(), u'\0');
    EXPECT_EQ(HgFontMgr::PointTenths(8, c.scaling, c.dpi), c.tenths);
    // Both are dropped so that the next round builds its own font of the same name from its own
    // script.
    reader_.reset();
    controller_.reset();
  }
}

TEST_F(Fonts, WeightColourAndTheFirstOfTwoNames) {
  Show(u">FONT MSFont10 MS_Shell_Dlg 10\r\n"
       u">SETFONTWEIGHT 700\r\n"
       u">FONT MSFont10 MS_Shell_Dlg 10 L\r\n"
       u">SETFONTWEIGHT 0\r\n"
       u">SETFONTCOLOR 255 0 0\r\n"
       u">FONT Red Times_New_Roman 12 RT\r\n"
       u">SETFONTCOLOR 0 0 0\r\n"
       u">PAGE -PG1 0 0 616 480 1 Page\r\n"
       u">USEFONT MSFont10\r\n"
       u">CAPTION -CAP 10 10 200 20 Normal\r\n");
  // Two fonts have this name, the second made at weight 700; a weight that isn't bold shows that
  // Find gives the first.
  const HgFont* normal = HgFontMgr::Get().Find(u"MSFont10");
  ASSERT_NE(normal, nullptr);
  EXPECT_NE(LogFontOf(normal).lfWeight, FW_BOLD);
  EXPECT_EQ(normal->GetHorizontalAlignment(), u'L');  // no alignment word: 'L' and 'C'
  EXPECT_EQ(normal->GetVerticalAlignment(), u'C');
  // Names are matched with their case.
  EXPECT_EQ(HgFontMgr::Get().Find(u"msfont10"), nullptr);
  // USEFONT gives the first of the two.
  EXPECT_EQ(reinterpret_cast<HFONT>(Find("-CAP")->GetWindow()->SendMessage(WM_GETFONT)), normal->GetHandle());
  const HgFont* red = HgFontMgr::Get().Find(u"Red");
  ASSERT_NE(red, nullptr);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(red->GetColour(), (HgColour{255, 0, 0}));
  EXPECT_EQ(std::u16string(LogFontOf(red).lfFaceName), u"Times New Roman");
  // Of "RT", the first letter is the horizontal place and the second the vertical.
  EXPECT_EQ(red->GetHorizontalAlignment(), u'R');
  EXPECT_EQ(red->GetVerticalAlignment(), u'T');
  // A font keeps the colour in force at its FONT line, so the later red doesn't reach this one.
  EXPECT_EQ(normal->GetColour(), (HgColour{0, 0, 0}));
}

TEST_F(Fonts, TheBoldFontComesBetweenTheWeightLines) {
  Show(u">SETFONTWEIGHT 700\r\n>FONT Bold MS_Shell_Dlg 10 L\r\n>SETFONTWEIGHT 0\r\n>FONT Plain MS_Shell_Dlg 10 L\r\n");
  EXPECT_EQ(LogFontOf(HgFontMgr::Get().Find(u"Bold")).lfWeight, FW_BOLD);
  // SETFONTWEIGHT 0 ends the bold for the fonts made after it.
  EXPECT_NE(LogFontOf(HgFontMgr::Get().Find(u"Plain")).lfWeight, FW_BOLD);
}

}  // namespace
