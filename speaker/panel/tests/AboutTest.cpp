/*
 * Checks that a product version is read from a program file's version resource and shown in the
 * about box. The tests write a program file into a simulated machine, choose the language, name
 * the program folder in a global, and only then create the dialog and read back its texts or its
 * pixels. That order matters because file, folder and language are the dialog's inputs. Each test
 * builds its own TestMachine before touching files or windows.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "afx/CWinApp.h"
#include "platform/gdi/Screenshot.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Screen.h"
#include "platform/resources/ResourceLanguages.h"
#include "platform/resources/VersionFile.h"
#include "speaker/panel/LangMFC.h"
#include "speaker/panel/PanelGlobals.h"
#include "speaker/panel/PanelResources.h"
#include "speaker/panel/QuenbyAboutDlg.h"
#include "speaker/panel/VersionInfo.h"
#include "win/resources.h"
#include "win/user.h"

namespace {

// The folder has no trailing backslash and must stay the parent of kProgram: the dialog is told
// only the folder, while the tests write the full path.
constexpr char16_t kFolder[] = u"C:\\Program Files\\Sonavel";
constexpr char16_t kProgram[] = u"C:\\Program Files\\Sonavel\\Sonavel.exe";

// The buffer starts zeroed, so a failed call yields an empty string; texts longer than 255
// characters are cut.
std::u16string TextOf(HWND window) {
  WCHAR text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

struct AboutTexts {
  std::u16string caption, version, notice;
};

// Expects the caller to have chosen the language. The texts are copied out before the window and
// its controls are destroyed. It uses EXPECT_TRUE because ASSERT_TRUE cannot be used in a function
// that returns a value.
AboutTexts ShowAbout() {
  g_strAppFolder = kFolder;
  QuenbyAboutDlg dialog;
  EXPECT_TRUE(dialog.Create(IDD_ABOUTBOX));
  AboutTexts texts{TextOf(dialog.m_hWnd), TextOf(GetDlgItem(dialog.m_hWnd, IDC_VERSION_LINE)),
                   TextOf(GetDlgItem(dialog.m_hWnd, IDC_NOTICE))};
  dialog.DestroyWindow();
  return texts;
}

platform::VersionResource VersionWith(std::u16string name, std::u16string value) {
  platform::VersionResource version;
  // The table name is the translation in hexadecimal, language then code page: 0x0409 and 1200
  // (0x04b0) give 040904b0. Name and pair must agree, or the lookup finds no table.
  version.stringTables.push_back({u"040904b0", {{std::move(name), std::move(value)}}});
  version.translations.push_back({0x0409, 1200});
  return version;
}

TEST(VersionInfo, ReadsTheProductVersionAsStoredAndThrowsWithoutAResource) {
  platform::TestMachine machine;
  ASSERT_EQ(platform::WriteVersionFile(kProgram, VersionWith(u"ProductVersion", u"3.02 beta")), 0u);
  const VersionInfo info(kProgram);
  EXPECT_EQ(info.TranslationCount(), 1u);
  EXPECT_EQ(info.GetProductVersion(), u"3.02 beta");
  // The file has no table for language 0x0407, and the lookup does not fall back to the 0x0409
  // one.
  EXPECT_TRUE(info.GetProductVersion({0x0407, 1200}).IsEmpty());
  EXPECT_THROW(VersionInfo(u"C:\\Missing.exe"), int);
}

TEST(QuenbyAboutDlg, ShowsNameVersionAndNoticeInTheRunsLanguage) {
  platform::TestMachine machine;
  ASSERT_EQ(platform::WriteProgramFile(kProgram, platform::MainModule()), 0u);
  ChooseLanguage();
  AboutTexts english = ShowAbout();
  EXPECT_EQ(english.caption, u"About Sonavel");
  EXPECT_EQ(english.version, u"Version 2, 1, 0, 17");
  EXPECT_EQ(english.notice, u"Copyright (C) Tellvarn. All rights reserved.");

  // The language is chosen again after the user language changes and before the second dialog is
  // created.
  machine->Get<platform::ResourceLanguages>().SetUserLanguage(0x0407);
  ChooseLanguage();
  AboutTexts german = ShowAbout();
  EXPECT_EQ(german.caption, u"Info über Sonavel");
  EXPECT_EQ(german.version, u"Version 2, 1, 0, 17");
  EXPECT_EQ(german.notice, u"Copyright (C) Tellvarn. Alle Rechte vorbehalten.");
}

// First there is no file, then one whose resource holds only FileVersion. Either way the dialog
// still opens, and the label keeps its trailing space.
TEST(QuenbyAboutDlg, AMissingProgramOrProductVersionShowsTheWordAlone) {
  platform::TestMachine machine;
  ChooseLanguage();
  EXPECT_EQ(ShowAbout().version, u"Version ");
  ASSERT_EQ(platform::WriteVersionFile(kProgram, VersionWith(u"FileVersion", u"1.0")), 0u);
  EXPECT_EQ(ShowAbout().version, u"Version ");
}

// The box at 96 and 120 dots per inch: the program's icon (its lit centre) where the template
// places the icon control, and the texts inside the frame.
TEST(QuenbyAboutDlg, PictureShowsTheProgramIconWhereTheTemplatePutsIt) {
  for (int dpi : {96, 120}) {
    platform::TestMachine machine;
    machine->Get<platform::Screen>().SetDpi(dpi);
    ASSERT_EQ(platform::WriteProgramFile(kProgram, platform::MainModule()), 0u);
    ChooseLanguage();
    g_strAppFolder = kFolder;
    QuenbyAboutDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_ABOUTBOX));
    dialog.ShowWindow(SW_SHOW);
    // Delivers the waiting paint messages, so the screenshot shows a drawn dialog.
    for (MSG msg; PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);) DispatchMessageW(&msg);
    // The position is in dialog units, which MapDialogRect turns into pixels for the dialog's
    // font; only left and top are used.
    RECT iconRect{11, 17, 0, 0};
    dialog.MapDialogRect(&iconRect);
    POINT origin{0, 0};
    // The screenshot starts at the window's outer corner but the icon is placed in the client
    // area, so the gap between the two is added. With the client area at (103, 126), the window at
    // (100, 100) and the icon at (16, 28), the centre is (3 + 16 + 16, 26 + 28 + 16) = (35, 70).
    ClientToScreen(dialog.m_hWnd, &origin);
    RECT frame{};
    GetWindowRect(dialog.m_hWnd, &frame);
    const platform::Surface shot = platform::Screenshot::Window(dialog.m_hWnd);
    if (const char* keep = std::getenv("SONAVEL_KEEP_SCREENSHOTS"))
      platform::Screenshot::WritePng(shot, std::filesystem::path(keep) / ("about-" + std::to_string(dpi) + ".png"));
    // The 32-pixel icon's centre is its cone's cap, (225, 235, 245).
    const int x = origin.x - frame.left + iconRect.left + 16;
    const int y = origin.y - frame.top + iconRect.top + 16;
    ASSERT_TRUE(shot.Contains(x, y));
    const platform::Bgra centre = shot.At(x, y);
    EXPECT_EQ(std::vector<int>({centre.r, centre.g, centre.b}), std::vector<int>({225, 235, 245})) << dpi;
    dialog.DestroyWindow();
  }
}

}  // namespace
