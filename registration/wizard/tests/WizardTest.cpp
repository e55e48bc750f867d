/*
 * Drives the page flow through buttons, numbered events and direct calls, and checks where the
 * wizard ends up and what it did on the way. Scripts give the pages; spy attachments record
 * validation and page events in a shared log, and stack constraints make a control fail. Many
 * tests switch the validate flag off to reach their starting page and on again for the step under
 * test. A stack constraint must be taken off its control before the test returns, since the
 * fixture destroys the wizard only later.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "registration/kit/Constraint.h"
#include "registration/kit/HgControl.h"
#include "registration/kit/KitEvents.h"
#include "registration/kit/tests/SpyAttachment.h"
#include "registration/wizard/tests/WizardFixture.h"

namespace {

using wizardtest::kFivePages;
using Navigation = wizardtest::WizardFixture;

// An attachment that says no to validation and notes that it was asked.
std::shared_ptr<kittest::SpyAttachment> Refusing(std::shared_ptr<std::vector<kittest::SpyEvent>> log) {
  // The last argument is the answer given to the validation event; the log grows by an entry when
  // the attachment is asked.
  return std::make_shared<kittest::SpyAttachment>(u"refuse", std::move(log), false);
}

TEST_F(Navigation, TheStartUpWizardMovesByItsButtons) {
  RegWind& wizard = Build(kFivePages);
  EXPECT_EQ(wizard.GetPageCount(), 5);
  EXPECT_EQ(Current(), "-PG0");
  // The script has no SETSTARTPAGES line, so the wizard starts on page 0.
  EXPECT_EQ(wizard.Start(-1), 0);
  Pump();
  EXPECT_TRUE(wizard.IsWindowVisible());
  WCHAR title[64] = {};
  wizard.GetWindowText(title, 64);
  EXPECT_EQ(std::u16string(title), u"Welcome");

  Click("-NX0");
  EXPECT_EQ(Current(), "-PG1");
  wizard.GetWindowText(title, 64);
  EXPECT_EQ(std::u16string(title), u"About you");
  EXPECT_TRUE(wizard.GetPage(1)->IsWindowVisible());
  // Only one page is visible at a time: SetPage hides the page it leaves before it shows the next.
  EXPECT_FALSE(wizard.GetPage(0)->IsWindowVisible());
  Click("-BK1");
  EXPECT_EQ(Current(), "-PG0");
  EXPECT_EQ(quits_, 0);
}

// One row: where to start, whether the validate flag is on, the event with its optional text, and
// the outcome. after is the code of the page reached, validated tells whether page 1's check box
// was asked, and quits whether a quit was posted.
struct EventCase {
  const char* name;
  int startPage;
  bool validate;
  int event;
  const char16_t* data;
  const char* after;
  bool validated;
  bool quits;
};

// Steps are clamped to the five pages: +2 from page 1 gives 3, while +3 and more give 4. Events
// 2002 and 2003 both jump to a number or code, but only 2003 validates on a forward move. The log
// hangs on page 1's check box, so a row starting elsewhere, such as +4 from page 0, shows false
// even where the event validates.
TEST_F(Navigation, EachEventLeadsToItsPage) {
  const EventCase cases[] = {
      {"back on the first page", 0, true, 2000, nullptr, "-PG0", false, false},
      {"next on the last page", 4, true, 2001, nullptr, "-PG4", false, false},
      {"next validates", 1, true, 2001, nullptr, "-DEM", true, false},
      {"next without the validate flag", 1, false, 2001, nullptr, "-DEM", false, false},
      {"back two from page 1 stops at 0", 1, true, 2004, nullptr, "-PG0", false, false},
      {"page number 3", 1, true, 2002, u"3", "-PG3", false, false},
      {"a page number beyond any", 1, true, 2002, u"99999999999999999999", "-PG4", false, false},
      {"page code", 0, true, 2002, u"-DEMO", "-DEM", false, false},
      {"unknown code", 3, true, 2002, u"-XYZ", "-PG0", false, false},
      {"2003 validates the page it leaves", 1, true, 2003, u"4", "-PG4", true, false},
      {"+2 validates", 1, true, 2005, nullptr, "-PG3", true, false},
      {"-3 from 4", 4, true, 2007, nullptr, "-PG1", false, false},
      {"+3 stops at the last", 1, true, 2008, nullptr, "-PG4", true, false},
      {"-5", 4, true, 2009, nullptr, "-PG0", false, false},
      {"+5", 1, true, 2010, nullptr, "-PG4", true, false},
      {"-4", 4, true, 2014, nullptr, "-PG0", false, false},
      {"+4", 0, true, 2015, nullptr, "-PG4", false, false},
      {"-6", 4, true, 2018, nullptr, "-PG0", false, false},
      {"+6", 1, true, 2020, nullptr, "-PG4", true, false},
      {"-7", 3, true, 2021, nullptr, "-PG0", false, false},
      {"+7", 1, true, 2022, nullptr, "-PG4", true, false},
      {"-8", 2, true, 2023, nullptr, "-PG0", false, false},
      {"+8", 1, true, 2024, nullptr, "-PG4", true, false},
      {"-9", 1, true, 2025, nullptr, "-PG0", false, false},
      {"+9", 1, true, 2026, nullptr, "-PG4", true, false},
      {"-10", 4, true, 2027, nullptr, "-PG0", false, false},
      {"+10", 1, true, 2028, nullptr, "-PG4", true, false},
      {"2016 does nothing", 1, true, 2016, nullptr, "-PG1", false, false},
      {"2017 does nothing", 1, true, 2017, nullptr, "-PG1", false, false},
      {"2019 does nothing", 1, true, 2019, nullptr, "-PG1", false, false},
      {"page button back", 1, true, 2012, nullptr, "-PG0", false, false},
      {"page button next", 1, true, 2013, nullptr, "-DEM", true, false},
      {"quit and save", 1, true, 809, nullptr, "-PG1", false, true},
      {"cancel", 1, true, 811, nullptr, "-PG1", false, true},
      {"quit", 1, true, 2999, nullptr, "-PG1", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Pump adds to this count throughout the test, so without the reset one quitting row would
    // mark the rows after it.
    quits_ = 0;
    RegWind& wizard = Build(kFivePages);
    auto log = std::make_shared<std::vector<kittest::SpyEvent>>();
    // The check box on page 1 lets the page go but notes each validation.
    wizard.FindByCode(FourCharCode("-AGR"))
        ->Attach(std::make_shared<kittest::SpyAttachment>(u"check", log), AttachEvent::kValidate);
    // Off while moving to the start page, so that only the event itself can cause a validation.
    wizard.SetValidateForward(false);
    wizard.SetPage(c.startPage);
    wizard.SetValidateForward(c.validate);
    // The event gets a bare pointer to this text, so the string has to outlive the call. A row
    // without data sends 0 and not a pointer to an empty string.
    const std::u16string data = c.data != nullptr ? c.data : u"";
    wizard.OnEvent(nullptr, c.event, c.data != nullptr ? reinterpret_cast<LPARAM>(data.c_str()) : 0);
    Pump();
    EXPECT_EQ(Current(), c.after);
    EXPECT_EQ(!log->empty(), c.validated);
    EXPECT_EQ(quits_ > 0, c.quits);
  }
}

TEST_F(Navigation, PreviousPageAndChoiceChangesFromOtherControls) {
  RegWind& wizard = Build(kFivePages);
  wizard.OnEvent(nullptr, 2006, 0);
  EXPECT_EQ(Current(), "-PG0");  // no page was left yet
  // Leaving page 0 records it as the previous page. Event 2006 then leaves page 3 and records
  // that, so repeating it swaps between the two.
  wizard.SetPage(3);
  wizard.OnEvent(nullptr, 2006, 0);
  EXPECT_EQ(Current(), "-PG0");
  wizard.OnEvent(nullptr, 2006, 0);
  EXPECT_EQ(Current(), "-PG3");
  // A value change of any control but the language choice moves nothing and posts nothing.
  wizard.OnEvent(wizard.FindByCode(FourCharCode("-AGR")), WindEvent::kChoiceChanged, 1);
  Pump();
  EXPECT_EQ(Current(), "-PG3");
}

TEST_F(Navigation, AttachmentsSeeTheLeaveBeforeTheEnter) {
  RegWind& wizard = Build(kFivePages);
  auto log = std::make_shared<std::vector<kittest::SpyEvent>>();
  static_cast<HgWind*>(wizard.GetPage(0))->Attach(std::make_shared<kittest::SpyAttachment>(u"first", log), AttachEvent::kAll);
  static_cast<HgWind*>(wizard.GetPage(1))->Attach(std::make_shared<kittest::SpyAttachment>(u"second", log), AttachEvent::kAll);
  // Drops anything logged while attaching, so the comparison covers the move alone.
  log->clear();
  wizard.OnEvent(nullptr, 2001, 0);
  // No validation entry is expected although the move goes forward: the walk visits the controls
  // below a page, not the page itself.
  const std::vector<kittest::SpyEvent> expected{{u"first", AttachEvent::kPageLeft, true},
                                                {u"second", AttachEvent::kPageShown, true}};
  EXPECT_EQ(*log, expected);
}

// The P and H lists are filled by hand before page 5 is entered for the first time, then the page
// is left and entered again. That shows the order of the lists, the flags that hold on the first
// entry only, and the dash rule that holds on both.
TEST_F(Navigation, FieldsReachTheNewPageFromPThenH) {
  RegWind& wizard = Build(kFivePages +
                          std::u16string(u">PAGE -PG5 0 0 616 480 0 Fields\r\n"
                                         u">DATAHOLDER NAME _\r\n"
                                         u">DATAHOLDER SKIP _\r\n"
                                         u">DATAHOLDER SAME _\r\n"
                                         u">DATAHOLDER -DSH _\r\n"));
  // 0x200 bars the value on the first entry outright; 0x8000 bars it there unless the last product
  // matched.
  wizard.FindByCode(FourCharCode("SKIP"))->AddFlags(0x200);
  wizard.FindByCode(FourCharCode("SAME"))->AddFlags(0x8000);
  wizard.Fields(u'P').SetValue(FourCharCode("NAME"), u"private");
  // The same code is in both lists with different texts, so the text shown tells which list was
  // written last.
  wizard.Fields(u'H').SetValue(FourCharCode("NAME"), u"header");
  for (const char* code : {"SKIP", "SAME", "-DSH"}) wizard.Fields(u'P').SetValue(FourCharCode(code), u"preset");
  wizard.SetValidateForward(false);
  wizard.SetPage(5);
  auto text = [&](const char* code) {
    WCHAR value[32] = {};
    wizard.FindByCode(FourCharCode(code))->GetValue(value, 32);
    return std::u16string(value);
  };
  EXPECT_EQ(text("NAME"), u"header");
  // Preset mode on the first entry skips 0x200 and 0x8000 (no last product); dashes never come.
  EXPECT_EQ(text("SKIP"), u"");
  EXPECT_EQ(text("SAME"), u"");
  EXPECT_EQ(text("-DSH"), u"");
  // On a later entry the same fields arrive.
  wizard.SetPage(0);
  // Neither move collects: one goes back, and the other goes forward with the validate flag off.
  // The empty controls therefore never overwrite the presets in P.
  wizard.SetPage(5);
  EXPECT_EQ(text("SKIP"), u"preset");
  EXPECT_EQ(text("SAME"), u"preset");
  EXPECT_EQ(text("-DSH"), u"");
}

TEST_F(Navigation, AFailingControlBlocksTheForwardMoveAndBackNeverValidates) {
  RegWind& wizard = Build(kFivePages);
  auto log = std::make_shared<std::vector<kittest::SpyEvent>>();
  Constraint required(u"required", Constraint::kRequired);
  HgWind* agree = wizard.FindByCode(FourCharCode("-AGR"));
  agree->SetConstraint(&required);
  agree->SetLabel(u"Agree");
  wizard.Start(1);
  Pump();
  Click("-NX1");
  // The button asked for page 2, but the failed check ended SetPage before the index changed.
  EXPECT_EQ(Current(), "-PG1");
  ASSERT_TRUE(LastBox().has_value());
  EXPECT_EQ(LastBox()->text.find(u"Agree") != std::u16string::npos, true);
  EXPECT_EQ(GetFocus(), agree->GetWindow()->m_hWnd);

  // Attached only now, so an entry in the log could only come from the Back click.
  agree->Attach(Refusing(log), AttachEvent::kValidate);
  Click("-BK1");
  EXPECT_EQ(Current(), "-PG0");
  EXPECT_TRUE(log->empty());
  // The wizard outlives this function's constraint, so the pointer is cleared first.
  agree->SetConstraint(nullptr);
}

TEST_F(Navigation, AFailingEditIsFocusedWithItsTextSelected) {
  RegWind& wizard = Build(
      u">PAGE -PG0 0 0 616 480 0 Form\r\n"
      u">EDIT FNAM 175 172 150 20 ab\r\n"
      u">PUSHBUTTON -NX0 500 440 100 30 101 2001 0 Next\r\n"
      u">PAGE -PG1 0 0 616 480 0 Next\r\n");
  // The limit is three characters: the script's "ab" fails it and "abc" below passes.
  Constraint threeLetters(u"three", 0, 3);
  HgWind* name = wizard.FindByCode(FourCharCode("FNAM"));
  name->SetConstraint(&threeLetters);
  wizard.Start(-1);
  Pump();
  Click("-NX0");
  EXPECT_EQ(Current(), "-PG0");
  ASSERT_TRUE(LastBox().has_value());
  const HWND edit = name->GetWindow()->m_hWnd;
  EXPECT_EQ(GetFocus(), edit);
  // Both start at a value the selection can't have, so a message that went unanswered would not
  // pass for a right result.
  DWORD start = 9, end = 9;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  // The selection was asked for up to 0x7FFF and ends at the text's length, 2.
  EXPECT_EQ(end, 2u);
  name->SetText(u"abc");
  Click("-NX0");
  EXPECT_EQ(Current(), "-PG1");
  // Collected on the second click only, since a page that fails merges nothing into U.
  EXPECT_EQ(wizard.Fields(u'U').GetValue(FourCharCode("FNAM")), u"abc");
  name->SetConstraint(nullptr);
}

TEST_F(Navigation, NoSendCodesAreNeitherValidatedNorCollected) {
  RegWind& wizard = Build(kFivePages);
  auto log = std::make_shared<std::vector<kittest::SpyEvent>>();
  wizard.SetValidateForward(false);
  wizard.SetPage(1);
  wizard.SetValidateForward(true);
  HgWind* agree = wizard.FindByCode(FourCharCode("-AGR"));
  // A code that begins with a dash is never collected. The new code has none, so its absence from
  // U below is due to the no-send list alone.
  agree->SetCode(FourCharCode("AGRE"));
  // Checked, so the control has a value that could be collected.
  dynamic_cast<HgControl*>(agree)->SetCheck(1);
  agree->Attach(Refusing(log), AttachEvent::kValidate);
  wizard.SetNoSend(FourCharCode("AGRE"), true);
  wizard.OnEvent(nullptr, 2001, 0);
  // The move succeeds despite the refusing attachment, because a no-send control is not asked at
  // all.
  EXPECT_EQ(Current(), "-DEM");
  EXPECT_TRUE(log->empty());
  EXPECT_EQ(wizard.Fields(u'U').Find(FourCharCode("AGRE")), nullptr);

  // Once it may be sent it is checked, and collected when it passes.
  wizard.SetNoSend(FourCharCode("AGRE"), false);
  wizard.SetPage(1);
  wizard.OnEvent(nullptr, 2001, 0);
  // Now the attachment is asked once and its refusal holds the page.
  EXPECT_EQ(Current(), "-PG1");
  EXPECT_EQ(log->size(), 1u);
}

// The first page names -ERR as its error handler, so a failed check jumps there instead of showing
// a box. Both pages have a control with the code -HDR, and the first one's text must arrive in the
// second.
TEST_F(Navigation, AnErrorHandlerPageFailsSilentlyAndCarriesTheHeader) {
  RegWind& wizard = Build(
      u">PAGE -PG0 0 0 616 480 0 Form\r\n"
      u">SETERRORHANDLER -ERR P\r\n"
      u">CAPTION -HDR 10 10 400 20 Please check the form\r\n"
      u">CHECKBOX NEWS 10 50 150 20 104 0 2 News^Yes\r\n"
      u">PAGE -PG1 0 0 616 480 0 Next\r\n"
      u">PAGE -ERR 0 0 616 480 0 Problem\r\n"
      u">CAPTION -HDR 10 10 400 20 _\r\n");
  Constraint required(u"required", Constraint::kRequired);
  wizard.FindByCode(FourCharCode("NEWS"))->SetConstraint(&required);
  wizard.OnEvent(nullptr, 2001, 0);
  Pump();
  EXPECT_EQ(Current(), "-ERR");
  EXPECT_FALSE(LastBox().has_value());
  WCHAR text[64] = {};
  // Looked up on the current page, because the form page has a control with the same code.
  wizard.GetCurrentPage()->FindByCode(FourCharCode("-HDR"))->GetText(text, 64);
  EXPECT_EQ(std::u16string(text), u"Please check the form");
  wizard.FindByCode(FourCharCode("NEWS"))->SetConstraint(nullptr);
}

// The rule names a check box and two pages, the first for checked and the second for unchecked:
// with 3 2, a clear box leads to page 2 and a checked one to page 3.
TEST_F(Navigation, NextRuleChoosesByTheCheckBox) {
  RegWind& wizard = Build(
      u">PAGE -PG0 0 0 616 480 0 Choice\r\n"
      u">RULE NXTC NEWS 3 2\r\n"
      u">CHECKBOX NEWS 10 50 150 20 104 0 2 News^Yes\r\n"
      u">PAGE -PG1 0 0 616 480 0 One\r\n"
      u">PAGE -PG2 0 0 616 480 0 Two\r\n"
      u">PAGE -PG3 0 0 616 480 0 Three\r\n");
  auto* news = dynamic_cast<HgControl*>(wizard.FindByCode(FourCharCode("NEWS")));
  ASSERT_NE(news, nullptr);
  wizard.OnEvent(nullptr, 2011, 0);
  EXPECT_EQ(Current(), "-PG2");
  // Going back collects nothing, so the second try differs from the first only in the check box.
  wizard.SetPage(0);
  news->SetCheck(1);
  wizard.OnEvent(nullptr, 2011, 0);
  EXPECT_EQ(Current(), "-PG3");
}

TEST_F(Navigation, PagesSwapAndOtherManipulationsAreRefused) {
  RegWind& wizard = Build(kFivePages);
  wizard.SetValidateForward(false);
  wizard.SetPage(1);
  wizard.ManipulatePages(1, FourCharCode("-PG1"), FourCharCode("-PG3"));
  EXPECT_EQ(wizard.GetPage(3)->GetCode(), FourCharCode("-PG1"));
  EXPECT_EQ(wizard.GetPage(1)->GetCode(), FourCharCode("-PG3"));
  EXPECT_EQ(Current(), "-PG1");
  // The page on show was not changed; its index moved from 1 to 3 along with its slot.
  EXPECT_EQ(wizard.GetCurrentIndex(), 3);
  // One missing code: nothing moves.
  wizard.ManipulatePages(1, FourCharCode("-PG0"), FourCharCode("-NOP"));
  // -PG0 exists, but both codes must be found before either slot is touched.
  EXPECT_EQ(wizard.GetPage(0)->GetCode(), FourCharCode("-PG0"));
  EXPECT_FALSE(LastBox().has_value());
  // Operations other than 1 are refused before the codes are looked up, so two valid codes don't
  // help.
  wizard.ManipulatePages(2, FourCharCode("-PG0"), FourCharCode("-PG1"));
  ASSERT_TRUE(LastBox().has_value());
  EXPECT_EQ(LastBox()->text, u"Bad Manipulate Command");
  EXPECT_EQ(LastBox()->caption, u"Bad Manipulate Command");
}

TEST_F(Navigation, PagesBeyondTwentyAreHiddenAndGoWithTheWizard) {
  std::u16string script;
  // Letters A to U give 21 codes, -PA0 to -PU0; -PT0 is the twentieth and last to get a slot.
  for (int i = 0; i < 21; ++i)
    script += u">PAGE -P" + std::u16string(1, static_cast<char16_t>(u'A' + i)) + u"0 0 0 616 480 0 Page\r\n";
  RegWind& wizard = Build(script);
  EXPECT_EQ(wizard.GetPageCount(), 20);
  // The extra page has no index, but it can still be found by its code as a child of the wizard.
  HgWind* extra = wizard.FindByCode(FourCharCode("-PU0"));
  ASSERT_NE(extra, nullptr);
  // The style bit is read because IsWindowVisible would also be false under a hidden parent.
  EXPECT_EQ(GetWindowLongW(extra->GetWindow()->m_hWnd, GWL_STYLE) & WS_VISIBLE, 0);
  wizard.OnEvent(nullptr, 2028, 0);
  // Ten pages on twice: from 0 to 10, then 20 is clamped to 19, so the hidden page can't be
  // reached.
  wizard.OnEvent(nullptr, 2028, 0);
  EXPECT_EQ(Current(), "-PT0");
  // The handle is copied out first, because extra is deleted together with the wizard on the next
  // line.
  const HWND extraWindow = extra->GetWindow()->m_hWnd;
  wizard_.reset();
  EXPECT_FALSE(IsWindow(extraWindow));
}

}  // namespace
