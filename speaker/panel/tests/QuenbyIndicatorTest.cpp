// The level indicators on the skinned test dialog: their looks read back from the screen against
// the art, the row's segments where the row formula puts them, and the scroll form's mouse input.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files/FileSystem.h"
#include "platform/machine/Machine.h"
#include "speaker/panel/PanelGlobals.h"
#include "speaker/panel/QuenbyScrollIndicator.h"
#include "speaker/panel/tests/TransparentButtonDialog.h"

namespace {

using panel_test::ArtFile;
using panel_test::ButtonDialog;

constexpr int kReportId = 0x41E;
constexpr RECT kPlace{10, 110, 60, 130};

platform::Bgra Opaque(const ArtFile& art, int x, int y) {
  const unsigned char* p = art.Rgba(x, y);
  return platform::Bgra{p[2], p[1], p[0], 255};
}

// One indicator on the test dialog, set up for `range` and reporting to the dialog.
struct IndicatorBench {
  explicit IndicatorBench(std::int16_t range, int dpi = 96) : bench(dpi) {
    g_blendFunction = BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_TRUE(indicator.Create(u"BUTTON", u"VolumeControl", WS_CHILD | WS_VISIBLE, kPlace, &bench.dialog, 175));
    bench.dialog.indicators.push_back(&indicator);
    indicator.Setup(range, bench.hwnd, kReportId);
    bench.Pump();
  }
  // The row's segment i on the screen, from the row formula.
  RECT Segment(int i, const ArtFile& on) const {
    POINT origin{0, 0};
    ClientToScreen(indicator.m_hWnd, &origin);
    const LONG left = origin.x + (on.Width() + 5) * i;
    return RECT{left, origin.y, left + on.Width(), origin.y + on.Height()};
  }
  POINT RowPoint(int x) const {
    POINT point{x, 10};
    ClientToScreen(indicator.m_hWnd, &point);
    return point;
  }

  ButtonDialog bench;
  QuenbyScrollIndicator indicator;
};

// What each segment shows, left to right: O lit, - dark, L a little lit, M half lit, D disabled.
std::string Looks(const platform::Surface& shot, const IndicatorBench& bench, const ArtFile& on) {
  const ArtFile off("indicatorOff.png"), low("indicatorLow.png"), med("indicatorMed.png"),
      disabled("indicatorDisabled.png");
  const RECT dialog = [&] {
    RECT r{};
    GetWindowRect(bench.bench.hwnd, &r);
    return r;
  }();
  std::string looks;
  for (int i = 0; i < QuenbyLevelIndicator::kSegments; ++i) {
    const RECT s = bench.Segment(i, on);
    const auto at = [&](int x, int y) { return shot.At(s.left - dialog.left + x, s.top - dialog.top + y); };
    char look = '?';
    for (const auto& [art, letter] : {std::pair{&on, 'O'}, {&off, '-'}, {&low, 'L'}, {&med, 'M'}, {&disabled, 'D'}}) {
      // The art's own colour over the whole segment, its corners included.
      if (at(0, 0) == Opaque(*art, 0, 0) && at(on.Width() - 1, on.Height() - 1) == Opaque(*art, on.Width() - 1, on.Height() - 1) &&
          at(on.Width() / 2, on.Height() / 2) == Opaque(*art, on.Width() / 2, on.Height() / 2))
        look = letter;
    }
    looks += look;
    // The gap after it is the dialog's skin: the segments lie exactly where the formula says.
    if (i + 1 < QuenbyLevelIndicator::kSegments) {
      EXPECT_EQ(at(on.Width() + 2, on.Height() / 2), panel_test::kSkinPixel) << i;
    }
  }
  return looks;
}

TEST(LevelIndicator, BarAndMarkerLooksAtTheirLevels) {
  const ArtFile on("indicatorOn.png");
  const struct {
    std::int16_t range;
    bool marker;
    int level;
    const char* looks;
  } cases[] = {
      {55, false, 55, "OOOOOOO"},  {55, false, 20, "OOM----"}, {55, false, 17, "OOL----"}, {55, false, 15, "OO-----"},
      {55, false, 0, "-------"},   {100, true, 50, "---O---"}, {100, true, 0, "O------"},  {100, true, 100, "------O"},
      {55, true, 52, "------O"},   {55, true, 55, "------O"},  {55, true, 10, "O------"},
      // Fewer units than segments: one unit each.
      {3, false, 3, "OOO----"},
  };
  for (int dpi : {96, 120}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << dpi << " dpi, range " << c.range << (c.marker ? " marker " : " bar ") << c.level);
      IndicatorBench bench(c.range, dpi);
      RECT window{};
      GetWindowRect(bench.indicator.m_hWnd, &window);
      EXPECT_EQ(window.right - window.left, 7 * on.Width() + 30);
      bench.indicator.markerMode = c.marker;
      bench.indicator.SetPos(c.level);
      EXPECT_EQ(bench.indicator.pos, c.level);
      const std::string name = "indicator-" + std::string(c.marker ? "marker-" : "bar-") + std::to_string(c.range) +
                               "-" + std::to_string(c.level) + "-" + std::to_string(dpi);
      EXPECT_EQ(Looks(bench.bench.Shot(name), bench, on), c.looks);
    }
  }
}

TEST(LevelIndicator, SetPosLimitsTheLevelToItsRange) {
  IndicatorBench bench(55);
  for (const auto& [asked, stored] : {std::pair{-5, 0}, {56, 55}, {30000, 55}, {27, 27}}) {
    bench.indicator.SetPos(asked);
    EXPECT_EQ(bench.indicator.pos, stored) << asked;
  }
}

TEST(LevelIndicator, AnIndicatorPaintedBeforeItsSetUpShowsItsFirstLevel) {
  ButtonDialog bench;
  g_blendFunction = BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  QuenbyLevelIndicator indicator;
  ASSERT_TRUE(indicator.Create(u"STATIC", u"", WS_CHILD | WS_VISIBLE, kPlace, &bench.dialog, 150));
  EXPECT_EQ(indicator.maxPos, 100);
  EXPECT_EQ(indicator.unitsPerSegment, 14);
  bench.Shot("indicator-before-setup");  // range 100 at level 1: no division by zero
  EXPECT_EQ(indicator.pos, 1);
}

TEST(ScrollIndicator, AClickOrADragSetsTheLevelUnderTheMouseAndReportsIt) {
  IndicatorBench bench(55);
  auto& input = bench.bench.Input();
  auto& reports = bench.bench.dialog.levelReports;
  // The row is 149 pixels wide: x 2 is level 0 (0.7 truncated), x 100 level 36.
  input.MoveTo(bench.RowPoint(2));
  input.ButtonDown(VK_LBUTTON);
  bench.bench.Pump();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].wParam, static_cast<WPARAM>(kReportId));
  EXPECT_EQ(reports[0].lParam, kReportId);
  EXPECT_EQ(reports[0].level, 0);  // set before the report is sent
  EXPECT_EQ(GetCapture(), bench.indicator.m_hWnd);

  const struct {
    int x;
    int level;
  } drags[] = {{100, 36}, {149 + 40, 55}, {5000, 55}, {-40, 0}, {-5000, 0}, {74, 27}};
  for (const auto& drag : drags) {
    input.MoveTo(bench.RowPoint(drag.x));
    bench.bench.Pump();
    EXPECT_EQ(bench.indicator.pos, drag.level) << drag.x;
    EXPECT_EQ(reports.back().level, drag.level) << drag.x;
  }
  input.MoveTo(bench.RowPoint(200));
  input.ButtonUp(VK_LBUTTON);
  bench.bench.Pump();
  EXPECT_EQ(bench.indicator.pos, 55);
  EXPECT_FALSE(bench.indicator.dragging);
  EXPECT_NE(GetCapture(), bench.indicator.m_hWnd);
  // Once released, moving over it changes nothing.
  const std::size_t sent = reports.size();
  input.MoveTo(bench.RowPoint(30));
  bench.bench.Pump();
  EXPECT_EQ(reports.size(), sent);
  EXPECT_EQ(bench.indicator.pos, 55);
}

TEST(ScrollIndicator, AZeroWidthTrackGivesLevelZero) {
  IndicatorBench bench(55);
  bench.indicator.trackRect = CRect(0, 0, 0, 20);
  bench.indicator.SetPos(40);
  SendMessageW(bench.indicator.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(70, 5));
  EXPECT_EQ(bench.indicator.pos, 0);
}

TEST(ScrollIndicator, DisabledItShowsTheDisabledArtAndIgnoresTheMouse) {
  const ArtFile on("indicatorOn.png");
  IndicatorBench bench(55);
  bench.indicator.SetPos(30);
  bench.indicator.DisableIndicator();
  EXPECT_EQ(Looks(bench.bench.Shot("indicator-disabled"), bench, on), "DDDDDDD");

  auto& input = bench.bench.Input();
  input.MoveTo(bench.RowPoint(140));
  input.ButtonDown(VK_LBUTTON);
  input.ButtonUp(VK_LBUTTON);
  bench.bench.Pump();
  EXPECT_TRUE(bench.bench.dialog.levelReports.empty());
  EXPECT_EQ(bench.indicator.pos, 30);

  // A second disable loads nothing: other art put in the disabled art's place is not seen.
  auto& files = platform::Machine::Current().Get<platform::FileSystem>();
  const ArtFile disabled("indicatorDisabled.png");
  std::filesystem::copy_file(files.HostPath(on.MachinePath()), files.HostPath(disabled.MachinePath()),
                             std::filesystem::copy_options::overwrite_existing);
  bench.indicator.DisableIndicator();
  EXPECT_EQ(Looks(bench.bench.Shot("indicator-disabled-twice"), bench, on), "DDDDDDD");

  bench.indicator.EnableIndicator();
  EXPECT_EQ(Looks(bench.bench.Shot("indicator-enabled"), bench, on), "OOOOL--");
  input.ButtonDown(VK_LBUTTON);
  input.ButtonUp(VK_LBUTTON);
  bench.bench.Pump();
  EXPECT_FALSE(bench.bench.dialog.levelReports.empty());
  EXPECT_EQ(bench.indicator.pos, 51);
}

}  // namespace
