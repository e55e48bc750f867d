/*
 * Drives buttons and statics in a dialog and in a hand-made parent window, then checks what they
 * report and which pixels they leave. The window procedures are plain functions, so they record
 * into structures reached through global pointers that each test or the fixture sets before its
 * windows exist. Input is simulated, the queue is drained with Settle or Pump, and only then are
 * commands, draw states and colours compared. Every test runs once for each DPI in the list at the
 * end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dialogs/VisualStyles.h"
#include "platform/dialogs/tests/DialogDriver.h"
#include "platform/gdi/Screenshot.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Input.h"
#include "platform/user/Screen.h"
#include "win/commctrl.h"
#include "win/errors.h"
#include "win/gdi.h"
#include "win/uxtheme.h"

namespace {


// Distinct colours, so that an exact pixel comparison tells which code painted there.
constexpr COLORREF kRed = RGB(220, 0, 0);
constexpr COLORREF kGreen = RGB(0, 200, 0);
constexpr COLORREF kBlue = RGB(0, 0, 210);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);

// What the dialog saw: commands, and the states of the owner-drawn button's draws.
struct Seen {
  std::vector<std::pair<int, int>> commands;  // id, code
  std::vector<UINT> drawStates;
  // Made in SetUp and deleted in TearDown; the dialog lends it to controls as their background, so
  // it must outlive their painting.
  HBRUSH yellow = nullptr;
};
// Points at the running fixture's record; ControlsProc uses it without a null check, so it must be
// set while the dialog lives.
Seen* g_seen = nullptr;

// The order of the tests is the precedence: a button that is both selected and focused gives red,
// not green.
COLORREF OwnerColour(UINT state) {
  if ((state & ODS_DISABLED) != 0) return kGrey;
  if ((state & ODS_SELECTED) != 0) return kRed;
  if ((state & ODS_FOCUS) != 0) return kGreen;
  return kBlue;
}

INT_PTR ControlsProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      g_seen->commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // Other state bits are dropped, so the tests can compare the recorded state exactly.
      const UINT state = item->itemState & (ODS_SELECTED | ODS_FOCUS | ODS_DISABLED);
      g_seen->drawStates.push_back(state);
      const HBRUSH brush = CreateSolidBrush(OwnerColour(state));
      FillRect(item->hDC, &item->rcItem, brush);
      DeleteObject(brush);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      // Only the check box 201 and the static 213 get the yellow brush; FALSE leaves the rest to
      // the default colours.
      if (id != 213 && id != 201) return FALSE;
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      SetTextColor(reinterpret_cast<HDC>(wParam), kBlue);
      return reinterpret_cast<INT_PTR>(g_seen->yellow);
    }
    default:
      return FALSE;
  }
}

// The class procedures that PaintsItself replaces, saved when the controls are subclassed and
// needed to forward their messages.
WNDPROC g_buttonProc = nullptr;
WNDPROC g_staticProc = nullptr;

// Paints the whole control magenta and leaves everything else to the class.
LRESULT PaintsItself(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const WNDPROC base = GetDlgCtrlID(hwnd) == 210 ? g_buttonProc : g_staticProc;
  if (message != WM_PAINT) return CallWindowProcW(base, hwnd, message, wParam, lParam);
  PAINTSTRUCT paint{};
  // BeginPaint also validates the window; without it WM_PAINT would keep coming and the queue
  // would never go idle.
  const HDC dc = BeginPaint(hwnd, &paint);
  RECT client{};
  GetClientRect(hwnd, &client);
  const HBRUSH brush = CreateSolidBrush(kMagenta);
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  EndPaint(hwnd, &paint);
  return 0;
}

// The test parameter is the screen's DPI.
class ButtonsAndStatics : public dialogtest::DialogFixture<::testing::TestWithParam<int>> {
 protected:
  void SetUp() override {
    g_seen = &seen;
    seen.yellow = CreateSolidBrush(kYellow);
    // Set before the dialog is created, so that its layout and fonts are made for this DPI.
    machine->Get<platform::Screen>().SetDpi(GetParam());
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&init);
    dialog = dialogtest::ShowModeless(110, &ControlsProc);
    ASSERT_NE(dialog, nullptr);
  }
  void TearDown() override {
    // The base goes first, so that a message reaching ControlsProc during its teardown still finds
    // the brush and the record.
    DialogFixture::TearDown();
    DeleteObject(seen.yellow);
    g_seen = nullptr;
  }

  LRESULT Check(int id) const { return SendMessageW(Item(id), BM_GETCHECK, 0, 0); }
  std::vector<LRESULT> Checks(std::initializer_list<int> ids) const {
    std::vector<LRESULT> checks;
    for (int id : ids) checks.push_back(Check(id));
    return checks;
  }
  // The colour of a control's pixel, from a picture of the dialog as the screen shows it.
  COLORREF CentreOf(int id) {
    // Client coordinates start at zero, so half of right and bottom is the middle: a 101 by 21
    // control is sampled at (50, 10).
    RECT r{};
    GetClientRect(Item(id), &r);
    return PixelOf(id, POINT{r.right / 2, r.bottom / 2});
  }

  Seen seen;
};

TEST_P(ButtonsAndStatics, ClicksSpaceAndTabCheckBoxesAndRadioGroups) {
  EXPECT_EQ(GetFocus(), Item(200));
  Click(201);
  EXPECT_EQ(Check(201), BST_CHECKED);
  // A double click presses again: two clicks, two changes.
  Click(201);
  EXPECT_EQ(Check(201), BST_UNCHECKED);
  Press({VK_TAB});
  EXPECT_EQ(GetFocus(), Item(202));
  Press({VK_SPACE});
  EXPECT_EQ(Check(202), BST_CHECKED);
  Press({VK_TAB});
  // Tab passes over 203, the group box, which takes no focus.
  EXPECT_EQ(GetFocus(), Item(204));
  Press({VK_SPACE});
  Click(207);
  // Two groups are at work, 204 to 206 and 207 to 208: Space checked 204 and the click checked
  // 207, and neither cleared the other.
  EXPECT_EQ(Checks({204, 205, 206, 207, 208}), (std::vector<LRESULT>{1, 0, 0, 1, 0}));
  // An automatic radio button clears the rest of its group only.
  Click(206);
  EXPECT_EQ(Checks({204, 205, 206, 207, 208}), (std::vector<LRESULT>{0, 0, 1, 1, 0}));
  Click(208);
  EXPECT_EQ(Checks({204, 205, 206, 207, 208}), (std::vector<LRESULT>{0, 0, 1, 0, 1}));
  // Push and owner-drawn buttons take no check.
  SendMessageW(Item(200), BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(Item(209), BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(Checks({200, 209}), (std::vector<LRESULT>{0, 0}));
  using Command = std::pair<int, int>;
  // One command for each click or Space, in order. Moving the focus and sending BM_SETCHECK add
  // none.
  EXPECT_EQ(seen.commands, (std::vector<Command>{{201, BN_CLICKED}, {201, BN_CLICKED}, {202, BN_CLICKED},
                                                 {204, BN_CLICKED}, {207, BN_CLICKED}, {206, BN_CLICKED},
                                                 {208, BN_CLICKED}}));
  // A static with SS_NOTIFY tells of its clicks.
  seen.commands.clear();
  Click(213);
  EXPECT_EQ(seen.commands, (std::vector<Command>{{213, STN_CLICKED}}));
}

TEST_P(ButtonsAndStatics, OwnerDrawnButtonsDrawEachStateTheyReach) {
  // The focus is still on another control, so the button is drawn in its plain state.
  EXPECT_EQ(CentreOf(209), kBlue);
  RECT r{};
  GetWindowRect(Item(209), &r);
  input().MoveTo(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  input().ButtonDown(VK_LBUTTON);
  Settle();
  // Pressing the mouse button also moves the focus here, so both bits are set; red shows because
  // selection outranks focus.
  EXPECT_EQ(seen.drawStates.back(), ODS_SELECTED | ODS_FOCUS);
  EXPECT_EQ(CentreOf(209), kRed);
  input().ButtonUp(VK_LBUTTON);
  Settle();
  EXPECT_EQ(seen.drawStates.back(), static_cast<UINT>(ODS_FOCUS));
  EXPECT_EQ(CentreOf(209), kGreen);
  SetFocus(Item(200));
  Settle();
  EXPECT_EQ(CentreOf(209), kBlue);
  EnableWindow(Item(209), FALSE);
  Settle();
  EXPECT_EQ(seen.drawStates.back(), static_cast<UINT>(ODS_DISABLED));
  EXPECT_EQ(CentreOf(209), kGrey);
  // The press and release made the only command; losing the focus and being disabled sent nothing.
  EXPECT_EQ(seen.commands, (std::vector<std::pair<int, int>>{{209, BN_CLICKED}}));
  // BM_SETSTATE shows the pushed face without a click.
  EnableWindow(Item(209), TRUE);
  SendMessageW(Item(209), BM_SETSTATE, TRUE, 0);
  Settle();
  // The focus went to 200 earlier, so the pushed state appears alone.
  EXPECT_EQ(seen.drawStates.back(), static_cast<UINT>(ODS_SELECTED));
  EXPECT_EQ(SendMessageW(Item(209), BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  SendMessageW(Item(209), BM_SETSTATE, FALSE, 0);
  Settle();
  EXPECT_EQ(seen.drawStates.back(), 0u);
}

TEST_P(ButtonsAndStatics, SubclassesThatPaintThemselvesAreNeverPaintedOver) {
  // Swapping the procedure returns the previous one, which PaintsItself then calls for everything
  // but WM_PAINT. The repaints below replace what the class had already drawn.
  g_buttonProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(Item(210), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PaintsItself)));
  g_staticProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(Item(211), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PaintsItself)));
  InvalidateRect(Item(210), nullptr, TRUE);
  InvalidateRect(Item(211), nullptr, TRUE);
  Settle();
  // The steps from here to the disabling of 211 are occasions on which a class might draw directly
  // instead of waiting for WM_PAINT: click, focus, key, press, new text and enabled state.
  Click(210);
  SetFocus(Item(210));
  Press({VK_SPACE});
  RECT r{};
  GetWindowRect(Item(210), &r);
  input().MoveTo(POINT{r.left + 2, r.top + 2});
  input().ButtonDown(VK_LBUTTON);  // held down: the pushed state
  Settle();
  SetWindowTextW(Item(210), u"Renamed");
  SetWindowTextW(Item(211), u"Renamed");
  EnableWindow(Item(211), FALSE);
  Settle();
  for (int id : {210, 211}) {
    RECT client{};
    GetClientRect(Item(id), &client);
    // The corners would show a frame or edge drawn by the class, the centre its text or face.
    for (POINT p : {POINT{0, 0}, POINT{client.right / 2, client.bottom / 2}, POINT{client.right - 1, client.bottom - 1}})
      EXPECT_EQ(PixelOf(id, p), kMagenta) << id << " at " << p.x << "," << p.y;
  }
  input().ButtonUp(VK_LBUTTON);
  Settle();
  // The click, the Space and the held press released at the end make three commands, so the
  // subclass still behaves as a button.
  EXPECT_EQ(seen.commands, (std::vector<std::pair<int, int>>{{210, BN_CLICKED}, {210, BN_CLICKED}, {210, BN_CLICKED}}));
}

TEST_P(ButtonsAndStatics, ColoursComeFromTheParentAndShapesFromTheStyle) {
  RECT r{};
  GetClientRect(Item(213), &r);
  EXPECT_EQ(PixelOf(213, POINT{1, 1}), kYellow);
  GetClientRect(Item(201), &r);
  EXPECT_EQ(PixelOf(201, POINT{r.right - 1, 0}), kYellow);  // beyond the text
  const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  EXPECT_EQ(CentreOf(212), frame);
  // The group box's caption breaks its top edge; its left edge is etched.
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  GetClientRect(Item(203), &r);
  EXPECT_EQ(PixelOf(203, POINT{0, r.bottom / 2}), GetSysColor(COLOR_BTNSHADOW));
  // The inside of the group box keeps the dialog's face colour.
  EXPECT_EQ(PixelOf(203, POINT{r.right / 2, r.bottom / 2}), face);

  // These steps put a selection in the edit control and move the trackbar off its start, so the
  // saved picture shows both.
  SetWindowTextW(Item(214), u"Typed text");
  SendMessageW(Item(215), TBM_SETPOS, TRUE, 60);
  SetFocus(Item(214));
  SendMessageW(Item(214), EM_SETSEL, 0, 5);
  Settle();
  // The DPI is part of the name, so the 96 and 120 pictures can lie side by side in one folder.
  const auto path = machine.Folder() / ("controls-" + std::to_string(GetParam()) + ".png");
  ASSERT_TRUE(platform::Screenshot::WritePng(platform::Screenshot::Window(dialog), path));
  // When the variable is set, it must name an existing directory, since copy_file throws if it
  // cannot write there.
  if (const char* keep = std::getenv("SONAVEL_KEEP_SCREENSHOTS"))
    std::filesystem::copy_file(path, std::filesystem::path(keep) / path.filename(),
                               std::filesystem::copy_options::overwrite_existing);
}

// A parent of our own that paints itself magenta, gives check boxes a hollow brush and records
// which colour message each control asked.
struct ColourAsks {
  std::vector<std::pair<int, UINT>> asked;  // id, message
  std::vector<std::pair<int, int>> commands;
};
// Set for the life of the magenta parent, whose procedure uses it without a null check.
ColourAsks* g_asks = nullptr;

LRESULT MagentaParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client{};
      GetClientRect(hwnd, &client);
      const HBRUSH brush = CreateSolidBrush(kMagenta);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
      DeleteObject(brush);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      g_asks->asked.emplace_back(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), message);
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      SetTextColor(reinterpret_cast<HDC>(wParam), kBlue);
      // A stock brush, so nothing has to delete it. Filling with it paints nothing, which lets the
      // magenta below show.
      return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    case WM_COMMAND:
      g_asks->commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

TEST_P(ButtonsAndStatics, CheckBoxesAskForStaticColoursAndLetTheParentShowThrough) {
  ColourAsks asks;
  // Set before the window is created, because its procedure can be called from within
  // CreateWindowExW.
  g_asks = &asks;
  WNDCLASSW description{};
  description.lpfnWndProc = &MagentaParentProc;
  description.lpszClassName = u"MagentaParent";
  RegisterClassW(&description);
  // A popup without a border at the screen's origin, so client, window and screen coordinates are
  // the same in this test.
  const HWND parent = CreateWindowExW(0, u"MagentaParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                      nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  // The rectangle holds x, y, width and height here, not the right and bottom edges.
  const auto child = [&](const char16_t* text, DWORD style, RECT r, int id) {
    return CreateWindowExW(0, u"BUTTON", text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right, r.bottom, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  };
  // No WM_SETFONT: the system font. The text wraps under a mark at the top right.
  const HWND check = child(u"Alpha Beta Gamma Delta Epsilon", BS_AUTOCHECKBOX | BS_MULTILINE | BS_TOP | BS_LEFTTEXT,
                           RECT{10, 10, 120, 90}, 301);
  child(u"Radio", BS_AUTORADIOBUTTON, RECT{10, 110, 100, 20}, 302);
  child(u"Group", BS_GROUPBOX, RECT{150, 10, 100, 60}, 303);
  const HWND push = child(u"Push", BS_PUSHBUTTON, RECT{150, 110, 80, 24}, 304);
  SetForegroundWindow(parent);
  UpdateWindow(parent);
  // UpdateWindow paints at once, so every child has asked for its colours before the checks below.
  for (HWND c = GetWindow(parent, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) UpdateWindow(c);

  for (auto [id, message] : asks.asked)
    EXPECT_EQ(message, id == 304 ? static_cast<UINT>(WM_CTLCOLORBTN) : static_cast<UINT>(WM_CTLCOLORSTATIC)) << id;
  // The loop above would also pass with nothing recorded, so each control must appear at least
  // once.
  for (int id : {301, 302, 303, 304})
    EXPECT_NE(std::find_if(asks.asked.begin(), asks.asked.end(), [&](auto& a) { return a.first == id; }), asks.asked.end())
        << id;

  HDC screen = GetDC(nullptr);
  const int line = [&] {
    const HGDIOBJ old = SelectObject(screen, GetStockObject(SYSTEM_FONT));
    TEXTMETRICW tm{};
    GetTextMetricsW(screen, &tm);
    SelectObject(screen, old);
    return static_cast<int>(tm.tmHeight);
  }();
  ReleaseDC(nullptr, screen);
  // The system font follows the DPI: 16 pixels at 96 and 16 * 120 / 96 = 20 at 120, give or take
  // one for rounding.
  EXPECT_NEAR(line, MulDiv(16, GetParam(), 96), 1);
  // The mark is 13 pixels square, flush with the right edge of the 120-pixel control and centred
  // in the first text line: its top is at (16 - 13) / 2 = 1 for a 16-pixel line, at 3 for a
  // 20-pixel one.
  const int markLeft = 120 - 13;
  const int markTop = (line - 13) / 2;
  EXPECT_EQ(dialogtest::PixelOf(parent, check, POINT{markLeft, markTop}), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(dialogtest::PixelOf(parent, check, POINT{markLeft + 6, markTop + 6}), GetSysColor(COLOR_WINDOW));
  // Under the mark and below the text the hollow brush leaves the parent's magenta.
  EXPECT_EQ(dialogtest::PixelOf(parent, check, POINT{markLeft + 6, 85}), kMagenta);
  const platform::Surface picture = platform::Screenshot::Window(parent);
  // Counts the rows with at least one pixel that is not magenta. The added 10s turn control
  // coordinates into the picture's, as the check box lies at (10, 10); stopping 4 pixels before
  // the mark keeps it out of the count.
  const auto inkedRows = [&](int top, int bottom) {
    int rows = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 10; x < 10 + markLeft - 4; ++x) {
        const platform::Bgra p = picture.At(x, 10 + y);
        if (RGB(p.r, p.g, p.b) != kMagenta) {
          ++rows;
          break;
        }
      }
    return rows;
  };
  EXPECT_GT(inkedRows(0, line), 0);
  EXPECT_GT(inkedRows(line, 2 * line), 0);  // wrapped to a second line

  // Visual styles draw a check box's text in the button-text colour; without them the parent's
  // colour shows.
  const HWND radio = GetDlgItem(parent, 302);
  // Skips the 13 pixels of the mark, so only text can match. The match is exact, which takes a
  // pixel of the text's pure colour rather than a blended edge.
  const auto textHas = [&](COLORREF colour) {
    const platform::Surface shot = platform::Screenshot::Window(parent);
    RECT area{};
    GetWindowRect(radio, &area);
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left + 13; x < area.right; ++x) {
        const platform::Bgra p = shot.At(x, y);
        if (RGB(p.r, p.g, p.b) == colour) return true;
      }
    return false;
  };
  EXPECT_TRUE(textHas(GetSysColor(COLOR_BTNTEXT)));
  EXPECT_FALSE(textHas(kBlue));
  EXPECT_EQ(SetWindowTheme(radio, u"", u""), S_OK);
  // SetWindowTheme only records the setting here, so the test asks for the repaint itself.
  InvalidateRect(radio, nullptr, TRUE);
  UpdateWindow(radio);
  EXPECT_TRUE(textHas(kBlue));
  EXPECT_FALSE(textHas(GetSysColor(COLOR_BTNTEXT)));
  const auto calls = machine->Get<platform::VisualStyles>().Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].window, radio);
  EXPECT_TRUE(calls[0].themeOff);
  // The null window is refused before anything is recorded.
  EXPECT_EQ(SetWindowTheme(nullptr, u"", u""), E_HANDLE);

  // A pushed button that loses the capture is released, and the button-up is no click.
  RECT r{};
  GetWindowRect(push, &r);
  input().MoveTo(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  input().ButtonDown(VK_LBUTTON);
  dialogtest::Pump(parent);
  EXPECT_EQ(SendMessageW(push, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  // Stands in for anything that takes the capture away during a press. The button must drop its
  // pushed state at once, without waiting for the button-up.
  ReleaseCapture();
  EXPECT_EQ(SendMessageW(push, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  input().ButtonUp(VK_LBUTTON);
  dialogtest::Pump(parent);
  EXPECT_TRUE(asks.commands.empty());
  // The check state shows in BM_GETSTATE too.
  SendMessageW(check, BM_SETCHECK, BST_INDETERMINATE, 0);
  // Both bits are in the mask, so this also proves that BST_CHECKED is not set beside
  // BST_INDETERMINATE.
  EXPECT_EQ(SendMessageW(check, BM_GETSTATE, 0, 0) & (BST_CHECKED | BST_INDETERMINATE), BST_INDETERMINATE);
  // Destroyed while g_asks still points at the local record, since the parent can get messages
  // until it is gone.
  DestroyWindow(parent);
  g_asks = nullptr;
}

// 96 is the unscaled DPI and 120 is 125 percent, where rounding in scaled sizes shows up.
INSTANTIATE_TEST_SUITE_P(Dpi, ButtonsAndStatics, ::testing::Values(96, 120));

}  // namespace
