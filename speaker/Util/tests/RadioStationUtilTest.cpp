/*
 * Checks the text helpers with tables of inputs and expected results, and the program starts on a
 * simulated machine. The command-line tests split each built line again to show that path and
 * argument survive. The launch tests plant program files, then compare the recorded starts, the
 * debug output and the count of open handles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/FileSystem.h"
#include "platform/kernel/Kernel.h"
#include "platform/machine/TestMachine.h"
#include "platform/process/ProcessLauncher.h"
#include "platform/resources/VersionFile.h"
#include "platform/user/SimulatedProgram.h"
#include "speaker/Util/RadioStationUtil.h"
#include "win/errors.h"
#include "win/process.h"

namespace {

// Each UTF-16 unit is cut to one char, so expected texts must stay within ASCII; narrow strings
// also print readably when a check fails.
std::string Narrow(const CString& text) { return std::string(text.Str().begin(), text.Str().end()); }

// Fractions are cut, not rounded: 59.9 stays "00:59". The pair 3599 and 3600 marks the point where
// the hours appear.
TEST(FormatSeconds, MinutesBelowAnHourHoursFromOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "00:00"},         {59.9, "00:59"},       {60, "01:00"},       {3599, "59:59"},
      {3600, "1:00:00"},    {36000, "10:00:00"},   {3725.5, "1:02:05"}, {429.0, "07:09"},
      {-5, "00:00"},        {-0.0, "00:00"},       {nan, "00:00"},      {-nan, "00:00"},
      {inf, "00:00"},       {-inf, "00:00"},       {0x1p63, "00:00"},   {1e300, "00:00"},
      // Below 2^63 the hours keep their low 32 bits only.
      {3600.0 * 0x1p31, "-2147483648:00:00"},       {3600.0 * 0x1p32 + 3661, "1:01:01"},
  };
  // For 3600 * 2^31 the hours' low 32 bits read as the most negative int, while minutes and
  // seconds cancel to 0. For 3600 * 2^32 + 3661 the low parts are 1, 61 and 3661, which give
  // "1:01:01".
  for (const auto& c : cases) EXPECT_EQ(Narrow(FormatSeconds(c.seconds)), c.text) << c.seconds;
}

TEST(IsStreamUrl, OnlyThreeSchemesInLowerCase) {
  const struct {
    const char16_t* text;
    int stream;
  } cases[] = {
      {u"mms://radio.example/live", 1}, {u"http://radio.example/a.pls", 1}, {u"uvox://station", 1},
      {u"MMS://radio.example/live", 0}, {u"Http://radio.example", 0},      {u"https://radio.example", 0},
      {u"rtsp://radio.example", 0},     {u"My Favourites", 0},             {u"C:\\Music\\a.mp3", 0},
      {u" http://radio.example", 0},    {u"http:/", 0},                    {u"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(IsStreamUrl(c.text), c.stream) << Narrow(c.text);
}

TEST(CountOccurrences, OverlappingMatchesCountAndAnEmptyPatternNone) {
  // The matches start at 0 and 2 and share the middle space.
  EXPECT_EQ(CountOccurrences(u" - - ", u" - "), 2);
  EXPECT_EQ(CountOccurrences(u"aaaa", u"aa"), 3);
  EXPECT_EQ(CountOccurrences(u"Artist - Title", u"-"), 1);
  EXPECT_EQ(CountOccurrences(u"Artist - Title", u"artist"), 0);  // case counts
  EXPECT_EQ(CountOccurrences(u"", u"-"), 0);
  EXPECT_EQ(CountOccurrences(u"abc", u""), 0);
  EXPECT_EQ(CountOccurrences(u"", u""), 0);
  // The explicit length keeps the NUL inside the string; a plain literal would end there. The row
  // exercises the check of the first character, not one of the length.
  EXPECT_EQ(CountOccurrences(u"abc", CString(std::u16string(u"\0b", 2))), 0);  // empty up to its NUL
}

// Each row follows one route through the split: the spaced hyphen, the single bare hyphen, or no
// cut at all. In "- - -" only the middle hyphen has spaces on both sides, so the outer ones become
// the two parts.
TEST(SplitArtistTitle, OneSeparatorSplitsAnythingElseIsAllTitle) {
  const struct {
    const char16_t* text;
    const char* artist;
    const char* title;
  } cases[] = {
      {u"  Artist  -  Title ", "Artist", "Title"},
      {u"Artist-Title", "Artist", "Title"},
      {u"Artist -Title", "Artist", "Title"},  // no " - ": the single hyphen splits
      {u"\tArtist\t-\tTitle\r\n", "Artist", "Title"},
      {u"Jay-Z - Song", "Jay-Z", "Song"},  // one " - " wins over the other hyphens
      {u"A - B - C", "", "A - B - C"},
      {u" - - ", "", "- -"},  // two overlapping separators
      {u"- - -", "-", "-"},
      {u"a-b-c", "", "a-b-c"},
      {u"Plain title", "", "Plain title"},
      {u"Artist - ", "Artist", ""},
      {u"-", "", ""},
      {u"track01.mp3", "", "track01"},
      {u"Artist - Title.mp3", "Artist", "Title"},
      {u"old.mp3 new.mp3", "", "old.mp3 new.mp3"},  // ".mp3" first found before the end stays
      {u"Title.MP3", "", "Title.MP3"},
      {u".mp3", "", ""},
  };
  for (const auto& c : cases) {
    // The stale values show that success overwrites both outputs, also when the artist comes out
    // empty.
    CString artist = u"stale", title = u"stale";
    EXPECT_EQ(SplitArtistTitle(c.text, artist, title), S_OK) << Narrow(c.text);
    EXPECT_EQ(Narrow(artist), c.artist) << Narrow(c.text);
    EXPECT_EQ(Narrow(title), c.title) << Narrow(c.text);
  }
  // Fresh values prove that a failed call writes to neither output.
  CString artist = u"kept", title = u"kept too";
  EXPECT_EQ(SplitArtistTitle(u"", artist, title), E_FAIL);
  EXPECT_EQ(Narrow(artist), "kept");
  EXPECT_EQ(Narrow(title), "kept too");
}

// Compares the exact line and also splits it again, since a line can look right and still be read
// differently by the started program.
TEST(MakeCommandLine, QuotesSoTheRuntimeSplitsBackTheSameTwoParts) {
  const struct {
    const char16_t* executable;
    const char16_t* argument;
    const char* line;
    // Differs from the executable given when that one holds quotes, as these are dropped.
    const char16_t* program;  // as the program's runtime reads its name back
  } cases[] = {
      {u"C:\\Program Files\\Winamp\\winamp.exe", u"http://radio.example/a b?x=1&y=2",
       R"("C:\Program Files\Winamp\winamp.exe" "http://radio.example/a b?x=1&y=2")",
       u"C:\\Program Files\\Winamp\\winamp.exe"},
      {u"C:\\Program Files\\iTunes\\iTunes.exe", u"", R"("C:\Program Files\iTunes\iTunes.exe")",
       u"C:\\Program Files\\iTunes\\iTunes.exe"},
      {u"\"C:\\Program Files\\A\"\\a.exe", u"C:\\Music\\", R"("C:\Program Files\A\a.exe" "C:\Music\\")",
       u"C:\\Program Files\\A\\a.exe"},
      {u"d:/players/p.exe", u"a\\\\b\\", R"("d:/players/p.exe" "a\\b\\")", u"d:/players/p.exe"},
      {u"\\\\server\\share\\p.exe", u"%TEMP%\\list", R"("\\server\share\p.exe" "%TEMP%\list")",
       u"\\\\server\\share\\p.exe"},
  };
  for (const auto& c : cases) {
    const CString line = MakeCommandLine(c.executable, c.argument);
    EXPECT_EQ(Narrow(line), c.line);
    const std::vector<std::u16string> parts = platform::SplitCommandLine(line.Str());
    const std::u16string argument = c.argument;
    std::vector<std::u16string> want{c.program};
    // An empty argument must add no part at all, not an empty second one.
    if (!argument.empty()) want.push_back(argument);
    EXPECT_EQ(parts, want) << c.line;
  }

  // These must give an empty line. "C:winamp.exe" and "\Winamp\winamp.exe" look rooted but still
  // depend on the current folder or drive, and a quote in the argument would end its quoting
  // early.
  const struct {
    const char16_t* executable;
    const char16_t* argument;
  } refused[] = {
      {u"", u"http://radio.example"},
      {u"\"\"", u""},
      {u"winamp.exe", u"http://radio.example"},
      {u"Program Files\\Winamp\\winamp.exe", u""},
      {u"C:winamp.exe", u""},
      {u"\\Winamp\\winamp.exe", u""},
      {u"C:\\Winamp\\winamp.exe", u"http://a\" & calc.exe \""},
      {u"C:\\Winamp\\winamp.exe", u"http://a\r\nb"},
      {u"C:\\Winamp\\winamp.exe", u"a\tb"},
  };
  for (const auto& r : refused)
    EXPECT_TRUE(MakeCommandLine(r.executable, r.argument).IsEmpty()) << Narrow(r.executable) << " " << Narrow(r.argument);
}

// Gives each test its own simulated machine. Members are built in order, so machine_ exists before
// Kernel::Current() is asked for the handle table, and programs_ is destroyed before the machine.
class LaunchExecutableTest : public ::testing::Test {
 protected:
  // A program file bound to a program that runs until the test ends.
  void Plant(std::u16string_view path) {
    // A failed ASSERT leaves only Plant, not the calling test, and the path then stays unbound.
    ASSERT_EQ(platform::WriteProgramFile(path, nullptr), ERROR_SUCCESS);
    platform::ProcessLauncher::Current().Bind(path, [this](const platform::ProcessStart& start) -> platform::SimulatedProgram& {
      // The launcher receives a reference, so each program lives in its own allocation, which does
      // not move when the vector grows.
      programs_.push_back(std::make_unique<platform::SimulatedProgram>(start.processId, start.end));
      return *programs_.back();
    });
  }
  std::vector<platform::ProcessStart> Starts() { return platform::ProcessLauncher::Current().Starts(); }

  platform::TestMachine machine_;
  platform::HandleTable& handles_ = platform::Kernel::Current().Handles();
  std::vector<std::unique_ptr<platform::SimulatedProgram>> programs_;
};

TEST_F(LaunchExecutableTest, AnEmptyLineStartsNothing) {
  EXPECT_EQ(LaunchExecutable(u""), E_FAIL);
  // A relative path makes MakeCommandLine return an empty line, which is refused before
  // CreateProcessW; hence no start and no trace.
  EXPECT_EQ(LaunchExecutable(MakeCommandLine(u"winamp.exe", u"http://radio.example")), E_FAIL);
  EXPECT_TRUE(Starts().empty());
  EXPECT_TRUE(machine_->DebugOutput().empty());
}

// Shows why the quotes matter: the same path starts a different program without them.
TEST_F(LaunchExecutableTest, AnUnquotedPathStartsAPlantedProgramTheQuotedLineTheRightOne) {
  Plant(u"C:\\Program Files\\Winamp\\winamp.exe");
  Plant(u"C:\\Program.exe");
  // Counted after planting, so that a difference can only come from the launches.
  const size_t before = handles_.Count();

  EXPECT_EQ(LaunchExecutable(u"C:\\Program Files\\Winamp\\winamp.exe http://radio.example"), S_OK);
  ASSERT_EQ(Starts().size(), 1u);
  // Windows tries the unquoted line up to its first space, "C:\Program", and adds ".exe", which
  // finds the planted file before the longer path is tried.
  EXPECT_EQ(Narrow(Starts()[0].module), "C:\\Program.exe");

  const CString line = MakeCommandLine(u"C:\\Program Files\\Winamp\\winamp.exe", u"http://radio.example");
  EXPECT_EQ(LaunchExecutable(line), S_OK);
  ASSERT_EQ(Starts().size(), 2u);
  const platform::ProcessStart started = Starts()[1];
  EXPECT_EQ(Narrow(started.module), "C:\\Program Files\\Winamp\\winamp.exe");
  EXPECT_EQ(started.commandLine, line.Str());
  EXPECT_EQ(started.creationFlags, NORMAL_PRIORITY_CLASS);
  EXPECT_FALSE(started.inheritHandles);
  EXPECT_EQ(handles_.Count(), before);  // neither the process's handle nor its thread's stays open
  EXPECT_TRUE(machine_->DebugOutput().empty());
}

// The two paths fail for different reasons: C:\Data exists but lacks the file (2, file not found),
// while C:\No Folder does not exist (3, path not found).
TEST_F(LaunchExecutableTest, AFailedStartTracesTheLineAndTheError) {
  ASSERT_TRUE(platform::FileSystem::Current().MakeFolders(u"C:\\Data"));
  const size_t before = handles_.Count();
  EXPECT_EQ(LaunchExecutable(u"C:\\Data\\missing.exe"), E_FAIL);
  EXPECT_EQ(LaunchExecutable(u"\"C:\\No Folder\\x.exe\""), E_FAIL);
  // The line is traced as it was passed in, with its quotes.
  EXPECT_EQ(machine_->DebugText(),
            u"ERROR: LaunchExecutable (C:\\Data\\missing.exe) failed. (error=2)\n"
            u"ERROR: LaunchExecutable (\"C:\\No Folder\\x.exe\") failed. (error=3)\n");
  EXPECT_TRUE(Starts().empty());
  EXPECT_EQ(handles_.Count(), before);
}

}  // namespace
