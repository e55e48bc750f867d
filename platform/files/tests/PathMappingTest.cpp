/*
 * Checks how Windows path text becomes a host path, one stage at a time. Parsing turns text and a
 * current directory into a drive and a list of names without needing any files; case folding and
 * name conversion are tested alone. The drive tests then resolve paths against real host folders,
 * where stored names are found in any case. Throughout, text that would climb above a drive's root
 * must be refused, and a random test checks this on thousands of strings.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "platform/files/FileSystem.h"
#include "platform/files/HostName.h"
#include "platform/text/NoCase.h"
#include "platform/machine/TestMachine.h"
#include "platform/files/tests/TestText.h"
#include "win/errors.h"

namespace {

using platform::FileSystem;
using platform::ResolvedPath;
using platform::TestMachine;
using platform::WindowsPath;

struct ParseCase {
  std::u16string text;
  DWORD error;
  std::u16string full;  // expected when error is ERROR_SUCCESS
};

TEST(WindowsPath, ParsesAgainstTheCurrentDirectory) {
  // The drive keeps its default, which the relative cases expect to be C:.
  WindowsPath base;
  base.names = {u"Program Files", u"Sonavel"};
  const std::u16string longName(300, u'a');
  // The length is 3 + 240 + 1 + 15 = 259, which with a terminator just fills MAX_PATH. Adding "\d"
  // makes 261 and must fail.
  const std::u16string nearLimit = u"C:\\" + std::u16string(240, u'b') + u"\\" + std::u16string(15, u'c');
  // A relative path on the base's own drive starts from the base, while "D:rel.txt" starts at the
  // root of D:. Trailing dots and spaces are dropped, so "..." has no name left and is refused.
  // Device names are refused even with an extension or a trailing space. The text with an embedded
  // NUL is given its length, or it would end at "a".
  const ParseCase cases[] = {
      {u"C:\\Windows\\win.ini", ERROR_SUCCESS, u"C:\\Windows\\win.ini"},
      {u"c:/windows//system32/", ERROR_SUCCESS, u"C:\\windows\\system32"},
      {u"Art\\x.png", ERROR_SUCCESS, u"C:\\Program Files\\Sonavel\\Art\\x.png"},
      {u"..\\Other", ERROR_SUCCESS, u"C:\\Program Files\\Other"},
      {u".\\a\\.\\b\\..\\c", ERROR_SUCCESS, u"C:\\Program Files\\Sonavel\\a\\c"},
      {u"\\root.txt", ERROR_SUCCESS, u"C:\\root.txt"},
      {u"C:rel.txt", ERROR_SUCCESS, u"C:\\Program Files\\Sonavel\\rel.txt"},
      {u"D:rel.txt", ERROR_SUCCESS, u"D:\\rel.txt"},
      {u"C:\\", ERROR_SUCCESS, u"C:\\"},
      {u"name.txt. . ", ERROR_SUCCESS, u"C:\\Program Files\\Sonavel\\name.txt"},
      // Nothing climbs above the root of a drive.
      {u"..\\..\\..\\etc\\passwd", ERROR_ACCESS_DENIED, u""},
      {u"C:\\..\\etc", ERROR_ACCESS_DENIED, u""},
      {u"C:\\a\\..\\..", ERROR_ACCESS_DENIED, u""},
      {u"/etc/passwd", ERROR_SUCCESS, u"C:\\etc\\passwd"},
      {u"\\\\?\\C:\\x", ERROR_BAD_PATHNAME, u""},
      {u"\\\\.\\PhysicalDrive0", ERROR_BAD_PATHNAME, u""},
      {u"\\\\server\\share\\x", ERROR_BAD_PATHNAME, u""},
      {u"//server/share", ERROR_BAD_PATHNAME, u""},
      {std::u16string(u"a\0b", 3), ERROR_INVALID_NAME, u""},
      {u"C:\\a<b", ERROR_INVALID_NAME, u""},
      {u"C:\\a|b", ERROR_INVALID_NAME, u""},
      {u"C:\\a\"b", ERROR_INVALID_NAME, u""},
      {u"C:\\dir\\a:stream", ERROR_INVALID_NAME, u""},
      {u"C:\\a*b", ERROR_INVALID_NAME, u""},
      {u"C:\\a\x01", ERROR_INVALID_NAME, u""},
      {u"C:\\NUL", ERROR_INVALID_NAME, u""},
      {u"C:\\dir\\com1.txt", ERROR_INVALID_NAME, u""},
      {u"C:\\Lpt9 ", ERROR_INVALID_NAME, u""},
      {u"C:\\...", ERROR_INVALID_NAME, u""},
      {u"1:\\x", ERROR_INVALID_NAME, u""},
      {u"", ERROR_PATH_NOT_FOUND, u""},
      {u"C:\\" + longName, ERROR_FILENAME_EXCED_RANGE, u""},
      {nearLimit, ERROR_SUCCESS, nearLimit},
      {nearLimit + u"\\d", ERROR_FILENAME_EXCED_RANGE, u""},
  };
  for (const auto& c : cases) {
    WindowsPath out;
    EXPECT_EQ(WindowsPath::Parse(c.text, base, out), c.error) << Narrow(c.text);
    // The parsed path is looked at only on success; the cases promise nothing about it after an
    // error.
    if (c.error == ERROR_SUCCESS) {
      EXPECT_EQ(Narrow(out.Text()), Narrow(c.full));
    }
  }
}

TEST(WindowsPath, WildcardsOnlyInTheLastNameOfAPattern) {
  WindowsPath out;
  // The last argument allows wildcards, but only in the final name: the same flag does not help
  // "d*r" in the next check.
  EXPECT_EQ(WindowsPath::Parse(u"C:\\dir\\*.t?t", WindowsPath{}, out, true), ERROR_SUCCESS);
  EXPECT_TRUE(out.names.back() == u"*.t?t");
  EXPECT_EQ(WindowsPath::Parse(u"C:\\d*r\\x.txt", WindowsPath{}, out, true), ERROR_INVALID_NAME);
  EXPECT_EQ(WindowsPath::Parse(u"C:\\dir\\*.txt", WindowsPath{}, out, false), ERROR_INVALID_NAME);
}

TEST(NoCase, FoldsLatinGreekAndCyrillic) {
  EXPECT_TRUE(platform::EqualNoCase(u"New_Window_BASE.png", u"new_window_base.PNG"));
  EXPECT_TRUE(platform::EqualNoCase(u"\u00e9t\u00e9", u"\u00c9T\u00c9"));
  // The combining accent U+0301 has no case and must simply be equal on both sides.
  EXPECT_TRUE(platform::EqualNoCase(u"\u0434\u0430\u0301", u"\u0414\u0410\u0301"));
  EXPECT_TRUE(platform::EqualNoCase(u"\u03b1\u03b2", u"\u0391\u0392"));
  EXPECT_FALSE(platform::EqualNoCase(u"a", u"b"));
  EXPECT_FALSE(platform::EqualNoCase(u"ab", u"a"));
}

TEST(HostName, RoundTripsAndRefusesMalformedText) {
  // Covers characters of one, two, three and four UTF-8 bytes; the last is a surrogate pair in
  // UTF-16.
  const std::u16string name = u"caf\u00e9 \u4e2d \U0001F600";
  auto host = platform::HostNameFromWindows(name);
  ASSERT_TRUE(host);
  EXPECT_EQ(*host, "caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80");
  EXPECT_TRUE(platform::WindowsNameFromHost(*host) == name);
  // A high surrogate without its partner, and below a low one, have no UTF-8 form.
  EXPECT_FALSE(platform::HostNameFromWindows(u"a\xD800"));
  EXPECT_FALSE(platform::HostNameFromWindows(u"\xDC00"));
  // In order: a byte that never occurs in UTF-8, a lead byte alone, an overlong NUL, an encoded
  // surrogate, a value above U+10FFFF, and a three-byte character cut short.
  for (std::string bad : {"\xFF", "\xC3", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\xE4\xB8"})
    EXPECT_FALSE(platform::WindowsNameFromHost(bad)) << bad;
}

class DriveTest : public ::testing::Test {
 protected:
  // Writes straight to the host, so the files exist without having passed through the code under
  // test.
  void Write(const std::filesystem::path& host, const std::string& text = "x") {
    std::filesystem::create_directories(host.parent_path());
    std::ofstream(host) << text;
  }
  TestMachine machine_;
  // Must stay below machine_, since members are initialised in order and this one is taken from
  // it.
  FileSystem& fs_ = machine_->Get<FileSystem>();
};

TEST_F(DriveTest, LooksUpEveryNameWithoutRegardToCase) {
  const auto drive = fs_.DriveFolder();
  Write(drive / "Program Files" / "Sonavel" / "Art" / "New_window_base.png");
  ResolvedPath r;
  for (std::u16string spelling : {u"C:\\PROGRAM FILES\\sonavel\\art\\new_window_base.PNG",
                                  u"c:/program files/Sonavel/Art/New_window_base.png"}) {
    ASSERT_EQ(fs_.Resolve(spelling, r), ERROR_SUCCESS);
    EXPECT_TRUE(r.exists);
    EXPECT_FALSE(r.isDirectory);
    // Both spellings must lead to the name as stored, not as typed, since the host may tell upper
    // and lower case apart.
    EXPECT_EQ(r.host, drive / "Program Files" / "Sonavel" / "Art" / "New_window_base.png");
    EXPECT_TRUE(r.Text() == u"C:\\Program Files\\Sonavel\\Art\\New_window_base.png");
  }
  // A new name keeps the case it was given; a missing folder on the way is an error.
  ASSERT_EQ(fs_.Resolve(u"c:\\program files\\NewFile.TXT", r), ERROR_SUCCESS);
  // Resolving a new name succeeds with exists false as long as its parent folder is there.
  EXPECT_FALSE(r.exists);
  EXPECT_EQ(r.host, drive / "Program Files" / "NewFile.TXT");
  EXPECT_EQ(fs_.Resolve(u"C:\\Missing\\file.txt", r), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(fs_.Resolve(u"C:\\Program Files\\Sonavel\\Art\\New_window_base.png\\x", r), ERROR_PATH_NOT_FOUND);
}

TEST_F(DriveTest, HostileTextStaysOnTheDrive) {
  Write(machine_.Folder() / "secret.txt");
  // From the root a single ".." already climbs too far, and it is refused rather than held at the
  // root.
  ASSERT_TRUE(fs_.SetCurrentDirectory(u"C:\\"));
  ResolvedPath r;
  EXPECT_EQ(fs_.Resolve(u"..\\secret.txt", r), ERROR_ACCESS_DENIED);
  EXPECT_EQ(fs_.Resolve(u"..\\..\\..\\etc\\passwd", r), ERROR_ACCESS_DENIED);
  EXPECT_EQ(fs_.Resolve(u"D:\\x", r), ERROR_PATH_NOT_FOUND);  // only C: exists
  // Read as C:\etc\passwd, whose folder is not on the drive, whatever the host has at that path.
  // "/tmp" succeeds because its parent is the root, which exists.
  ASSERT_EQ(fs_.Resolve(u"/etc/passwd", r), ERROR_PATH_NOT_FOUND);
  ASSERT_EQ(fs_.Resolve(u"/tmp", r), ERROR_SUCCESS);
  EXPECT_EQ(r.host, fs_.DriveFolder() / "tmp");
  // The drive letter counts in either case: added as "d", it is asked for as "D" below.
  fs_.AddDrive(u'd');
  ASSERT_EQ(fs_.Resolve(u"d:\\x", r), ERROR_SUCCESS);
  EXPECT_EQ(r.host, fs_.DriveFolder(u'D') / "x");
}

TEST_F(DriveTest, CurrentDirectoryMustBeAnExistingFolder) {
  Write(fs_.DriveFolder() / "Work" / "file.txt");
  EXPECT_TRUE(fs_.SetCurrentDirectory(u"c:\\work"));
  EXPECT_TRUE(fs_.CurrentDirectory().Text() == u"C:\\Work");
  EXPECT_FALSE(fs_.SetCurrentDirectory(u"C:\\Work\\file.txt"));
  EXPECT_FALSE(fs_.SetCurrentDirectory(u"C:\\Nowhere"));
  // The two refused changes must leave Work as the current directory, or this relative name would
  // lead elsewhere.
  EXPECT_EQ(fs_.HostPath(u"file.txt"), fs_.DriveFolder() / "Work" / "file.txt");
}

TEST_F(DriveTest, RandomTextNeverLeavesTheDrive) {
  Write(fs_.DriveFolder() / "Dir" / "a.b");
  // A fixed seed repeats the same strings on each run, so a failure can be reproduced.
  std::mt19937 random(20261217);
  static constexpr char16_t kLetters[] = u"\\/..:?*<>\"|\0aAbB ~CcDd$\u00e9\xD800\x01";
  // The length is passed because the letters include a NUL; one is taken off for the literal's own
  // terminator.
  const std::u16string alphabet(kLetters, std::size(kLetters) - 1);
  std::uniform_int_distribution<size_t> letter(0, alphabet.size() - 1), length(0, 40);
  for (int i = 0; i < 5000; ++i) {
    std::u16string text;
    for (size_t n = length(random); n > 0; --n) text += alphabet[letter(random)];
    ResolvedPath r;
    // Most errors are fine here; only a path that was accepted has to prove where it leads.
    if (fs_.Resolve(text, r) == ERROR_SUCCESS) {
      // Compares path text only, without touching the disk. A first part of ".." means the host
      // path lies outside its drive folder, and the emptiness check must come before that part is
      // read.
      const auto relative = r.host.lexically_normal().lexically_relative(fs_.DriveFolder(r.path.drive));
      ASSERT_FALSE(relative.empty()) << Narrow(text);
      ASSERT_NE(relative.begin()->string(), "..") << Narrow(text);
      for (const auto& name : r.path.names) {
        ASSERT_TRUE(name != u"." && name != u".." && !name.empty()) << Narrow(text);
        ASSERT_EQ(name.find_first_of(u"\\/"), std::u16string::npos) << Narrow(text);
      }
    }
  }
}

}  // namespace
