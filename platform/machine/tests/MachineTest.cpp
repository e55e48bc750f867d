/*
 * Checks the machine itself: which one is current, its components, the per-thread last error,
 * captured debug output and the version it reports. Settings are changed on the TestMachine and
 * read back through the Windows calls, which shows that these reach the current machine.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/machine/TestMachine.h"
#include "win/debug.h"
#include "win/errors.h"
#include "win/version.h"

namespace {

using platform::Machine;
using platform::TestMachine;

TEST(Machine, TestMachineIsCurrentAndFreshThenRemoved) {
  std::filesystem::path folder;
  {
    TestMachine m;
    folder = m.Folder();
    EXPECT_EQ(&Machine::Current(), &m.machine());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    {
      // Takes over while it lives; its end must bring back m and not the default machine.
      TestMachine inner;
      EXPECT_EQ(&Machine::Current(), &inner.machine());
    }
    EXPECT_EQ(&Machine::Current(), &m.machine());
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
}

struct Counter : Machine::Component {
  int value = 0;
};
// Its constructor calls Get while the outer Get still holds the component lock, which works
// because that mutex is recursive.
struct NeedsMachine : Machine::Component {
  explicit NeedsMachine(Machine& m) : counter(m.Get<Counter>()) {}
  Counter& counter;
};

TEST(Machine, ComponentsAreMadeOncePerMachine) {
  TestMachine a;
  a->Get<Counter>().value = 5;
  // Seeing the 5 proves that the reference leads to the Counter made on the line before, not a
  // second one.
  EXPECT_EQ(a->Get<NeedsMachine>().counter.value, 5);
  TestMachine b;
  EXPECT_EQ(b->Get<Counter>().value, 0);
}

TEST(Machine, LastErrorIsPerThread) {
  SetLastError(ERROR_ACCESS_DENIED);
  // Differs from ERROR_SUCCESS, so the check below cannot pass unless the thread stored its own
  // value.
  DWORD seen = 1;
  std::thread([&] {
    seen = GetLastError();
    SetLastError(ERROR_INVALID_HANDLE);
  }).join();
  EXPECT_EQ(seen, ERROR_SUCCESS);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(Machine, DebugOutputIsCapturedFromEveryThread) {
  TestMachine m;
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back([] { OutputDebugStringW(u"line\n"); });
  for (auto& t : threads) t.join();
  // Sent after the joins, so it is surely the last of the 4 + 1 entries. The byte E9 has to arrive
  // as the character U+00E9.
  OutputDebugStringA("caf\xE9\n");
  auto output = m->DebugOutput();
  ASSERT_EQ(output.size(), 5u);
  EXPECT_EQ(output.back(), u"caf\u00E9\n");
  OutputDebugStringW(nullptr);
  EXPECT_EQ(m->DebugOutput().size(), 5u);
}

TEST(Machine, DebuggerAsTheMachineSays) {
  TestMachine m;
  EXPECT_FALSE(IsDebuggerPresent());
  m->SetDebuggerPresent(true);
  EXPECT_TRUE(IsDebuggerPresent());
  DebugBreak();
  EXPECT_EQ(m->DebugBreakCount(), 1);
}

TEST(Machine, ReportsItsWindowsVersion) {
  TestMachine m;
  struct Case {
    platform::WindowsVersion version;
    DWORD major, minor;
  };
  for (auto c : {Case{platform::WindowsVersion::XP, 5, 1}, Case{platform::WindowsVersion::XP64, 5, 2},
                 Case{platform::WindowsVersion::Vista, 6, 0}}) {
    m->SetVersion(c.version);
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_EQ(info.dwMajorVersion, c.major);
    EXPECT_EQ(info.dwMinorVersion, c.minor);
    EXPECT_EQ(LOBYTE(GetVersion()), c.major);
  }
  OSVERSIONINFOW bad{};
  // Matches the size of neither structure form, so the call must refuse it.
  bad.dwOSVersionInfoSize = 3;
  EXPECT_FALSE(GetVersionExW(&bad));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  m->SetVersionQueryFails(true);
  OSVERSIONINFOW refused{};
  refused.dwOSVersionInfoSize = sizeof(refused);
  EXPECT_FALSE(GetVersionExW(&refused));
  // Still zero from the initialiser: the refused call wrote nothing.
  EXPECT_EQ(refused.dwMajorVersion, 0u);
  // The loop above ended on Vista, hence 6.
  EXPECT_EQ(LOBYTE(GetVersion()), 6) << "GetVersion still answers";
  m->SetVersionQueryFails(false);
  // The structure can be used again as it is, because the refusal left its size field alone.
  EXPECT_TRUE(GetVersionExW(&refused));
}

}  // namespace
