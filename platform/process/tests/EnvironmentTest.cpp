/*
 * Checks how %NAME% references are expanded against the machine's environment, first through
 * Environment itself and then through ExpandEnvironmentStringsW. Most folder variables are
 * compared with what the folder functions report, so the two must agree for each Windows version
 * tried; further tests set and remove their own variables and cover the buffer lengths the Windows
 * function counts.
 */
#include <gtest/gtest.h>

#include "platform/files/tests/TestText.h"
#include "platform/machine/TestMachine.h"
#include "platform/process/Environment.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/process.h"

namespace {

using platform::Environment;
using platform::TestMachine;
using platform::WindowsVersion;

std::u16string Expanded(std::u16string_view text) { return Environment::Current().Expand(text); }

std::u16string KnownFolder(int csidl) {
  WCHAR path[MAX_PATH] = {};
  EXPECT_EQ(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
  return path;
}

TEST(Environment, FoldersAreTheKnownFoldersOfEachVersion) {
  TestMachine m;
  for (WindowsVersion version : {WindowsVersion::XP, WindowsVersion::XP64, WindowsVersion::Vista}) {
    m->SetVersion(version);
    WCHAR windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    WCHAR temp[MAX_PATH] = {};
    // GetTempPathW's result ends in a backslash and the variables' values do not, so the expected
    // text is one character shorter.
    const DWORD tempLength = GetTempPathW(MAX_PATH, temp);
    // %LOCALAPPDATA% is set for Vista only; on the XP versions the unknown name stays as written,
    // signs included.
    const struct {
      std::u16string_view text;
      std::u16string expected;
    } cases[] = {
        {u"%APPDATA%", KnownFolder(CSIDL_APPDATA)},
        {u"%UserProfile%\\Desktop", KnownFolder(CSIDL_PROFILE) + u"\\Desktop"},
        {u"%ProgramFiles%", KnownFolder(CSIDL_PROGRAM_FILES)},
        {u"%CommonProgramFiles%", KnownFolder(CSIDL_PROGRAM_FILES_COMMON)},
        {u"%SystemRoot%|%windir%", std::u16string(windows) + u"|" + windows},
        {u"%TEMP%|%TMP%", std::u16string(temp, tempLength - 1) + u"|" + std::u16string(temp, tempLength - 1)},
        {u"%HOMEDRIVE%%HOMEPATH%", KnownFolder(CSIDL_PROFILE)},
        {u"%ALLUSERSPROFILE%", version == WindowsVersion::Vista ? u"C:\\ProgramData"
                                                               : u"C:\\Documents and Settings\\All Users"},
        {u"%LOCALAPPDATA%",
         version == WindowsVersion::Vista ? KnownFolder(CSIDL_LOCAL_APPDATA) : u"%LOCALAPPDATA%"},
        {u"%PATH%", std::u16string(windows) + u"\\system32;" + windows + u";" + windows + u"\\System32\\Wbem"},
    };
    for (const auto& c : cases) EXPECT_EQ(Narrow(Expanded(c.text)), Narrow(c.expected)) << Narrow(c.text);
  }
}

TEST(Environment, ExpansionKeepsWhatNamesNoVariable) {
  TestMachine m;
  Environment::Current().Set(u"Player", u"C:\\Players");
  // In "100% of %PLAYER%" the first two signs enclose " of ", which names nothing; that text is
  // kept and the second sign opens PLAYER. In "%%PLAYER%" the empty name is treated the same way.
  const struct {
    std::u16string_view text;
    std::u16string_view expected;
  } cases[] = {
      {u"%PLAYER%\\a.exe", u"C:\\Players\\a.exe"},
      {u"%player%%Player%", u"C:\\PlayersC:\\Players"},
      {u"%NoSuchName%\\a.exe", u"%NoSuchName%\\a.exe"},
      {u"100% of %PLAYER%", u"100% of C:\\Players"},  // an unknown name's closing sign opens the next
      {u"50%", u"50%"},
      {u"%%PLAYER%", u"%C:\\Players"},
      {u"%%", u"%%"},
      {u"a %PLAYER", u"a %PLAYER"},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(Narrow(Expanded(c.text)), Narrow(c.expected)) << Narrow(c.text);

  // nullopt removes the variable, and the differing case shows that names match without regard to
  // it.
  Environment::Current().Set(u"WINDIR", std::nullopt);
  EXPECT_EQ(Narrow(Expanded(u"%windir%")), "%windir%");
  Environment::Current().Set(u"windir", u"W:");
  EXPECT_EQ(Narrow(Expanded(u"%WinDir%")), "W:");
}

TEST(Environment, ExpandEnvironmentStringsCountsTheTerminatorAndRefusesASmallBuffer) {
  TestMachine m;
  Environment::Current().Set(u"X", u"abcdef");
  WCHAR buffer[16];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  // "[abcdef]" has 8 characters and the terminator makes 9, which is also returned when no buffer
  // is given.
  EXPECT_EQ(ExpandEnvironmentStringsW(u"[%X%]", buffer, 16), 9u);
  EXPECT_EQ(Narrow(buffer), "[abcdef]");
  EXPECT_EQ(ExpandEnvironmentStringsW(u"[%X%]", nullptr, 0), 9u);
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  // 8 is one short: the needed 9 is returned, the first character becomes zero and the next keeps
  // its # fill. A buffer of exactly 9 is enough.
  EXPECT_EQ(ExpandEnvironmentStringsW(u"[%X%]", buffer, 8), 9u);
  EXPECT_EQ(buffer[0], u'\0');
  EXPECT_EQ(buffer[1], u'#');
  EXPECT_EQ(ExpandEnvironmentStringsW(u"[%X%]", buffer, 9), 9u);
  EXPECT_EQ(Narrow(buffer), "[abcdef]");
  EXPECT_EQ(ExpandEnvironmentStringsW(nullptr, buffer, 9), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
