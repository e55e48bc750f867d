/*
 * Checks what happens from start-up on: which page Start opens, what OnCommand answers, when the
 * update question appears, what Escape and Enter do, which addresses are opened and how the
 * language changes. Most tests build a wizard from a script fragment through the fixture, act on
 * it and then read its page index, title, message boxes or program starts. The language tests set
 * up the reader themselves and call LoadPages instead, because a language switch reads the pages
 * again through that reader.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/process/ProcessLauncher.h"
#include "platform/registry/Registry.h"
#include "platform/resources/ResourceLanguages.h"
#include "registration/kit/HgPopup.h"
#include "registration/kit/LangCode.h"
#include "registration/wizard/OpenScriptTarget.h"
#include "registration/wizard/tests/WizardFixture.h"
#include "win/nls.h"

namespace {

using wizardtest::kFivePages;
using Start = wizardtest::WizardFixture;

// SETSTARTPAGES gives the page for a plain, a reminder and an external-fields start, in this
// order. A positive argument beats all three; 0 and -1 both leave the choice to the settings,
// where external fields win over a reminder.
TEST_F(Start, TheStartPageComesFromTheSettingsTheModeAndTheArgument) {
  struct Case {
    bool reminder;
    bool external;
    int argument;
    int expected;
  };
  const Case cases[] = {
      {false, false, -1, 1}, {true, false, -1, 3}, {false, true, -1, 4}, {true, true, -1, 4},
      {false, false, 2, 2},  {true, true, 2, 2},   {false, false, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.reminder) + std::to_string(c.external) + " " + std::to_string(c.argument));
    RegWind& wizard = Build(u">SETSTARTPAGES 1 3 5\r\n" + std::u16string(kFivePages));
    // Called only for its effect of turning the reminder mode on; the answer is not needed here.
    if (c.reminder) wizard.OnCommand(0);
    wizard.SetExternalFieldsFlag(c.external);
    // Start returns the number it chose, before clamping: 5 for an external start, while the five
    // pages end at index 4, which is where the wizard stands.
    EXPECT_EQ(wizard.Start(c.argument), c.external && c.argument <= 0 ? 5 : c.expected);
    EXPECT_EQ(wizard.GetCurrentIndex(), c.expected);
    EXPECT_TRUE(wizard.IsWindowVisible());
  }
}

TEST_F(Start, CommandsTellWhetherTheProgramGoesOn) {
  RegWind& wizard = Build(kFivePages);
  EXPECT_FALSE(wizard.OnCommand(0));  // a reminder start is never due without a status
  // The mode is set even though the command answered false.
  EXPECT_EQ(wizard.GetReminderMode(), 1);
  EXPECT_FALSE(wizard.OnCommand(1));
  EXPECT_FALSE(wizard.OnCommand(CorvanaRegWind::kInstallCommand));
  EXPECT_TRUE(wizard.OnCommand(2));
  EXPECT_TRUE(wizard.OnCommand(-1));
}

// The WIND line differs from the fixture's in its flags, 420000 instead of 400000, and with them
// Start moves to its page without showing the window.
TEST_F(Start, AHiddenWizardStaysHiddenAndTheValidateFlagIsOffForTheJump) {
  RegWind& wizard = Build(u">SETSTARTPAGES 2 0 0\r\n" + std::u16string(kFivePages),
                          u">WIND CRV2 0 0 616 480 420000 Registration\r\n");
  Constraint required(u"required", Constraint::kRequired);
  wizard.FindByCode(FourCharCode("-AGR"))->SetConstraint(&required);
  EXPECT_EQ(wizard.Start(-1), 2);
  Pump();
  EXPECT_EQ(Current(), "-DEM");
  EXPECT_FALSE(wizard.IsWindowVisible());
  EXPECT_FALSE(LastBox().has_value());
  // The constraint lives on this function's stack, while the wizard lasts until the fixture is
  // torn down, so the control must let go of it first.
  wizard.FindByCode(FourCharCode("-AGR"))->SetConstraint(nullptr);
}

TEST_F(Start, AskingForAnUpdateCheck) {
  RegWind& wizard = Build(u">RESUPDATE A\r\n" + std::u16string(kFivePages));
  EXPECT_EQ(wizard.GetUpdateMode(), 1);
  auto& boxes = machine_->Get<platform::MessageBoxes>();
  // The answer has to be queued before Start, which brings up the box.
  boxes.QueueAnswer(IDNO);
  wizard.Start(-1);
  ASSERT_EQ(BoxCount(), 1u);
  EXPECT_EQ(LastBox()->text, u"Enrolla would like to check online for possible updates.  Is this OK?");
  EXPECT_EQ(LastBox()->caption, u"Question");
  EXPECT_EQ(LastBox()->type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  // No leaves the check to a later start; Yes runs it, and it runs once in the process.
  boxes.QueueAnswer(IDYES);
  wizard.CheckForUpdates();
  // The count goes from 1 to 2 because No did not use up the check; after Yes the next call leaves
  // it at 2.
  EXPECT_EQ(BoxCount(), 2u);
  wizard.CheckForUpdates();
  EXPECT_EQ(BoxCount(), 2u);
}

TEST_F(Start, NeverAndWithoutAskingShowNoBox) {
  for (const char16_t* mode : {u"N", u"F"}) {
    // Allows the once-per-process check again for each mode, so the empty box count comes from the
    // mode and not from a check already spent.
    RegWind::AllowUpdateCheck(true);
    Build(u">RESUPDATE " + std::u16string(mode) + u"\r\n" + kFivePages).Start(-1);
    EXPECT_EQ(BoxCount(), 0u);
  }
}

TEST_F(Start, EscapeRunsTheDefaultCancelCommandAndEnterIsSwallowed) {
  RegWind& plain = Build(kFivePages);
  plain.Start(1);
  Pump();
  Press(VK_ESCAPE);
  Press(VK_RETURN);
  // Without a default cancel command neither key quits or leaves the page.
  EXPECT_EQ(quits_, 0);
  EXPECT_EQ(Current(), "-PG1");

  RegWind& wizard = Build(u">DEFAULTCANCELCMD 811\r\n" + std::u16string(kFivePages));
  EXPECT_EQ(wizard.GetDefaultCancelCommand(), 811);
  wizard.Start(1);
  Pump();
  // Enter comes first, while the count must still be 0, so the single quit counted afterwards can
  // only come from Escape.
  Press(VK_RETURN);
  EXPECT_EQ(quits_, 0);
  Press(VK_ESCAPE);
  EXPECT_EQ(quits_, 1);
}

TEST_F(Start, TheProductsWizardHasItsIconNameAndSettings) {
  // The value is in place before the wizard is built, so it is there whenever the wizard reads its
  // settings.
  machine_->Get<platform::Registry>().SetValueAt(u"HKLM\\" + std::u16string(RegWind::kSettingsKey), u"TokenKey", REG_SZ,
                                                 platform::StringValueBytes(u"ABCDEFGHIJKLMNOPQR"));
  RegWind& wizard = Build(kFivePages);
  EXPECT_EQ(wizard.GetTokenKey(), u"ABCDEFGHIJKLMNOPQR");
  EXPECT_EQ(wizard.GetEmailRecipient(), u"registration@enrolla.example");
  EXPECT_EQ(wizard.Fields(u'H').GetValue(FourCharCode("PRNM")), u"Tellvarn");
  EXPECT_NE(wizard.SendMessage(WM_GETICON, ICON_BIG), 0);
  EXPECT_NE(wizard.SendMessage(WM_GETICON, ICON_SMALL), 0);
  // WS_EX_APPWINDOW gives the window a taskbar button of its own.
  EXPECT_NE(GetWindowLongW(wizard.m_hWnd, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
}

TEST_F(Start, OnlyWebAndMailAddressesAreOpened) {
  // The handler program has to exist on the test machine before the commands below can start it.
  ASSERT_EQ(platform::ProcessLauncher::Current().PlantProgram(u"C:\\Browser\\browse.exe"), ERROR_SUCCESS);
  auto& registry = machine_->Get<platform::Registry>();
  // file and javascript get a working handler too, so their refusal further down comes from the
  // check of the target and not from a missing command.
  for (const char16_t* scheme : {u"https", u"http", u"mailto", u"file", u"javascript"})
    registry.SetValueAt(u"HKLM\\SOFTWARE\\Classes\\" + std::u16string(scheme) + u"\\shell\\open\\command", u"", REG_SZ,
                        platform::StringValueBytes(u"C:\\Browser\\browse.exe \"%1\""));
  RegWind& wizard = Build(kFivePages + std::u16string(u">PAGE -LNK 0 0 616 480 0 Links\r\n"
                                                     u">DATAHOLDER -WEB https://help.example/faq\r\n"
                                                     u">DATAHOLDER -JSC javascript:alert(1)\r\n"));
  // Asks the launcher anew on each call, so every count below is the current one.
  auto starts = [] { return platform::ProcessLauncher::Current().Starts(); };

  wizard.SetWebRegSite(u"HTTPS://register.example/form");
  // Event 823 opens the address set above and also moves on, from page 0 to page 1. The upper-case
  // scheme is accepted, and the command line keeps the address as written.
  wizard.OnEvent(nullptr, 823, 0);
  EXPECT_EQ(Current(), "-PG1");
  ASSERT_EQ(starts().size(), 1u);
  EXPECT_NE(starts().back().commandLine.find(u"HTTPS://register.example/form"), std::u16string::npos);
  EXPECT_EQ(starts().back().showCommand, SW_SHOWNA);

  // A link control's target: the script's javascript is refused, the web address opens.
  wizard.OnEvent(wizard.FindByCode(FourCharCode("-JSC")), 826, 0);
  // Still the one start from before: the refused target launched nothing.
  EXPECT_EQ(starts().size(), 1u);
  wizard.OnEvent(wizard.FindByCode(FourCharCode("-WEB")), 826, 0);
  ASSERT_EQ(starts().size(), 2u);
  EXPECT_NE(starts().back().commandLine.find(u"https://help.example/faq"), std::u16string::npos);

  // A bare program path and a scheme with nothing after it are turned down as well as the two
  // foreign schemes.
  for (const char16_t* refused :
       {u"file:///C:/Windows/system32/calc.exe", u"javascript:alert(1)", u"C:\\Browser\\browse.exe", u"https:"})
    EXPECT_FALSE(OpenScriptTarget(wizard.m_hWnd, refused));
  EXPECT_TRUE(OpenScriptTarget(wizard.m_hWnd, u"mailto:help@enrolla.example"));
  // Only the mail address added a start; the four refused targets left the count alone.
  EXPECT_EQ(starts().size(), 3u);
}

TEST_F(Start, ALanguageChosenInAComboOrAPopupReadsTheNewScriptKeepsThePageAndShowsTheChoice) {
  reader_ = std::make_unique<PageScriptReader>(builder_, nullptr, u"", LangCode("EN"));
  reader_->SetWindFactory(MakeWizardFactory(wizard_));
  // Keeps the automatic language choice from changing the language, so the switches seen below
  // come from the control.
  RegWind::AllowAutoLanguage(false);
  reader_->LoadPages(LangCode("EN"));
  ASSERT_NE(wizard_, nullptr);
  Pump();
  wizard_->SetPage(1);
  Pump();
  // Both helpers go through wizard_ and look things up on each call. A switch deletes the pages
  // and builds new ones, so a control pointer kept from before would dangle.
  auto title = [this] {
    WCHAR text[64] = {};
    wizard_->GetWindowText(text, 64);
    return std::u16string(text);
  };
  auto chosen = [this] {
    WCHAR text[32] = {};
    wizard_->FindByCode(FourCharCode("-Lng"))->GetWindow()->GetWindowText(text, 32);
    return std::u16string(text);
  };
  EXPECT_EQ(title(), u"About you");

  // The English page's combo: Down moves its choice to "Deutsch".
  ::SetFocus(wizard_->FindByCode(FourCharCode("-Lng"))->GetWindow()->m_hWnd);
  Press(VK_DOWN);
  Pump();
  EXPECT_EQ(GetCurrentLanguage(), LangCode("DE"));
  // The page number survives the switch although all pages were rebuilt, because SwitchLanguage
  // returns to the index it noted.
  EXPECT_EQ(wizard_->GetCurrentIndex(), 1);
  EXPECT_EQ(title(), u"Ihre Angaben");
  // The same code now belongs to another kind of control: a popup in the German script, where the
  // English one has a combo.
  ASSERT_NE(dynamic_cast<HgPopup*>(wizard_->FindByCode(FourCharCode("-Lng"))), nullptr);
  EXPECT_EQ(chosen(), u"Deutsch");

  // The German page's popup: its menu's first command is "English".
  wizard_->FindByCode(FourCharCode("-Lng"))->GetWindow()->SendMessage(WM_COMMAND, 1, 0);
  Pump();
  EXPECT_EQ(GetCurrentLanguage(), LangCode("EN"));
  EXPECT_EQ(wizard_->GetCurrentIndex(), 1);
  EXPECT_EQ(title(), u"About you");
  EXPECT_EQ(chosen(), u"English");
}

TEST_F(Start, AutomaticLanguageFollowsAGermanUserOnce) {
  // 0x0407 is the Windows language identifier for German as used in Germany.
  machine_->Get<platform::ResourceLanguages>().SetUserLanguage(0x0407);
  reader_ = std::make_unique<PageScriptReader>(builder_, nullptr, u"", LangCode("EN"));
  reader_->SetWindFactory(MakeWizardFactory(wizard_));
  SetCurrentLanguage(LangCode("EN"));
  reader_->LoadPages(LangCode("EN"));
  // The automatic choice arrives as a posted message, so it takes effect only once the queue is
  // pumped.
  Pump();
  WCHAR title[64] = {};
  wizard_->GetWindowText(title, 64);
  EXPECT_EQ(std::u16string(title), u"Willkommen");
  EXPECT_EQ(GetCurrentLanguage(), LangCode("DEU"));
  // The German script posts the message again: it changes nothing now.
  SetCurrentLanguage(LangCode("EN"));
  // The user's language is still German, so only the once-only rule keeps English in place.
  wizard_->PostMessage(RegWind::kAutoLanguageMessage);
  Pump();
  EXPECT_EQ(GetCurrentLanguage(), LangCode("EN"));
}

}  // namespace
