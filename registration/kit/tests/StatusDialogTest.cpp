#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/tests/FontFile.h"
#include "platform/kernel/MachineClock.h"
#include "registration/kit/HgEdit.h"
#include "registration/kit/StatusDialog.h"
#include "registration/kit/TextDisplayer.h"
#include "registration/kit/tests/KitFixture.h"
#include "registration/kit/tests/KitPictures.h"
#include "win/gdi.h"
#include "win/time.h"
#include "win/user.h"

namespace {

using namespace std::chrono_literals;
using platform::MachineClock;

constexpr WORD kStatusTemplate = 2011;
constexpr int kStatusLine = 2012;
constexpr int kStateIcon = 2013;

// The tile colours of tools/status-icons, by icon id.
const std::map<WORD, COLORREF> kTileColours = {
    {2014, RGB(52, 101, 164)}, {2016, RGB(78, 154, 6)},   {2017, RGB(196, 160, 0)},
    {2018, RGB(206, 92, 0)},   {2019, RGB(117, 80, 123)}, {2020, RGB(92, 53, 102)},
    {2021, RGB(46, 139, 87)},  {2035, RGB(164, 0, 0)},    {2042, RGB(32, 74, 135)},
};

// The STAT table of a translated script (tagged ENGL, as every language's tables are), and a
// page with a multi-line edit for a log.
const std::u16string kGermanStatus =
    u">ACCESSIBILITY -all, +scaling\r\n"
    u">STRINGTABLE STAT ENGL\r\n"
    u"1 Abgebrochen.\r\n"
    u"2 Abbrechen\r\n"
    u"3 Zustand\r\n"
    u">FONT Log MS_Shell_Dlg 10 L\r\n"
    u">PAGE -PG1 0 0 616 480 1 Page\r\n"
    u">EDIT LOG_ 10 10 400 100 _\r\n";

std::u16string TextOf(HWND window) {
  WCHAR text[128] = {};
  GetWindowTextW(window, text, 128);
  return text;
}

// Every text the status line is given, with the tick count at that moment.
struct StatusLineLog {
  static inline std::vector<std::pair<std::u16string, DWORD>> texts;
  static inline WNDPROC previous = nullptr;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT) texts.emplace_back(reinterpret_cast<LPCWSTR>(lParam), GetTickCount());
    return CallWindowProcW(previous, hwnd, message, wParam, lParam);
  }
  static void Attach(HWND line) {
    texts.clear();
    previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(line, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&StatusLineLog::Proc)));
  }
};

// The flow's use of the dialog: opened on the wizard's window, which is then disabled, with the
// status line paced and cleared before each write, on a clock that each read of the process
// clock moves on by a millisecond.
class StatusDialogs : public kittest::KitFixture {
 protected:
  void SetUp() override {
    Show(kGermanStatus);
    clock_.SetMode(MachineClock::Mode::Stepping);
    clock_.SetStep(1ms);
  }

  void Open(StatusDialog& dialog) {
    dialog.SetCancelFlag(&cancelFlag_);
    ASSERT_TRUE(dialog.Open());
    controller_->Dialog().EnableWindow(FALSE);
    status_ = dialog.AttachDisplayer(kStatusLine);
    ASSERT_NE(status_, nullptr);
    status_->SetClearBeforeWrite(true);
    status_->SetPace(5);
    Pump();
  }

  MachineClock& clock_ = machine_->Get<MachineClock>();
  LONG cancelFlag_ = 0;
  DialogStaticDisplayer* status_ = nullptr;
};

TEST_F(StatusDialogs, OpensWithTheScriptTextsAndCancelSetsTheFlagAndClosesIt) {
  StatusDialog dialog(kStatusTemplate, &controller_->Dialog());
  Open(dialog);
  const HWND window = dialog.m_hWnd;
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(TextOf(window), u"Zustand");
  EXPECT_EQ(TextOf(GetDlgItem(window, IDCANCEL)), u"Abbrechen");
  EXPECT_EQ(TextOf(GetDlgItem(window, kStatusLine)), u"Status");
  EXPECT_EQ(dialog.AttachDisplayer(0), nullptr);
  EXPECT_FALSE(controller_->Dialog().IsWindowEnabled());

  status_->Print(u"Dialling", true);
  EXPECT_EQ(TextOf(GetDlgItem(window, kStatusLine)), u"Dialling");

  StatusLineLog::Attach(GetDlgItem(window, kStatusLine));
  machine_->Get<platform::Input>().Click(GetDlgItem(window, IDCANCEL));
  Pump();
  EXPECT_EQ(cancelFlag_, 1);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  EXPECT_TRUE(controller_->Dialog().IsWindowEnabled());
  // The cancel text, cleared half a second later (the pace) by an empty line.
  const auto& texts = StatusLineLog::texts;
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[1].first, u"Abgebrochen.");
  EXPECT_EQ(texts[2].first, u"");
  EXPECT_EQ(texts[3].first, u"");
  EXPECT_GE(texts[2].second - texts[1].second, 500u);

  // What comes late goes nowhere, and a second destroy is harmless.
  status_->Print(u"late", true);
  dialog.StepAnimation();
  dialog.SetDlgItemIcon(kStateIcon, 2014);
  EXPECT_FALSE(dialog.DestroyWindow());
  EXPECT_EQ(GetDlgItem(window, kStatusLine), nullptr);
}

TEST_F(StatusDialogs, EnterClosesWithoutTouchingTheFlagAndEscapeCancels) {
  {
    StatusDialog dialog(kStatusTemplate, &controller_->Dialog());
    Open(dialog);
    // Enter while no push button has the focus is IDOK.
    dialog.GotoDlgCtrl(dialog.GetDlgItem(kStatusLine));
    Press(VK_RETURN);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(cancelFlag_, 0);
    EXPECT_TRUE(controller_->Dialog().IsWindowEnabled());
  }
  {
    StatusDialog dialog(kStatusTemplate, &controller_->Dialog());
    Open(dialog);
    Press(VK_ESCAPE);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(cancelFlag_, 1);
  }
  {
    // Deleted without its window destroyed first: the parent is enabled again all the same.
    auto dialog = std::make_unique<StatusDialog>(kStatusTemplate, &controller_->Dialog());
    Open(*dialog);
    const HWND window = dialog->m_hWnd;
    dialog.reset();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(controller_->Dialog().IsWindowEnabled());
  }
}

TEST_F(StatusDialogs, ATextDisplayerAppendsToTheScriptsEditAndKeepsItsEndInView) {
  auto* log = Find<HgEdit>("LOG_");
  ASSERT_NE(log, nullptr);
  ASSERT_NE(log->GetStyle() & ES_MULTILINE, 0u);
  TextDisplayer displayer;
  displayer.SetWindow(log);
  std::u16string expected;
  for (int i = 1; i <= 12; ++i) {
    const std::u16string line = u"Line " + std::u16string(1, static_cast<char16_t>(u'A' + i));
    displayer.Print(line.c_str(), true);
    expected += line + u"\r\n";
  }
  EXPECT_EQ(TextOf(log->m_hWnd), expected);
  // Twelve lines and the empty one after the last break; the last lines show.
  ASSERT_EQ(log->SendMessage(EM_GETLINECOUNT), 13);
  RECT client{};
  log->GetClientRect(&client);
  const int lineHeight = gditest::FontFile(gditest::kSans, MulDiv(10, 96, 72)).Height();
  const int shown = (client.bottom - 1) / lineHeight;
  EXPECT_EQ(log->SendMessage(EM_GETFIRSTVISIBLELINE), 13 - shown);
}

// The dialog's pictures at the test's DPI.
class StatusDialogPictures : public StatusDialogs, public ::testing::WithParamInterface<int> {
 protected:
  StatusDialogPictures() { SetScreen(GetParam(), false); }

  platform::Surface Shot(const StatusDialog& dialog, const std::string& name) {
    Pump();
    ::UpdateWindow(dialog.m_hWnd);
    const platform::Surface picture = platform::Screenshot::Window(dialog.m_hWnd);
    const std::string file = name + "-" + std::to_string(GetParam()) + ".png";
    EXPECT_TRUE(platform::Screenshot::WritePng(picture, machine_.Folder() / file));
    if (const char* keep = std::getenv("SONAVEL_KEEP_SCREENSHOTS"))
      platform::Screenshot::WritePng(picture, std::filesystem::path(keep) / file);
    return picture;
  }

  // A control's rectangle in the picture of its dialog (frame included).
  static RECT OnShot(const StatusDialog& dialog, int item) {
    RECT rect{};
    RECT window{};
    GetWindowRect(::GetDlgItem(dialog.m_hWnd, item), &rect);
    GetWindowRect(dialog.m_hWnd, &window);
    OffsetRect(&rect, -window.left, -window.top);
    return rect;
  }

  // The icon's tile colour fills the band of its top rows, inside the darker edge.
  void ExpectIcon(const StatusDialog& dialog, WORD icon, const std::string& name) {
    SCOPED_TRACE(icon);
    const platform::Surface shot = Shot(dialog, name);
    const RECT place = OnShot(dialog, kStateIcon);
    const COLORREF tile = kTileColours.at(icon);
    ExpectPixels(shot, RECT{place.left + 2, place.top + 2, place.left + 30, place.top + 6},
                 [&](int, int) { return tile; });
    ExpectPixels(shot, RECT{place.left, place.top, place.left + 32, place.top + 1}, [&](int, int) {
      return RGB(GetRValue(tile) / 2, GetGValue(tile) / 2, GetBValue(tile) / 2);
    });
  }
};

TEST_P(StatusDialogPictures, TheDialogIsLaidOutInItsFontAndShowsTheStatusAndTheStateIcon) {
  StatusDialog dialog(kStatusTemplate, &controller_->Dialog());
  Open(dialog);

  // 186 x 55 dialog units of MS Shell Dlg 10 point.
  const SIZE base = gditest::FontFile(gditest::kSans, MulDiv(10, GetParam(), 72)).BaseUnits();
  RECT client{};
  GetClientRect(dialog.m_hWnd, &client);
  EXPECT_EQ(client.right, MulDiv(186, base.cx, 4));
  EXPECT_EQ(client.bottom, MulDiv(55, base.cy, 8));
  RECT line = OnShot(dialog, kStatusLine);
  EXPECT_EQ(line.right - line.left, MulDiv(140, base.cx, 4));

  // The template's icon first.
  ExpectIcon(dialog, 2021, "status-template");

  // The status text's ink stays inside its line; the line is the dialog's face around it.
  const std::u16string text = u"Sending product information.";
  status_->Print(text.c_str(), true);
  const platform::Surface shot = Shot(dialog, "status-text");
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  RECT ink{std::numeric_limits<LONG>::max(), std::numeric_limits<LONG>::max(), std::numeric_limits<LONG>::min(),
           std::numeric_limits<LONG>::min()};
  for (int y = line.top - 4; y < line.bottom + 4; ++y)
    for (int x = line.left - 4; x < line.right + 4; ++x) {
      const platform::Bgra p = shot.At(x, y);
      if (RGB(p.r, p.g, p.b) == face) continue;
      ink = RECT{std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y), std::max<LONG>(ink.right, x + 1),
                 std::max<LONG>(ink.bottom, y + 1)};
    }
  ASSERT_LT(ink.left, ink.right);
  EXPECT_GE(ink.left, line.left);
  EXPECT_GE(ink.top, line.top);
  EXPECT_LE(ink.right, line.right);
  EXPECT_LE(ink.bottom, line.bottom);
  const int advance = gditest::FontFile(gditest::kSans, MulDiv(10, GetParam(), 72)).Advances(text);
  EXPECT_LE(ink.right - ink.left, advance);
  EXPECT_GT(ink.right - ink.left, advance / 2);

  // Two icons taking turns, at most once every two seconds of time(), while the idle step runs.
  clock_.SetMode(MachineClock::Mode::Manual);
  dialog.StartAnimation(kStateIcon, 2017, 2018);
  ExpectIcon(dialog, 2017, "status-2017");
  const struct {
    std::chrono::seconds after;
    WORD shown;
  } steps[] = {{1s, 2017}, {1s, 2018}, {1s, 2018}, {2s, 2017}, {5s, 2018}};
  for (const auto& step : steps) {
    clock_.Advance(step.after);
    dialog.StepAnimation();
    ExpectIcon(dialog, step.shown, "status-step");
  }
  dialog.StopAnimation(2014);
  ExpectIcon(dialog, 2014, "status-stopped");
  clock_.Advance(10s);
  dialog.StepAnimation();
  ExpectIcon(dialog, 2014, "status-stopped");

  // A missing icon leaves the item as it is.
  dialog.SetDlgItemIcon(kStateIcon, 2015);
  ExpectIcon(dialog, 2014, "status-stopped");
  dialog.DestroyWindow();
}

TEST_P(StatusDialogPictures, TheLogsLinesStandOneLineHeightApart) {
  TextDisplayer displayer;
  displayer.SetWindow(Find<HgEdit>("LOG_"));
  displayer.Print(u"Dialling", true);
  displayer.Print(u"Dialling", false);
  const platform::Surface shot = KitFixture::Shot("log-" + std::to_string(GetParam()));
  RECT inside{};
  Find("LOG_")->GetRect(inside);
  InflateRect(&inside, -2, -2);
  const std::vector<int> tops = kittest::InkLineTops(shot, inside, GetSysColor(COLOR_WINDOW));
  ASSERT_EQ(tops.size(), 2u);
  EXPECT_EQ(tops[1] - tops[0], gditest::FontFile(gditest::kSans, MulDiv(10, GetParam(), 72)).Height());
}

INSTANTIATE_TEST_SUITE_P(Dpi, StatusDialogPictures, ::testing::Values(96, 120));

}  // namespace
