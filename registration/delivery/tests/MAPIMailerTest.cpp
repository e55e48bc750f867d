/*
 * Sends registration mail through a simulated mail system and checks both what arrives there and
 * what state the program is left in. The fixture builds a main window with a focused edit field
 * and gives one mailer its addresses and body. Tests then set up the machine, by installing the
 * mail system, queuing an answer or taking away the library, its file or an export, and call Send.
 * The results are read from the mails recorded, the message boxes shown, the library's load count
 * and the application's list of modeless calls.
 */
#include "registration/delivery/MAPIMailer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "afx/AfxMail.h"
#include "afx/CWinApp.h"
#include "afx/CWnd.h"
#include "platform/machine/TestMachine.h"
#include "platform/mapi/MailSystem.h"
#include "platform/modules/SystemModules.h"
#include "platform/user/MessageBoxes.h"
#include "win/mapi.h"

namespace {

class MailApp : public CWinApp {
 public:
  MailApp() : CWinApp(u"CRV2") {}
  // Records each call instead of passing it on, so tests can check both the number of calls and
  // their order.
  void EnableModeless(BOOL bEnable) override { modeless.push_back(bEnable); }
  std::vector<BOOL> modeless;
};

class Mailer : public ::testing::Test {
 protected:
  Mailer() {
    main.CreateEx(0, nullptr, u"Registration", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0);
    field = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, main.GetSafeHwnd(), nullptr,
                            nullptr, nullptr);
    app.m_pMainWnd = &main;
    SetForegroundWindow(main.GetSafeHwnd());
    // Gives the focus a known place; ExpectRestored later looks for it in this same field.
    SetFocus(field);
    mailer.SetAddresses(u"Ann Smith", u"reg@example.com", u"SNV1 Registration");
    // Eleven characters, the tab included, and the closing NUL fill the 12 bytes exactly, so a
    // longer text needs a larger array.
    body = new char[12];
    std::strcpy(body, "CODE:value\t");
    mailer.SetBody(body, true);
  }
  // The window is declared after the application and so destroyed before it; clearing the pointer
  // keeps the application from holding a dead window.
  ~Mailer() override { app.m_pMainWnd = nullptr; }

  platform::MailSystem& mail() { return machine->Get<platform::MailSystem>(); }
  platform::MessageBoxes& boxes() { return machine->Get<platform::MessageBoxes>(); }
  platform::SystemModules& modules() { return machine->Get<platform::SystemModules>(); }

  // Whether the program is as it was before the call: its window enabled, the focus back (unless
  // a message box took it since), the modeless parts told off and on again.
  void ExpectRestored(std::size_t calls, bool focusBack = true) {
    EXPECT_TRUE(IsWindowEnabled(main.GetSafeHwnd()));
    if (focusBack) {
      EXPECT_EQ(GetFocus(), field);
    }
    std::vector<BOOL> expected;
    for (std::size_t i = 0; i < calls; ++i) expected.insert(expected.end(), {FALSE, TRUE});
    EXPECT_EQ(app.modeless, expected);
  }

  // Declared first, so it exists before the application and the windows and is destroyed after
  // them.
  platform::TestMachine machine;
  MailApp app;
  CWnd main;
  HWND field = nullptr;
  char* body = nullptr;
  MAPIMailer mailer;
};

TEST_F(Mailer, TheMessageCarriesTheAddressesSubjectAndBodyWithTheWindowsDisabledMeanwhile) {
  mail().Install();
  ASSERT_TRUE(mailer.Send());
  const auto sent = mail().Sent();
  ASSERT_EQ(sent.size(), 1u);
  const platform::SentMail& m = sent[0];
  EXPECT_EQ(m.session, 0u);
  EXPECT_EQ(m.parent, main.GetSafeHwnd());
  EXPECT_EQ(m.flags, MAPI_LOGON_UI);
  EXPECT_EQ(m.reserved, 0u);
  // Taken while the mail system had control: the main window was disabled and nothing had the
  // focus. ExpectRestored at the end shows that both were undone.
  EXPECT_FALSE(m.parentEnabled);
  EXPECT_EQ(m.focus, nullptr);
  EXPECT_EQ(m.subject, "SNV1 Registration");
  EXPECT_EQ(m.noteText, "CODE:value\t");
  EXPECT_EQ(m.messageType, "IPM.Note");
  EXPECT_EQ(m.dateReceived, "1998/03/15 10:12");
  EXPECT_FALSE(m.conversationId.has_value());
  EXPECT_EQ(m.messageFlags, 0u);
  ASSERT_TRUE(m.originator.has_value());
  EXPECT_EQ(m.originator->recipClass, MAPI_ORIG);
  EXPECT_EQ(m.originator->name, "Ann Smith");
  // The sender goes out as a name alone, while the recipient's one text serves twice, as the name
  // and, behind the SMTP: prefix, as the address.
  EXPECT_EQ(m.originator->address, "");
  ASSERT_EQ(m.recipients.size(), 1u);
  EXPECT_EQ(m.recipients[0].recipClass, MAPI_TO);
  EXPECT_EQ(m.recipients[0].name, "reg@example.com");
  EXPECT_EQ(m.recipients[0].address, "SMTP:reg@example.com");
  EXPECT_EQ(m.fileCount, 0u);
  EXPECT_TRUE(boxes().Shown().empty());
  ExpectRestored(1);
}

TEST_F(Mailer, TheMailSystemsAnswerDecidesTheResultAndTheBox) {
  mail().Install();
  struct Case {
    ULONG answer;
    bool sent;
    bool box;
  };
  // Only success counts as sent. A user who cancels or does not log in gets no box; the general
  // failure does show one.
  const std::vector<Case> cases = {
      {SUCCESS_SUCCESS, true, false},
      {MAPI_USER_ABORT, false, false},
      {MAPI_E_LOGIN_FAILURE, false, false},
      {MAPI_E_FAILURE, false, true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].answer);
    // Boxes are cleared for each case so that the count below belongs to this send alone.
    boxes().Clear();
    mail().QueueResult(cases[i].answer);
    EXPECT_EQ(mailer.Send(), cases[i].sent);
    const auto shown = boxes().Shown();
    ASSERT_EQ(shown.size(), cases[i].box ? 1u : 0u);
    if (cases[i].box) {
      EXPECT_EQ(shown[0].text, u"Email submission attempt failed.");
    }
    // One more FALSE and TRUE pair is expected after each case, failed sends included. Where a box
    // was shown the focus is not checked.
    ExpectRestored(i + 1, !cases[i].box);
  }
}

// Availability is the profile value and the library on the search path, asked once, without
// loading anything.
TEST_F(Mailer, AvailabilityIsAskedOnceWithoutLoadingTheLibrary) {
  struct Case {
    int profile;
    bool file;
    bool available;
  };
  // Neither the profile value nor the file is enough alone; only both together make mail
  // available.
  const std::vector<Case> cases = {{0, false, false}, {0, true, false}, {1, false, false}, {1, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "profile " << c.profile << ", file " << c.file);
    mail().Install();
    mail().SetProfileValue(c.profile);
    if (!c.file) mail().RemoveFile();
    // A new mailer for each case, because one that has been asked keeps its answer.
    MAPIMailer asked;
    EXPECT_EQ(asked.CanSend(), c.available);
    // The answer stays whatever the machine does next.
    mail().Install();
    // For the available case the file now disappears, and for the others a fresh installation has
    // just been made; the second question must still get the first answer.
    if (c.available) mail().RemoveFile();
    EXPECT_EQ(asked.IsMapiAvailable(), c.available);
    asked.SetAddresses(u"Ann", u"reg@example.com", u"Subject");
    // Send is tried only where mail is unavailable. It must refuse without loading the library, or
    // the load count below would no longer be 0.
    if (!c.available) {
      EXPECT_FALSE(asked.Send());
    }
    EXPECT_EQ(modules().LoadCount(u"MAPI32.DLL"), 0);
  }
  EXPECT_TRUE(mail().Sent().empty());
  EXPECT_TRUE(boxes().Shown().empty());
}

TEST_F(Mailer, AnEmptyTextSendsNothingWithoutABox) {
  mail().Install();
  // Each row blanks one of the three texts and keeps the other two, so each is shown to be
  // required on its own.
  for (const auto& [sender, recipient, subject] :
       {std::tuple{u"", u"reg@example.com", u"S"}, std::tuple{u"Ann", u"", u"S"}, std::tuple{u"Ann", u"reg@x", u""}}) {
    mailer.SetAddresses(sender, recipient, subject);
    EXPECT_FALSE(mailer.Send());
  }
  EXPECT_TRUE(mail().Sent().empty());
  EXPECT_TRUE(boxes().Shown().empty());
  // The refusal comes before the modeless parts are told anything, so there is nothing to restore.
  EXPECT_TRUE(app.modeless.empty());
}

TEST_F(Mailer, ALibraryThatWillNotLoadOrLacksTheExportIsReported) {
  mail().Install();
  // Takes away the loadable library but not its availability, so Send gets as far as loading and
  // reports that step.
  modules().RemoveModule(u"MAPI32.DLL");
  EXPECT_FALSE(mailer.Send()) << "on the search path but not loadable";
  mail().Install();
  // Must happen before the next send, the first to load the library successfully. The send after
  // it fails on the same missing export without a second load.
  modules().RemoveExport(u"MAPI32.DLL", "MAPISendMail");
  EXPECT_FALSE(mailer.Send());
  EXPECT_FALSE(mailer.Send()) << "the process keeps the library it loaded";
  EXPECT_EQ(modules().LoadCount(u"MAPI32.DLL"), 1);
  const auto shown = boxes().Shown();
  // One box for each of the three failed sends: the first for the load, the other two for the
  // export.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, u"Unable to load mail system support.");
  EXPECT_EQ(shown[1].text, u"Mail system DLL is invalid.");
  EXPECT_EQ(shown[2].text, u"Mail system DLL is invalid.");
  EXPECT_TRUE(mail().Sent().empty());
  EXPECT_TRUE(IsWindowEnabled(main.GetSafeHwnd()));
  EXPECT_TRUE(app.modeless.empty()) << "nothing modal was started";
}

TEST_F(Mailer, LongAddressesAreCutAndCharactersBeyondLatin1BecomeQuestionMarks) {
  mail().Install();
  const std::u16string longAddress(300, u'a');
  mailer.SetAddresses(u"\u0391\u03BD\u03BD\u03B1 \u00C9", longAddress.c_str(), u"SNV1 Registration \U0001F600!");
  ASSERT_TRUE(mailer.Send());
  const platform::SentMail m = mail().Sent().at(0);
  // 300 characters are cut to 256. The SMTP: prefix is not counted in that limit, so the full
  // address has 261.
  EXPECT_EQ(m.recipients[0].name, std::string(256, 'a'));
  EXPECT_EQ(m.recipients[0].address, "SMTP:" + std::string(256, 'a'));
  EXPECT_EQ(m.originator->name, "???? \xC9");
  // The emoji takes two UTF-16 units but gives a single question mark, so a surrogate pair is
  // replaced as one character.
  EXPECT_EQ(m.subject, "SNV1 Registration ?!");
}

}  // namespace
