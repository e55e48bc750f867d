/*
 * Checks the pages a script makes by running script text through Show, looking the page up by its
 * code, and then questioning its window with messages, styles and focus. The plain tests share the
 * wizard held in controller_, whose Take returns the commands that reached it. The picture tests
 * also compare pixels, and run once for each DPI value listed at the end. Nodes and windows made
 * inside a test are locals, so they go before the fixture's wizard does, unless the test resets it
 * itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afx/CWnd.h"
#include "registration/kit/HgRegPage.h"
#include "registration/kit/tests/KitFixture.h"
#include "win/user.h"

namespace {

using kittest::KitFixture;
using kittest::KitPictureFixture;

bool Contains(const std::vector<std::string>& log, const std::string& entry) {
  for (const auto& line : log)
    if (line == entry) return true;
  return false;
}

std::u16string TextOf(HWND window) {
  // Room for 63 characters and the terminator; GetWindowTextW cuts a longer title to fit.
  WCHAR text[64] = {};
  GetWindowTextW(window, text, 64);
  return text;
}

// Copies the rules in page order, so that one comparison checks their number, order and text.
std::vector<std::u16string> Rules(const HgRegPage& page) {
  std::vector<std::u16string> rules;
  for (const auto& rule : page.GetRules()) rules.push_back(rule);
  return rules;
}

// A kit node standing for a control whose window the test makes.
class WindowNode : public HgWind {
 public:
  WindowNode(HgWind* parent, CWnd& window) : HgWind(parent) { SetWindow(&window); }
};

// A kit control on a page: a window and a node in one object, as the kit's controls are.
class StaticNode : public CWnd, public HgWind {
 public:
  // The page comes in twice because it has two roles: parent in the node tree and parent of the
  // window. The window is created first, so the node is given one that already exists.
  StaticNode(HgWind& page, CWnd& pageWindow, HgColour colour) : HgWind(&page) {
    CreateEx(0, u"STATIC", u"text", WS_CHILD | WS_VISIBLE, RECT{10, 10, 60, 30}, &pageWindow, 60);
    SetWindow(this);
    SetTextColour(colour);
  }
};

using Pages = KitFixture;

TEST_F(Pages, PageDirectivesMakeChildDialogsOfTheWizardWithTheirRulesAndErrorHandlers) {
  // RULE and SETERRORHANDLER carry no page code: they apply to the page opened last. So the first
  // rule and the handler belong to -PG1, and the last two rules to -PG2.
  const auto log = Show(
      u">PAGE -PG1 0 0 616 480 1201 First page\r\n"
      u">RULE NXTC ;x\r\n"
      u">SETERRORHANDLER -ERR page\r\n"
      u">PAGE -PG2 10 20 300 200 1202 _unnamed\r\n"
      u">RULE second\r\n"
      u">RULE third\r\n");
  EXPECT_TRUE(Contains(log, "AddPage -PG1 0"));
  EXPECT_TRUE(Contains(log, "AddPage -PG2 0"));
  auto* first = Find<HgRegPage>("-PG1");
  auto* second = Find<HgRegPage>("-PG2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);

  const HWND wizard = controller_->Dialog().m_hWnd;
  for (HgRegPage* page : {first, second}) {
    EXPECT_EQ(GetParent(page->m_hWnd), wizard);
    EXPECT_EQ(page->GetRegWind(), &controller_->Dialog());
    const DWORD style = static_cast<DWORD>(GetWindowLongW(page->m_hWnd, GWL_STYLE));
    // WS_BORDER is in the mask but not in the expected value, so this also demands that the page
    // has no border.
    EXPECT_EQ(style & (WS_CHILD | DS_CONTROL | WS_BORDER), static_cast<DWORD>(WS_CHILD | DS_CONTROL));
    EXPECT_NE(GetWindowLongW(page->m_hWnd, GWL_EXSTYLE) & WS_EX_CONTROLPARENT, 0);
    EXPECT_TRUE(page->IsFirstEntry());
  }
  EXPECT_EQ(TextOf(first->m_hWnd), u"First page");
  EXPECT_EQ(TextOf(second->m_hWnd), u"");  // a caption beginning with '_' is no window text
  RECT rect{};
  second->GetRect(rect);
  // The directive gives position and size, the rectangle gives edges: 10 + 300 = 310 and 20 + 200
  // = 220.
  EXPECT_EQ(CRect(rect), CRect(10, 20, 310, 220));

  EXPECT_EQ(Rules(*first), std::vector<std::u16string>{u"NXTC ;x"});
  EXPECT_EQ(Rules(*second), (std::vector<std::u16string>{u"second", u"third"}));
  EXPECT_TRUE(first->GetErrorHandler().IsSet());
  EXPECT_EQ(first->GetErrorHandler().GetCode(), FourCharCode("-ERR"));
  EXPECT_EQ(first->GetErrorHandler().GetKind(), u'p');
  // A page without a handler still answers with a code and a kind, so IsSet is what tells the two
  // states apart.
  EXPECT_FALSE(second->GetErrorHandler().IsSet());
  EXPECT_EQ(second->GetErrorHandler().GetCode(), FourCharCode("????"));
  EXPECT_EQ(second->GetErrorHandler().GetKind(), u'P');

  // Pages go with the wizard that owns them.
  const HWND page = first->m_hWnd;
  // Only the copied handle is used after this; IsWindow accepts a handle whose window is gone.
  controller_.reset();
  EXPECT_FALSE(IsWindow(page));
}

TEST_F(Pages, EscapeAndEnterReachTheWizardAndThePageStays) {
  Show(u">PAGE -PG1 0 0 616 480 1201 Page\r\n");
  auto* page = Find<HgRegPage>("-PG1");
  ASSERT_NE(page, nullptr);
  const HWND edit = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 100, 20,
                                    page->m_hWnd, reinterpret_cast<HMENU>(50), nullptr, nullptr);
  // Moves the focus to the edit, the only child here, so that the keys below start from a control
  // on the page.
  page->RestoreDefaultButton();
  ASSERT_EQ(GetFocus(), edit);

  Press(VK_ESCAPE);
  Press(VK_RETURN);
  // Escape arrives as IDCANCEL (2) and Enter as IDOK (1). Enter gets this far because the page has
  // no default button of its own.
  EXPECT_EQ(controller_->Take(), (std::vector<std::string>{"Command 2", "Command 1"}));
  EXPECT_TRUE(IsWindow(page->m_hWnd));
  EXPECT_TRUE(IsWindowVisible(page->m_hWnd));
  EXPECT_EQ(GetFocus(), edit);
}

TEST_F(Pages, TheDefaultButtonIsRememberedAndRestored) {
  Show(u">PAGE -PG1 0 0 616 480 1201 Page\r\n");
  auto* page = Find<HgRegPage>("-PG1");
  ASSERT_NE(page, nullptr);
  CWnd edit;
  CWnd button;
  CWnd unnumbered;
  ASSERT_TRUE(edit.CreateEx(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 110, 30}, page, 50));
  ASSERT_TRUE(button.CreateEx(0, u"BUTTON", u"Next", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                              RECT{10, 40, 110, 60}, page, 44));
  ASSERT_TRUE(unnumbered.CreateEx(0, u"BUTTON", u"None", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                  RECT{10, 70, 110, 90}, page, 0));
  WindowNode next(page, button);
  WindowNode none(page, unnumbered);

  page->SetDefaultButton(&none);  // no control id: not remembered
  page->SetDefaultButton(nullptr);
  // The low word of the answer is the control id and the high word is the DC_HASDEFID flag, so 0
  // here means no button was taken up.
  EXPECT_EQ(LOWORD(page->SendMessage(DM_GETDEFID)), 0);
  page->SetDefaultButton(&next);
  EXPECT_EQ(page->SendMessage(DM_GETDEFID), MAKELONG(44, DC_HASDEFID));

  // The wizard moves the default elsewhere; showing the page again restores it and the focus.
  page->SendMessage(DM_SETDEFID, 0);
  // Takes the focus off the edit; without this the focus check below could pass even if the
  // restore did nothing.
  button.SetFocus();
  page->RestoreDefaultButton();
  EXPECT_EQ(page->SendMessage(DM_GETDEFID), MAKELONG(44, DC_HASDEFID));
  EXPECT_EQ(GetFocus(), edit.m_hWnd);

  // Enter now clicks the default button, which is the page's own business.
  Press(VK_RETURN);
  EXPECT_FALSE(Contains(controller_->Take(), "Command 1"));
}

TEST_F(Pages, ThePageChoosesTheColoursOfItsControls) {
  Show(u">PAGE -PG1 0 0 616 480 1201 Page\r\n");
  auto* page = Find<HgRegPage>("-PG1");
  ASSERT_NE(page, nullptr);
  StaticNode node(*page, *page, HgColour{10, 20, 30});
  CWnd plain;
  ASSERT_TRUE(plain.CreateEx(0, u"STATIC", u"plain", WS_CHILD | WS_VISIBLE, RECT{10, 40, 60, 60}, page, 61));
  HDC dc = CreateCompatibleDC(nullptr);
  // Resets the text colour and background mode before each message, so what is read from the DC
  // afterwards is the page's doing and not left over from the previous question. RGB(1, 1, 1)
  // differs from the node's colour, which makes an untouched DC recognisable.
  const auto ask = [&](UINT message, HWND control) {
    SetTextColor(dc, RGB(1, 1, 1));
    SetBkMode(dc, OPAQUE);
    return page->SendMessage(message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
  };
  const auto hollow = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
  // A hollow brush paints nothing, so what the page has drawn stays visible behind a static
  // control. Edits and buttons get a white brush instead, as the last two checks show.
  EXPECT_EQ(ask(WM_CTLCOLORSTATIC, node.m_hWnd), hollow);
  EXPECT_EQ(GetTextColor(dc), RGB(10, 20, 30));
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_EQ(ask(WM_CTLCOLORSTATIC, plain.m_hWnd), hollow);  // no kit control: its colour stays
  EXPECT_EQ(GetTextColor(dc), RGB(1, 1, 1));
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_EQ(ask(WM_CTLCOLOREDIT, plain.m_hWnd), reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(ask(WM_CTLCOLORBTN, node.m_hWnd), reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH)));
  DeleteDC(dc);
}

class PagePictures : public KitPictureFixture {};

TEST_P(PagePictures, PagesAreScaledWithTheScalingOption) {
  // The option works from its place in the script onwards: -UNS is made before it and keeps its
  // raw numbers, -SCA is made after it.
  Show(u">PAGE -UNS 10 20 300 200 1 plain\r\n>ACCESSIBILITY -all, +scaling\r\n>PAGE -SCA 10 20 300 200 2 scaled\r\n");
  RECT rect{};
  Find("-UNS")->GetRect(rect);
  EXPECT_EQ(CRect(rect), CRect(10, 20, 310, 220));
  Find("-SCA")->GetRect(rect);
  // Position and size are scaled separately and then added. Scaling the sum 310 in one go could
  // round to a different edge.
  EXPECT_EQ(CRect(rect), CRect(Scaled(10), Scaled(20), Scaled(10) + Scaled(300), Scaled(20) + Scaled(200)));
  RECT wizard{};
  controller_->Dialog().GetClientRect(&wizard);
  EXPECT_EQ(CRect(wizard), CRect(0, 0, Scaled(616), Scaled(480)));
}

TEST_P(PagePictures, ThePageColourFillsThePageAndTurnsToTheButtonFaceInHighContrast) {
  Show(u">ACCESSIBILITY -all, +scaling, +contrast\r\n>SETPAGECOLOR 20 200 120\r\n>PAGE -PG1 0 0 616 480 1 x\r\n"
       u">SETPAGEBACKGROUND NOSUCH 0\r\n>SETPAGECOLOR 255 255 255\r\n>PAGE -PG2 0 0 616 480 2 y\r\n");
  const RECT page{0, 0, Scaled(616), Scaled(480)};
  // A failed ASSERT returns from this lambda only: it skips the pixel comparison for a shot of the
  // wrong size, but the test itself goes on.
  auto expectEverywhere = [&](const platform::Surface& shot, COLORREF colour) {
    ASSERT_EQ(shot.Width(), Scaled(616));
    ASSERT_EQ(shot.Height(), Scaled(480));
    ExpectPixels(shot, page, [&](int, int) { return colour; });
  };
  // Part of the shot names, so that the runs at different DPI values do not share a name.
  const std::string dpi = std::to_string(GetParam());
  expectEverywhere(Shot("page-colour-" + dpi), RGB(20, 200, 120));
  // A page keeps the colour that was current when it was made; a missing background leaves it.
  Find("-PG1")->Show(false);
  Find("-PG2")->Show(true);
  expectEverywhere(Shot("page-colour-later-" + dpi), RGB(255, 255, 255));

  // The order matters: the machine's setting changes first, then the cached settings are read
  // again, and only then are the wizard and its children repainted. The white set for -PG2 must
  // give way to the system's button face.
  machine_->Get<platform::Screen>().SetHighContrast(true);
  AccessibilitySettings::Get().Refresh();
  controller_->Dialog().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  expectEverywhere(Shot("page-colour-contrast-" + dpi), GetSysColor(COLOR_BTNFACE));
}

// 96 is Windows' normal 100 % setting and 120 is 125 %, so the same expectations run with and
// without real scaling.
INSTANTIATE_TEST_SUITE_P(Dpi, PagePictures, ::testing::Values(96, 120));

}  // namespace
