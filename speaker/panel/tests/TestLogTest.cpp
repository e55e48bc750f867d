// The test log switched by a tester's program: one CR LF line per handled pod command, each a
// well-formed XML element, started afresh by each switch-on and closed by the switch-off; a log
// that cannot be created is reported with its path and leaves the mode off.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files/FileSystem.h"
#include "platform/user/MessageBoxes.h"
#include "platform/user/SimulatedProgram.h"
#include "speaker/device/PodMessage.h"
#include "speaker/panel/TestLog.h"
#include "speaker/panel/tests/LevelBench.h"

namespace {

using namespace panel_test;

struct TestLogBench {
  TestLogBench() { here.Create(); }

  // The tester's program switches the mode; the panel's answer.
  LRESULT Switch(UINT message) {
    LRESULT result = 0;
    tester.Run([&] { result = SendMessageW(here.dialog->m_hWnd, message, 0, 0); });
    return result;
  }
  void Key(UINT id) {
    WhileClockRuns(here, [&] { here.dialog->SendMessage(id, id, 0); });
  }
  std::string File() {
    std::ifstream in(here.session.Machine()->Get<platform::FileSystem>().HostPath(kTestLogPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  PanelHere here;
  platform::SimulatedProgram tester{u"tester.exe"};
};

TEST(TestLog, TheTesterSwitchesItOnAndOffAndEachHandledCommandAddsItsLine) {
  TestLogBench bench;
  bench.Key(PodMessage::Power);  // before the mode is on: no file
  EXPECT_EQ(bench.File(), "");
  EXPECT_EQ(bench.Switch(PodMessage::TestModeOn), 1);
  bench.Key(PodMessage::Power);
  bench.Key(PodMessage::PodArrived);
  bench.Key(PodMessage::Surround);  // without USB input it ends early and writes nothing
  // Buffered until the stream closes.
  EXPECT_EQ(bench.File(), "");
  EXPECT_EQ(bench.Switch(PodMessage::TestModeOff), 1);
  const std::string expected = "<test button=\"Power\" />\r\n<test button=\"None\" />\r\n";
  EXPECT_EQ(bench.File(), expected);

  // Each line is one XML element with the button's name.
  const std::string host = bench.here.session.Machine()->Get<platform::FileSystem>().HostPath(kTestLogPath).string();
  const std::string check =
      "/usr/bin/python3 -c \"import sys, xml.etree.ElementTree as ET\n"
      "lines = open(sys.argv[1], 'rb').read().split(b'\\r\\n')\n"
      "assert lines[-1] == b''\n"
      "names = [ET.fromstring(line).get('button') for line in lines[:-1]]\n"
      "assert names == ['Power', 'None'], names\" '" +
      host + "'";
  EXPECT_EQ(std::system(check.c_str()), 0);

  bench.Key(PodMessage::Power);
  EXPECT_EQ(bench.File(), expected);

  // On again: the file starts afresh, and a second switch-on truncates it again.
  bench.Switch(PodMessage::TestModeOn);
  bench.Key(PodMessage::VoteYes);
  EXPECT_EQ(bench.Switch(PodMessage::TestModeOn), 1);
  bench.Key(PodMessage::HeadPhoneToggle_40F);
  bench.Key(PodMessage::HWStatus);
  bench.Switch(PodMessage::TestModeOff);
  EXPECT_EQ(bench.File(), "<test button=\"HeadPhoneToggle\" />\r\n<test button=\"HWStatus\" />\r\n");
}

TEST(TestLog, NamesComeFromTheFirstMatchingRowAndUnknownIdsAreNone) {
  TestLogBench bench;
  bench.Switch(PodMessage::TestModeOn);
  for (DWORD id : {0x40Du, 0x41Du, 0x433u, 0x402u, 0x42Bu, 0x500u, 0x0u}) EXPECT_TRUE(WriteTestLog(id));
  bench.Switch(PodMessage::TestModeOff);
  EXPECT_EQ(bench.File(),
            "<test button=\"HeadPhoneToggle\" />\r\n<test button=\"VolumeMode\" />\r\n"
            "<test button=\"StravikToggle\" />\r\n<test button=\"None\" />\r\n<test button=\"None\" />\r\n"
            "<test button=\"None\" />\r\n<test button=\"None\" />\r\n");
}

TEST(TestLog, ALogThatCannotBeCreatedIsReportedWithItsPathAndTheModeStaysOff) {
  TestLogBench bench;
  // A folder where the file would be: the file cannot be created.
  ASSERT_TRUE(bench.here.session.Machine()->Get<platform::FileSystem>().MakeFolders(kTestLogPath));
  EXPECT_EQ(bench.Switch(PodMessage::TestModeOn), 1);
  const auto boxes = bench.here.session.Machine()->Get<platform::MessageBoxes>().Shown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, nullptr);
  EXPECT_EQ(boxes[0].text,
            u"Quenby Application Test Software failed to open the test result log file: C:\\QuenbyTestResults.txt");
  EXPECT_EQ(boxes[0].caption, u"Test Software");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK));
  EXPECT_EQ(g_pTestLog, nullptr);
  bench.Key(PodMessage::Power);
  EXPECT_EQ(bench.Switch(PodMessage::TestModeOff), 1);
}

}  // namespace
