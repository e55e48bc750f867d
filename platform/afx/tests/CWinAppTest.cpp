/*
 * Runs the application object through argument parsing, start and end, message boxes,
 * registry-backed settings, mail state and socket startup. Each test makes a simulated machine
 * first. Where the name or arguments matter, it then sets the running program before calling
 * AfxWinMain or a single method, because the application takes both from there. Results are read
 * from the application object and from the machine's services, such as its registry and its last
 * message box.
 */
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "afx/AfxMail.h"
#include "afx/AfxSock.h"
#include "afx/CWinApp.h"
#include "platform/files/RunningProgram.h"
#include "platform/machine/TestMachine.h"
#include "platform/net/SocketLibrary.h"
#include "platform/registry/Registry.h"
#include "platform/user/MessageBoxes.h"
#include "platform/user/Processes.h"

namespace {

struct Param {
  std::u16string text;
  BOOL flag;
  BOOL last;
  bool operator==(const Param&) const = default;
};

class RecordingInfo : public CCommandLineInfo {
 public:
  // The text is copied into a string of its own, so the record does not depend on the pointer
  // after the call. The base is not called, so no argument is interpreted.
  void ParseParam(const WCHAR* pszParam, BOOL bFlag, BOOL bLast) override { seen.push_back({pszParam, bFlag, bLast}); }
  std::vector<Param> seen;
};

class App : public CWinApp {
 public:
  // FALSE skips the message loop, so AfxWinMain goes straight on to ExitInstance and returns
  // without waiting for messages.
  BOOL InitInstance() override {
    order.push_back(u"init");
    return FALSE;
  }
  int ExitInstance() override {
    order.push_back(u"exit");
    return 7;
  }
  std::vector<std::u16string> order;
};

TEST(CWinApp, ParseParamGetsEachArgumentWithOneLeadingSwitchCharacterRemoved) {
  platform::TestMachine machine;
  struct Case {
    std::u16string_view arguments;
    std::vector<Param> expected;
  };
  // Only one switch character is removed, so "//x" arrives as "/x". Quotes are taken off before
  // that check, which makes a quoted "/a b" a switch as well. A lone slash is a switch with empty
  // text.
  const Case cases[] = {
      {u"", {}},
      {u"Minimize", {{u"Minimize", FALSE, TRUE}}},
      {u"/Close -TBNoHack", {{u"Close", TRUE, FALSE}, {u"TBNoHack", TRUE, TRUE}}},
      {u"//x --y", {{u"/x", TRUE, FALSE}, {u"-y", TRUE, TRUE}}},
      {u"\"/a b\" c", {{u"a b", TRUE, FALSE}, {u"c", FALSE, TRUE}}},
      {u"/ minimize", {{u"", TRUE, FALSE}, {u"minimize", FALSE, TRUE}}},
  };
  App app;
  for (const Case& c : cases) {
    platform::RunningProgram::Current().Start(u"C:\\Program Files\\Sonavel\\Sonavel.exe", c.arguments);
    RecordingInfo info;
    app.ParseCommandLine(info);
    EXPECT_EQ(info.seen, c.expected) << std::string(c.arguments.begin(), c.arguments.end());
  }
}

TEST(CWinApp, RunsInitThenExitAndTakesItsNameFromTheExecutable) {
  platform::TestMachine machine;
  // Only the last extension is dropped, so the dot inside the name stays and "Renamed Copy.v2" is
  // left.
  platform::RunningProgram::Current().Start(u"C:\\Tools\\Renamed Copy.v2.exe", u"");
  App app;
  // Constructing the object is enough to register it; AfxWinMain has not run yet.
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_EQ(AfxWinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL), 7);
  EXPECT_EQ(app.order, (std::vector<std::u16string>{u"init", u"exit"}));
  EXPECT_EQ(std::u16string(app.m_pszAppName), u"Renamed Copy.v2");

  // No caption is passed, so the box takes the application's name.
  EXPECT_EQ(AfxMessageBox(u"Windows sockets initialization failed.", MB_ICONSTOP), IDOK);
  const auto box = machine->Get<platform::MessageBoxes>().Last();
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->caption, u"Renamed Copy.v2");
  EXPECT_EQ(box->type, MB_ICONSTOP);
}

// A second instance on a simulated process of its own runs its own application object: while it
// runs, each program's threads see their own.
TEST(CWinApp, EachSimulatedProcessHasItsOwnApplication) {
  platform::TestMachine machine;
  platform::RunningProgram::Current().Start(u"C:\\Tools\\First.exe", u"");
  App first;
  ASSERT_EQ(AfxWinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL), 7);
  const DWORD secondProcess = machine->Get<platform::Processes>().Start(u"Second.exe");
  struct Second : CWinApp {
    BOOL InitInstance() override {
      seenInside = AfxGetApp();
      return FALSE;
    }
    CWinApp* seenInside = nullptr;
  };
  CWinApp* seenOnSecond = nullptr;
  CWinApp* madeOnSecond = nullptr;
  // The first promise tells the main thread that the second application has run; the second one
  // keeps that object alive until the main thread has looked up its own. Without the wait, the
  // lookup could happen after the second application was gone.
  std::promise<void> started, checked;
  std::thread secondThread([&] {
    // The thread is bound before the object is constructed, because an application registers with
    // the process of the thread that makes it.
    machine->Get<platform::Processes>().BindCurrentThread(secondProcess);
    Second second;
    madeOnSecond = &second;
    AfxWinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
    // Copied out because the object ends with the thread function. The main thread reads the copy
    // after the join.
    seenOnSecond = second.seenInside;
    started.set_value();
    checked.get_future().wait();
  });
  started.get_future().wait();
  EXPECT_EQ(AfxGetApp(), &first);
  checked.set_value();
  secondThread.join();
  EXPECT_EQ(seenOnSecond, madeOnSecond);
  EXPECT_EQ(AfxGetApp(), &first);
}

// The mail support's texts are the framework's own, shown by id; its library stays loaded for
// the process, which is the machine's program.
TEST(CWinApp, MailStateKeepsItsLibraryAndItsTextsShowByTheirIds) {
  // The second round gets a new machine and shows that the handle stored in the first round does
  // not carry over.
  for (int run = 0; run < 2; ++run) {
    platform::TestMachine machine;
    ASSERT_NE(AfxGetMailState(), nullptr);
    EXPECT_EQ(AfxGetMailState()->m_hInstMail, nullptr) << "a new process has loaded nothing";
    // The machine's address serves only as a recognisable non-null value; nothing is loaded from
    // it.
    AfxGetMailState()->m_hInstMail = reinterpret_cast<HINSTANCE>(&machine);
    EXPECT_EQ(AfxGetMailState()->m_hInstMail, reinterpret_cast<HINSTANCE>(&machine));
    for (const auto& [id, text] : {std::pair{AFX_IDP_FAILED_MAPI_LOAD, u"Unable to load mail system support."},
                                   std::pair{AFX_IDP_INVALID_MAPI_DLL, u"Mail system DLL is invalid."}}) {
      AfxMessageBox(id);
      const auto box = machine->Get<platform::MessageBoxes>().Last();
      ASSERT_TRUE(box.has_value());
      EXPECT_EQ(box->text, text);
    }
  }
}

TEST(CWinApp, ProfileLivesUnderTheRegistryKeyAndFallsBackToDefaults) {
  platform::TestMachine machine;
  platform::RunningProgram::Current().Start(u"C:\\Program Files\\Sonavel\\Sonavel.exe", u"");
  App app;
  // This call gives the application its name without running AfxWinMain. The name is part of the
  // registry path checked below.
  app.SetCurrentHandles(nullptr, nullptr, SW_SHOW);
  // No registry key yet: no profile.
  EXPECT_EQ(app.GetProfileInt(u"Button Presets", u"RecordTimer", -1), static_cast<UINT>(-1));
  EXPECT_FALSE(app.WriteProfileInt(u"Button Presets", u"RecordTimer", 1500));

  app.SetRegistryKey(u"Tellvarn");
  EXPECT_TRUE(app.WriteProfileInt(u"Button Presets", u"RecordTimer", 1500));
  // The backslash in the section makes a nested key, "2" under "Button Presets".
  EXPECT_TRUE(app.WriteProfileInt(u"Button Presets\\2", u"Player", -1));
  EXPECT_TRUE(app.WriteProfileString(u"Button Presets\\2", u"Url", u"http://radio/asx"));
  EXPECT_EQ(app.GetProfileInt(u"Button Presets", u"RecordTimer", 0), 1500u);
  // The value is stored as an unsigned DWORD, so -1 comes back only after the cast to int.
  EXPECT_EQ(static_cast<int>(app.GetProfileInt(u"Button Presets\\2", u"Player", 5)), -1);
  EXPECT_EQ(app.GetProfileString(u"Button Presets\\2", u"Url"), u"http://radio/asx");

  auto& registry = machine->Get<platform::Registry>();
  const auto stored = registry.ValueAt(u"HKEY_CURRENT_USER\\Software\\Tellvarn\\Sonavel\\Button Presets\\2", u"Player");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->type, REG_DWORD);
  // Two bytes are too few for a DWORD. The read gives the default 4 instead of a number built from
  // part of the data.
  const BYTE shortDword[] = {1, 2};
  registry.SetValueAt(u"HKEY_CURRENT_USER\\Software\\Tellvarn\\Sonavel\\Button Presets", u"Short", REG_DWORD,
                      shortDword);
  EXPECT_EQ(app.GetProfileInt(u"Button Presets", u"Short", 4), 4u);

  // Missing entries and entries of another type read as the default.
  EXPECT_EQ(app.GetProfileInt(u"Button Presets\\2", u"Url", 9), 9u);
  EXPECT_EQ(app.GetProfileString(u"Button Presets\\2", u"Player", u"none"), u"none");
  EXPECT_EQ(app.GetProfileInt(u"Missing", u"Nothing", 3), 3u);

  // A null value deletes the entry, so the next read falls back to its default.
  EXPECT_TRUE(app.WriteProfileString(u"Button Presets\\2", u"Url", nullptr));
  EXPECT_EQ(app.GetProfileString(u"Button Presets\\2", u"Url", u"gone"), u"gone");
}

TEST(AfxSocketInit, ReportsWhetherSocketsStarted) {
  platform::TestMachine machine;
  EXPECT_TRUE(AfxSocketInit());
  machine->Get<platform::SocketLibrary>().FailStartup(WSASYSNOTREADY);
  WSADATA data{};
  EXPECT_FALSE(AfxSocketInit(&data));
}

TEST(AfxSocketInit, TheProgramEndEndsTheSocketsItStarted) {
  platform::TestMachine machine;
  struct SocketApp : CWinApp {
    BOOL InitInstance() override {
      started = AfxSocketInit();
      return FALSE;
    }
    BOOL started = FALSE;
  } app;
  // InitInstance starts the sockets and returns FALSE, and AfxWinMain ends them on its way out.
  // That brings the machine's count of starts back to 0.
  AfxWinMain(nullptr, nullptr, nullptr, SW_SHOW);
  EXPECT_TRUE(app.started);
  EXPECT_EQ(machine->Get<platform::SocketLibrary>().Starts(), 0);
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR);  // nothing left to end
}

}  // namespace
