#include <gtest/gtest.h>

#include <string>

#include "platform/machine/TestMachine.h"
#include "platform/user/Screen.h"
#include "speaker/panel/CreateSkinFont.h"
#include "win/user.h"

namespace {

// Points at a fixed 96 pixels per inch whatever the screen; the rest from the system's caption
// font, which only Vista reports in the 504-byte form asked for (before it: no source font).
TEST(CreateSkinFont, PointsAt96PixelsPerInchAndTheSystemFontsCharacterSet) {
  for (const platform::WindowsVersion version : {platform::WindowsVersion::XP, platform::WindowsVersion::Vista}) {
    platform::TestMachine machine;
    machine->SetVersion(version);
    machine->Get<platform::Screen>().SetDpi(120);
    LOGFONTW system{};
    system.lfHeight = 8;
    system.lfCharSet = DEFAULT_CHARSET;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    const bool vista = version == platform::WindowsVersion::Vista;
    ASSERT_EQ(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0) != FALSE, vista);
    if (vista) system = metrics.lfCaptionFont;
    struct Case {
      int points;
      LONG height;
    };
    for (const Case c : {Case{9, -12}, Case{10, -13}, Case{0, system.lfHeight}}) {
      HFONT font = CreateSkinFont(u"Arial", c.points, 700, 1, 1);
      LOGFONTW made{};
      ASSERT_NE(GetObjectW(font, sizeof(made), &made), 0);
      EXPECT_EQ(made.lfHeight, c.height) << c.points << " " << vista;
      EXPECT_EQ(made.lfWeight, 700);
      EXPECT_EQ(made.lfItalic, 1);
      EXPECT_EQ(made.lfUnderline, 1);
      EXPECT_EQ(made.lfOutPrecision, OUT_TT_PRECIS);
      EXPECT_EQ(made.lfQuality, PROOF_QUALITY);
      EXPECT_EQ(made.lfCharSet, system.lfCharSet);
      EXPECT_EQ(made.lfPitchAndFamily, system.lfPitchAndFamily);
      EXPECT_EQ(std::u16string(made.lfFaceName), u"Arial");
      DeleteObject(font);
    }
  }
  platform::TestMachine machine;
  // A face longer than the field keeps its first 31 characters.
  HFONT font = CreateSkinFont(u"A face name far longer than thirty-two characters", 9, 400, 0, 0);
  LOGFONTW made{};
  ASSERT_NE(GetObjectW(font, sizeof(made), &made), 0);
  EXPECT_EQ(std::u16string(made.lfFaceName), u"A face name far longer than thi");
  DeleteObject(font);
}

}  // namespace
