/*
 * Runs ShellExecuteW and DoEnvironmentSubstW against a simulated machine. The fixture plants
 * programs, text files and registry classes, opens a target, and compares the returned number and
 * the command line the launcher recorded. Files and classes must be in place before the call,
 * since it looks them up then.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/files/FileSystem.h"
#include "platform/files/tests/TestText.h"
#include "platform/kernel/Kernel.h"
#include "platform/machine/TestMachine.h"
#include "platform/process/Environment.h"
#include "platform/process/ProcessLauncher.h"
#include "platform/registry/Registry.h"
#include "win/errors.h"
#include "win/shell.h"
#include "win/user.h"

namespace {

using platform::ProcessLauncher;
using platform::TestMachine;

class ShellExecute : public ::testing::Test {
 protected:
  // ASSERT_EQ leaves only this helper, so the test itself goes on after a failed plant.
  void Plant(std::u16string_view path) { ASSERT_EQ(ProcessLauncher::Current().PlantProgram(path), ERROR_SUCCESS); }
  // The folder is made first because ofstream creates none. The path needs a backslash: without
  // one, the whole path would be taken as the folder.
  void PlantText(std::u16string_view path) {
    auto& files = platform::FileSystem::Current();
    ASSERT_TRUE(files.MakeFolders(std::u16string(path.substr(0, path.rfind(u'\\')))));
    std::ofstream(files.HostPath(path)) << "text\n";
  }
  // Sets the key's default value, the one with an empty name. Commands that hold %names% are
  // stored as REG_EXPAND_SZ.
  void Classes(std::u16string_view key, std::u16string_view value, DWORD type = REG_SZ) {
    machine_.machine().Get<platform::Registry>().SetValueAt(u"HKLM\\SOFTWARE\\Classes\\" + std::u16string(key), u"",
                                                            type, platform::StringValueBytes(value));
  }
  // The returned HINSTANCE is only a number: above 32 for a start, otherwise the error.
  INT_PTR Open(LPCWSTR file, LPCWSTR parameters = nullptr, LPCWSTR verb = u"open", LPCWSTR folder = nullptr) {
    return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, verb, file, parameters, folder, SW_RESTORE));
  }
  // With no start recorded this gives an empty one, so a comparison fails instead of back()
  // running on an empty list.
  platform::ProcessStart LastStart() {
    auto starts = ProcessLauncher::Current().Starts();
    return starts.empty() ? platform::ProcessStart{} : starts.back();
  }

  TestMachine machine_;
};

TEST_F(ShellExecute, AProgramStartsThroughCreateProcess) {
  Plant(u"C:\\Program Files\\Media Center\\ehshell.exe");
  // Compared again after both starts, to show that the process and thread handles were closed.
  const size_t handles = platform::Kernel::Current().Handles().Count();
  // As a registry command with its argument cut off leaves it: quoted.
  EXPECT_GT(Open(u"\"C:\\Program Files\\Media Center\\ehshell.exe\"", u"/directmedia:music"), 32);
  EXPECT_EQ(Narrow(LastStart().commandLine), "\"C:\\Program Files\\Media Center\\ehshell.exe\" /directmedia:music");
  EXPECT_EQ(LastStart().showCommand, SW_RESTORE);
  // The bare name is joined to the folder. The verb may be null because a program's start does not
  // look at it.
  EXPECT_GT(Open(u"ehshell.exe", nullptr, nullptr, u"C:\\Program Files\\Media Center"), 32);
  EXPECT_EQ(Narrow(LastStart().module), "C:\\Program Files\\Media Center\\ehshell.exe");
  EXPECT_EQ(platform::Kernel::Current().Handles().Count(), handles);
}

TEST_F(ShellExecute, AUrlOrDocumentOpensWithItsTypesCommand) {
  platform::Environment::Current().Set(u"ProgramFiles", u"C:\\Program Files");
  Plant(u"C:\\Program Files\\Browser\\browse.exe");
  Plant(u"C:\\WINDOWS\\system32\\notepad.exe");
  Plant(u"C:\\Players\\play.exe");
  // %1 stands inside quotes here and takes the URL, so nothing more is appended.
  Classes(u"http\\shell\\open\\command", u"\"%ProgramFiles%\\Browser\\browse.exe\" -nohome \"%1\"", REG_EXPAND_SZ);
  Classes(u".txt", u"txtfile");
  // An unquoted %1 is filled as it stands: the expected line has the path with its space and no
  // quotes.
  Classes(u"txtfile\\shell\\open\\command", u"%SystemRoot%\\system32\\notepad.exe %1", REG_EXPAND_SZ);
  Classes(u".m3u", u"Playlist");
  // The default value of the shell key names the verb used when the caller gives none, so a null
  // verb picks enqueue although open exists.
  Classes(u"Playlist\\shell", u"enqueue");
  // A command without %1 gets the document appended in quotes.
  Classes(u"Playlist\\shell\\enqueue\\command", u"C:\\Players\\play.exe /add");
  // %* takes the caller's parameters, and the document is still appended after them.
  Classes(u"Playlist\\shell\\open\\command", u"C:\\Players\\play.exe %*");
  // Stored as .TXT but asked for as .txt in lower case: the class is found all the same, and the
  // command line shows the spelling on disk.
  PlantText(u"C:\\My Music\\notes.TXT");
  PlantText(u"C:\\My Music\\list.m3u");

  const struct {
    LPCWSTR file;
    LPCWSTR parameters;
    LPCWSTR verb;
    const char* line;
  } cases[] = {
      {u"http://radio.example/listen?id=7", nullptr, u"open",
       "\"C:\\Program Files\\Browser\\browse.exe\" -nohome \"http://radio.example/listen?id=7\""},
      {u"c:\\my music\\notes.txt", nullptr, u"open", "C:\\WINDOWS\\system32\\notepad.exe C:\\My Music\\notes.TXT"},
      {u"C:\\My Music\\list.m3u", nullptr, nullptr, "C:\\Players\\play.exe /add \"C:\\My Music\\list.m3u\""},
      {u"C:\\My Music\\list.m3u", u"/shuffle", u"open", "C:\\Players\\play.exe /shuffle \"C:\\My Music\\list.m3u\""},
  };
  for (const auto& c : cases) {
    EXPECT_GT(Open(c.file, c.parameters, c.verb), 32) << Narrow(c.file);
    EXPECT_EQ(Narrow(LastStart().commandLine), c.line);
  }
  // One start per case, so no target was opened twice.
  EXPECT_EQ(ProcessLauncher::Current().Starts().size(), std::size(cases));
}

TEST_F(ShellExecute, FailuresAreTheShellsSmallNumbers) {
  // This also creates C:\Docs, so a missing file there is "file not found", while one in
  // C:\Nowhere is "path not found".
  PlantText(u"C:\\Docs\\data.xyz");
  // The name passes for a program but the content is text, so the failure comes from loading it.
  PlantText(u"C:\\Docs\\fake.exe");
  PlantText(u"C:\\Docs\\song.mp3");
  Classes(u".mp3", u"mp3file");
  Classes(u"mp3file\\shell\\open\\command", u"\"C:\\Gone\\player.exe\" \"%1\"");
  const struct {
    LPCWSTR file;
    INT_PTR result;
  } cases[] = {
      {u"C:\\Docs\\data.xyz", SE_ERR_NOASSOC},       // a type nothing opens
      {u"C:\\Docs\\noext", SE_ERR_FNF},
      {u"zzz://somewhere", SE_ERR_NOASSOC},
      {u"C:\\Docs\\missing.txt", SE_ERR_FNF},
      {u"C:\\Nowhere\\missing.txt", SE_ERR_PNF},
      {u"C:\\Docs\\missing.exe", SE_ERR_FNF},
      {u"C:\\Docs\\fake.exe", ERROR_BAD_FORMAT},
      {u"C:\\Docs\\song.mp3", SE_ERR_PNF},  // its type's program's folder is gone
      {u"", SE_ERR_FNF},
      {nullptr, SE_ERR_FNF},
  };
  for (const auto& c : cases) EXPECT_EQ(Open(c.file), c.result) << Narrow(c.file ? c.file : u"(null)");
  // A refused call must not leave a process behind.
  EXPECT_TRUE(ProcessLauncher::Current().Starts().empty());
}

// The size given to the call is smaller than the real buffer in some rows, to test the limit
// exactly: "no names" has 8 characters and fits in 9.
TEST(DoEnvironmentSubst, ExpandsInPlaceOrLeavesTheBufferAsItWas) {
  TestMachine m;
  platform::Environment::Current().Set(u"Player", u"C:\\Program Files\\Player");
  const struct {
    std::u16string_view text;
    UINT size;
    bool fits;
    const char* after;
  } cases[] = {
      {u"%PLAYER%\\play.exe %Unknown%", 64, true, "C:\\Program Files\\Player\\play.exe %Unknown%"},
      {u"%PLAYER%\\play.exe", 33, true, "C:\\Program Files\\Player\\play.exe"},  // 32 and the terminator
      {u"%PLAYER%\\play.exe", 32, false, "%PLAYER%\\play.exe"},
      {u"no names", 9, true, "no names"},
      {u"%ProgramFiles%\\Player\\play.exe", 64, true, "C:\\Program Files\\Player\\play.exe"},
      {u"%SystemRoot%;%windir%", 64, true, "C:\\WINDOWS;C:\\WINDOWS"},
  };
  for (const auto& c : cases) {
    std::u16string buffer(c.text);
    // The '#' filling up to 64 characters reveals a write to the buffer's end.
    buffer.resize(64, u'#');
    buffer[c.text.size()] = u'\0';
    const DWORD result = DoEnvironmentSubstW(buffer.data(), c.size);
    EXPECT_EQ(HIWORD(result), c.fits ? TRUE : FALSE) << c.after;
    EXPECT_EQ(Narrow(buffer.c_str()), c.after);
    // The low word is the length without the terminator, or the given size on failure. The rows
    // with sizes 33 and 32 both give 32 here, so only the high word tells them apart.
    EXPECT_EQ(LOWORD(result), c.fits ? std::char_traits<char>::length(c.after) : c.size);
    EXPECT_EQ(buffer.back(), u'#');
  }
}

}  // namespace
