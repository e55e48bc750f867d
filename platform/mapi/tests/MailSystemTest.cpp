/*
 * Checks the simulated mail system from a client program's side: the tests look up the library,
 * the profile value and the MAPISendMail export through ordinary Windows calls and use the
 * MailSystem component only to set things up and read back the record. The first test compares the
 * machine before and after Install, then takes parts away. The second sends one message three
 * times while changing the parent window's state and the queued results, then inspects the
 * recorded calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/machine/TestMachine.h"
#include "platform/mapi/MailSystem.h"
#include "platform/modules/SystemModules.h"
#include "win/files.h"
#include "win/libloader.h"
#include "win/mapi.h"
#include "win/profile.h"
#include "win/user.h"

namespace {

class MailSystemTest : public ::testing::Test {
 protected:
  platform::MailSystem& mail() { return machine->Get<platform::MailSystem>(); }

  // A null path makes SearchPathW use the standard search order, which includes the system folder.
  // It returns the length of the path found, so 0 means there is no such file.
  static bool Found() {
    WCHAR path[MAX_PATH];
    return SearchPathW(nullptr, u"MAPI32.DLL", nullptr, MAX_PATH, path, nullptr) != 0;
  }

  platform::TestMachine machine;
};

TEST_F(MailSystemTest, InstalledItIsOnTheSearchPathInTheProfileAndLoadable) {
  EXPECT_FALSE(Found());
  EXPECT_EQ(GetProfileIntW(u"Mail", u"MAPI", 0), 0u);
  EXPECT_EQ(LoadLibraryW(u"MAPI32.DLL"), nullptr);
  mail().Install();
  EXPECT_TRUE(Found());
  EXPECT_EQ(GetProfileIntW(u"Mail", u"MAPI", 0), 1u);
  const HMODULE library = LoadLibraryW(u"MAPI32.DLL");
  ASSERT_NE(library, nullptr);
  EXPECT_NE(GetProcAddress(library, "MAPISendMail"), nullptr);
  FreeLibrary(library);

  mail().SetProfileValue(0);
  // The fallback is now 1, so reading 0 proves that the value is really stored. The earlier reads
  // use fallback 0 for the same reason the other way round.
  EXPECT_EQ(GetProfileIntW(u"Mail", u"MAPI", 1), 0u);
  mail().RemoveFile();
  EXPECT_FALSE(Found());
}

TEST_F(MailSystemTest, EveryMessageIsRecordedWithTheWindowStateAndAnswersAsQueued) {
  mail().Install();
  const HMODULE library = LoadLibraryW(u"MAPI32.DLL");
  const auto send = reinterpret_cast<LPMAPISENDMAIL>(GetProcAddress(library, "MAPISendMail"));
  ASSERT_NE(send, nullptr);

  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"MailParent";
  RegisterClassW(&wc);
  const HWND parent = CreateWindowExW(0, u"MailParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                      nullptr, nullptr);
  // Disabled before the first send and enabled again before the second, so the two records must
  // differ in parentEnabled.
  EnableWindow(parent, FALSE);

  char subject[] = "Registration";
  char body[] = "CODE:value\t";
  char type[] = "IPM.Note";
  char sender[] = "Ann";
  // An empty string, not a null pointer: the originator's address must be recorded as present but
  // empty, while the null date further down must be recorded as nothing.
  char empty[] = "";
  char to[] = "reg@example.com";
  char smtp[] = "SMTP:reg@example.com";
  MapiRecipDesc originator{0, MAPI_ORIG, sender, empty, 0, nullptr};
  MapiRecipDesc recipient{0, MAPI_TO, to, smtp, 0, nullptr};
  MapiMessage message{0, subject, body, type, nullptr, nullptr, 0, &originator, 1, &recipient, 0, nullptr};

  // Two results for three sends: they are handed out in the order queued, and the third send finds
  // the queue empty.
  mail().QueueResult(MAPI_USER_ABORT);
  mail().QueueResult(MAPI_E_LOGIN_FAILURE);
  EXPECT_EQ(send(0, reinterpret_cast<ULONG_PTR>(parent), &message, MAPI_LOGON_UI, 0), MAPI_USER_ABORT);
  EnableWindow(parent, TRUE);
  EXPECT_EQ(send(0, reinterpret_cast<ULONG_PTR>(parent), &message, MAPI_LOGON_UI, 0), MAPI_E_LOGIN_FAILURE);
  EXPECT_EQ(send(0, 0, &message, 0, 0), SUCCESS_SUCCESS) << "nothing queued: accepted";

  const auto sent = mail().Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].parent, parent);
  EXPECT_FALSE(sent[0].parentEnabled);
  EXPECT_TRUE(sent[1].parentEnabled);
  EXPECT_EQ(sent[0].flags, MAPI_LOGON_UI);
  EXPECT_EQ(sent[0].subject, "Registration");
  EXPECT_EQ(sent[0].noteText, "CODE:value\t");
  EXPECT_EQ(sent[0].messageType, "IPM.Note");
  EXPECT_FALSE(sent[0].dateReceived.has_value());
  ASSERT_TRUE(sent[0].originator.has_value());
  EXPECT_EQ(sent[0].originator->recipClass, MAPI_ORIG);
  EXPECT_EQ(sent[0].originator->name, "Ann");
  EXPECT_EQ(sent[0].originator->address, "");
  ASSERT_EQ(sent[0].recipients.size(), 1u);
  EXPECT_EQ(sent[0].recipients[0].recipClass, MAPI_TO);
  EXPECT_EQ(sent[0].recipients[0].address, "SMTP:reg@example.com");
  EXPECT_EQ(sent[2].result, SUCCESS_SUCCESS);
  DestroyWindow(parent);
  FreeLibrary(library);
}

}  // namespace
