// Groups and a combo box's dropped list shown at 96 and 120 DPI with scaling on: places by the
// scaling formula after the script's relative rules (members relative to their group), the
// border of a MULTIGROUP, and the dropped list's place, size and colours.
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/tests/FontFile.h"
#include "platform/user/Input.h"
#include "registration/kit/tests/KitFixture.h"
#include "registration/kit/tests/KitPictures.h"
#include "win/user.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kFontColour = RGB(0, 0, 200);

constexpr char16_t kFragment[] =
    u">ACCESSIBILITY -all, +scaling\r\n"
    u">SETPAGECOLOR 255 255 255\r\n"
    u">SETFONTCOLOR 0 0 200\r\n"
    u">FONT F10 MS_Shell_Dlg 10 L\r\n"
    u">LIST CTRY\r\n"
    u"Select One^_nil\r\n"
    u"United States^USA\r\n"
    u"Canada^CAN\r\n"
    u">PAGE -PG1 0 0 616 480 1 Page\r\n"
    u">USEFONT F10\r\n"
    u">CAPTION -TOP 10 10 200 20 Top\r\n"
    u">GROUP GNDR +0 +25 200 20 -1 0\r\n"
    u">RADIOBUTTON -FEM 0 0 60 20 -1 0 2 Female\r\n"
    u">RADIOBUTTON -MAL +70 +0 60 20 -1 0 2 Male\r\n"
    u">ENDGROUP\r\n"
    u">MULTIGROUP MULT 10 70 300 30 -1 0\r\n"
    u">CHECKBOX -MAA 5 5 60 20 -1 0 2 A\r\n"
    u">ENDGROUP\r\n"
    u">MULTIGROUP NOBR 10 110 300 30 -1 2000\r\n"
    u">ENDGROUP\r\n"
    u">COMBO CTRY CTRY 10 150 60 120 -1 -1 4 _\r\n";

using kittest::At;
using kittest::HasColour;

using GroupPictures = kittest::KitPictureFixture;

TEST_P(GroupPictures, GroupsAndMembersStandWhereTheRulesAndTheScalePutThem) {
  Show(kFragment);
  // "+0 +25" from the caption; members from their group's corner, "+70 +0" from the member before.
  EXPECT_EQ(Placed("GNDR"), ScaledRect(10, 35, 200, 20));
  EXPECT_EQ(Placed("-FEM"), ScaledRect(0, 0, 60, 20));
  EXPECT_EQ(Placed("-MAL"), ScaledRect(70, 0, 60, 20));
  EXPECT_EQ(Placed("MULT"), ScaledRect(10, 70, 300, 30));
  EXPECT_EQ(Placed("-MAA"), ScaledRect(5, 5, 60, 20));

  const platform::Surface shot = Shot(Name("groups"));
  // The members' texts in the font's colour where their group puts them.
  CRect male = Placed("-MAL");
  male.OffsetRect(Placed("GNDR").TopLeft());
  EXPECT_TRUE(HasColour(shot, male, kFontColour));
  // The multigroup's border: a ring of the frame colour just inside its rectangle, the page
  // inside it; the other multigroup and the radio group have none.
  const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  for (const char* code : {"MULT", "NOBR", "GNDR"}) {
    const CRect r = Placed(code);
    const bool bordered = std::string(code) == "MULT";
    const POINT edges[] = {{r.left, r.CenterPoint().y}, {r.right - 1, r.CenterPoint().y},
                           {r.CenterPoint().x + 40, r.top}, {r.CenterPoint().x + 40, r.bottom - 1}};
    for (const POINT& p : edges) EXPECT_EQ(At(shot, p.x, p.y) == frame, bordered) << code << " " << p.x << "," << p.y;
    EXPECT_EQ(At(shot, r.left - 1, r.CenterPoint().y), kWhite) << code;
    EXPECT_EQ(At(shot, r.right - 4, r.CenterPoint().y), kWhite) << code << ": the page shows inside";
  }
}

TEST_P(GroupPictures, TheDroppedListIsAsWideAsItsWidestItemAndAsTallAsTheBoxWasMade) {
  Show(kFragment);
  const HWND combo = Find("CTRY")->GetWindow()->m_hWnd;
  RECT face{};
  GetWindowRect(combo, &face);
  EXPECT_EQ(face.right - face.left, Scaled(60));
  machine_->Get<platform::Input>().Click(combo);
  Pump();
  const HWND dropped = FindWindowW(u"ComboLBox", nullptr);
  ASSERT_NE(dropped, nullptr);
  UpdateWindow(dropped);
  const platform::Surface screen = Keep(platform::Screenshot::Screen(), Name("combo-dropped"));

  const gditest::FontFile font(gditest::kSans, MulDiv(10, GetParam(), 72));
  const int width = font.Advances(u"United States") + 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL) + 3;
  const int row = font.Height();
  const int border = GetSystemMetrics(SM_CYBORDER);
  const int rows = (Scaled(120) - (face.bottom - face.top) - 2 * border) / row;
  RECT list{};
  GetWindowRect(dropped, &list);
  EXPECT_EQ(list.left, face.left);
  EXPECT_EQ(list.top, face.bottom);
  EXPECT_EQ(list.right - list.left, width);
  EXPECT_EQ(list.bottom - list.top, rows * row + 2 * border);
  ASSERT_GT(rows, 3);
  // The chosen first row highlighted; the next in the combo's font colour; the rows past the
  // items empty.
  const int inner = list.left + border;
  EXPECT_EQ(At(screen, list.right - border - 2, list.top + border + row / 2), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_TRUE(HasColour(screen, RECT{inner, list.top + border + row, list.right - border, list.top + border + 2 * row}, kFontColour));
  const RECT empty{inner, list.top + border + 3 * row, list.right - border, list.bottom - border};
  for (int y = empty.top; y < empty.bottom; ++y)
    for (int x = empty.left; x < empty.right; ++x) ASSERT_EQ(At(screen, x, y), GetSysColor(COLOR_WINDOW)) << x << "," << y;
  machine_->Get<platform::Input>().Press(VK_ESCAPE);
  Pump();
}

INSTANTIATE_TEST_SUITE_P(Dpi, GroupPictures, ::testing::Values(96, 120));

}  // namespace
