/*
 * Checks how a command line is split into arguments, cut down to its tail and reported through the
 * Windows calls. The splitting and tail tests are tables run straight against the platform
 * functions. The others create a TestMachine first, then set a program path or start on the
 * current RunningProgram and read it back through calls such as GetCommandLineW and
 * GetModuleFileNameW. The last test does this from two threads, to show that a start made for one
 * thread stays with it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/RunningProgram.h"
#include "platform/files/tests/TestText.h"
#include "platform/machine/TestMachine.h"
#include "win/errors.h"
#include "win/kernel.h"
#include "win/process.h"

namespace {

using Args = std::vector<std::string>;

Args Split(std::u16string_view line) {
  Args out;
  for (const auto& arg : platform::SplitCommandLine(line)) out.push_back(Narrow(arg));
  return out;
}

TEST(CommandLine, SplitsAsTheCRuntimeDoes) {
  struct Case {
    std::u16string line;
    Args args;
  };
  // C++ escaping doubles each backslash: the third row holds three backslashes and a quote, which
  // become one backslash and a literal quote. A leading blank ends the program name at once and
  // leaves it empty, while an empty line has no arguments at all.
  const Case cases[] = {
      {u"p \"abc\" d e", {"p", "abc", "d", "e"}},
      {u"p a\\\\b d\"e f\"g h", {"p", "a\\\\b", "de fg", "h"}},
      {u"p a\\\\\\\"b c d", {"p", "a\\\"b", "c", "d"}},          // 2n+1 backslashes: n and a quote
      {u"p a\\\\\\\\\"b c\" d e", {"p", "a\\\\b c", "d", "e"}},  // 2n backslashes: n, and quoting
      {u"p a\"b\"\" c d", {"p", "ab\" c d"}},                     // "" inside quotes
      {u"p \"\" x", {"p", "", "x"}},
      {u"p \t  x\t", {"p", "x"}},
      {u"p \"C:\\dir\\\\\" x", {"p", "C:\\dir\\", "x"}},
      {u"p \"unterminated arg", {"p", "unterminated arg"}},
      // The program name is taken as it stands: quotes, blanks and backslashes.
      {u"\"C:\\Program Files\\CRV2.exe\" /remind /language=DE", {"C:\\Program Files\\CRV2.exe", "/remind", "/language=DE"}},
      {u"\"C:\\a b\\x.exe\"next", {"C:\\a b\\x.exe", "next"}},
      {u"C:\\dir\\a\"b.exe x", {"C:\\dir\\a\"b.exe", "x"}},
      {u" leading", {"", "leading"}},
      {u"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.line), c.args) << Narrow(c.line);
}

TEST(CommandLine, TailIsWhatWinMainReceives) {
  struct Case {
    std::u16string line;
    std::string tail;
  };
  // The tail is raw text: quotes are not interpreted and trailing blanks stay, but the blanks
  // after the program name are skipped. An unterminated quote makes the whole line the program
  // name.
  const Case cases[] = {
      {u"\"C:\\Temp\\ENR1.TMP\" 1234 C:\\Program Files\\CRV2.exe", "1234 C:\\Program Files\\CRV2.exe"},
      {u"C:\\x.exe    Minimize  ", "Minimize  "},
      {u"C:\\x.exe", ""},
      {u"\"C:\\unterminated", ""},
      {u"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Narrow(platform::CommandTail(c.line)), c.tail) << Narrow(c.line);
}

TEST(CommandLine, ArgvIsOneBlock) {
  platform::TestMachine machine;
  int count = -1;
  LPWSTR* argv = CommandLineToArgvW(u"\"C:\\Program Files\\Sonavel\\Sonavel.exe\" /Minimize \"two words\"", &count);
  ASSERT_NE(argv, nullptr);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(Narrow(argv[1]), "/Minimize");
  EXPECT_EQ(Narrow(argv[2]), "two words");
  // The array ends with a null pointer that the count does not include.
  EXPECT_EQ(argv[3], nullptr);
  LocalFree(argv);

  platform::RunningProgram::Current().SetExecutablePath(u"C:\\Program Files\\Harrowgate\\CRV2.exe");
  // An empty line gives the path of the running program as the only argument, so that path has to
  // be set first.
  argv = CommandLineToArgvW(u"", &count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(Narrow(argv[0]), "C:\\Program Files\\Harrowgate\\CRV2.exe");
  LocalFree(argv);
  EXPECT_EQ(CommandLineToArgvW(u"x", nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(RunningProgram, CommandLineAndModulePaths) {
  platform::TestMachine machine;
  auto& program = platform::RunningProgram::Current();
  // Before any Start, the command line is just the quoted path of the program.
  EXPECT_EQ(Narrow(GetCommandLineW()), "\"" + Narrow(program.ExecutablePath()) + "\"");
  program.Start(u"C:\\Program Files\\Tellvarn\\Sonavel.exe", u"Minimize TBNoHack");
  EXPECT_EQ(Narrow(GetCommandLineW()), "\"C:\\Program Files\\Tellvarn\\Sonavel.exe\" Minimize TBNoHack");

  WCHAR path[MAX_PATH];
  // The 37 letters of the path, without the terminator.
  EXPECT_EQ(GetModuleFileNameW(nullptr, path, MAX_PATH), 37u);
  EXPECT_EQ(Narrow(path), "C:\\Program Files\\Tellvarn\\Sonavel.exe");
  // Too small: cut, terminated, nSize returned.
  WCHAR small[8];
  // Seven letters and the terminator fill the buffer. A result equal to the size marks a cut path,
  // since a complete one reports at least one less.
  EXPECT_EQ(GetModuleFileNameW(nullptr, small, 8), 8u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(Narrow(small), "C:\\Prog");

  // These handles are made-up values; each has to be registered with the program before its path
  // can be found.
  auto* main = reinterpret_cast<HMODULE>(0x400000);
  auto* library = reinterpret_cast<HMODULE>(0x10000000);
  EXPECT_EQ(GetModuleFileNameW(main, path, MAX_PATH), 0u);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  program.SetMainModule(main);
  program.SetModulePath(library, u"C:\\WINDOWS\\system32\\hid.dll");
  EXPECT_EQ(GetModuleFileNameW(main, path, MAX_PATH), 37u);
  EXPECT_EQ(GetModuleFileNameW(library, path, MAX_PATH), 27u);
  EXPECT_EQ(Narrow(path), "C:\\WINDOWS\\system32\\hid.dll");
}

TEST(RunningProgram, AThreadRunsItsOwnStart) {
  platform::TestMachine machine;
  auto& program = platform::RunningProgram::Current();
  program.Start(u"C:\\Program Files\\Sonavel\\Sonavel.exe", u"");
  std::string line;
  std::string exe;
  // The strings are written by the second thread and read only after join, so they need no lock.
  std::thread second([&] {
    program.StartOnThisThread(u"C:\\Other\\Sonavel.exe", u"/Close");
    line = Narrow(GetCommandLineW());
    WCHAR path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    exe = Narrow(path);
    program.EndOnThisThread();
    // Once its own start has ended, the thread sees the program's common start again.
    EXPECT_EQ(Narrow(GetCommandLineW()), "\"C:\\Program Files\\Sonavel\\Sonavel.exe\"");
  });
  second.join();
  EXPECT_EQ(line, "\"C:\\Other\\Sonavel.exe\" /Close");
  EXPECT_EQ(exe, "C:\\Other\\Sonavel.exe");
  // The first thread's command line is the same as before the other thread ran.
  EXPECT_EQ(Narrow(GetCommandLineW()), "\"C:\\Program Files\\Sonavel\\Sonavel.exe\"");
}

}  // namespace
