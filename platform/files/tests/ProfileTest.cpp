/*
 * Checks the Windows private-profile calls against small INI files on an emulated drive, plus the
 * IniFile parser on its own. SetUp writes the same mixed sample before each Profile test, so a
 * test may change the file without touching the others. Reads go through the API and come back as
 * narrow text. Writes are judged by the raw bytes left on disk, which also shows what happened to
 * lines nobody asked to change. The last-error checks follow directly after the call they belong
 * to, because another call could replace the value.
 */
#include <filesystem>
#include <iterator>
#include <vector>

#include "platform/files/IniFile.h"
#include "platform/files/tests/FilesFixture.h"
#include "platform/files/tests/TestText.h"
#include "win/profile.h"

namespace {

class Profile : public FilesFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Fs().MakeFolders(u"C:\\App"));
    // The sample mixes CRLF, bare LF and a lone CR after "Two", so each must end a line. The
    // literal is split after \xE7 because the following "a" is itself a hex digit and would be
    // read as part of the escape.
    Put(kFile,
        "; comment line\r\n"
        "orphan=before any section\r\n"
        "[Product_Language_Mappings]\r\n"
        "  EN  =  English  \r\n"
        "de=\"  Deutsch \"\r\n"
        "fr='Fran\xE7" "ais'\r\n"
        "half=\"open\r\n"
        "DE=second wins not\r\n"
        "empty=\r\n"
        "novalue\r\n"
        "\r\n"
        "[ Which_Product ]\n"
        "0=Speaker One\n"
        "1=Speaker = Two\r"
        "count=0x1F\n"
        "neg=-12\n"
        "junk=12abc\n"
        "[which_product]\n"
        "0=shadowed\n");
  }
  // Cuts the result at the returned length, not at the first zero, so section and key lists keep
  // their separators. The buffer starts full of '#', which makes units the call never wrote
  // visible if the length is too large.
  std::string Read(LPCWSTR section, LPCWSTR key, LPCWSTR fallback = u"<missing>", DWORD size = 256,
                   LPCWSTR file = kFile) {
    std::vector<WCHAR> buffer(size + 1, u'#');
    const DWORD length = GetPrivateProfileStringW(section, key, fallback, buffer.data(), size, file);
    return Narrow(std::u16string_view(buffer.data(), length));
  }
  static constexpr const char16_t* kFile = u"C:\\App\\zivu.ini";
};

TEST_F(Profile, ReadsValuesByWindowsRules) {
  struct Case {
    std::u16string section, key;
    std::string value;
  };
  // Together the rows pin the lookup: names match without regard to case or outer blanks, the
  // value starts after the first '=', and only a matching pair of quotes is removed. "empty=" is a
  // key with an empty value, while "novalue" has no '=' and counts as absent. A line above the
  // first header belongs to no named section.
  const Case cases[] = {
      {u"product_language_mappings", u"en", "English"},
      {u"Product_Language_Mappings", u"DE", "  Deutsch "},  // quotes stripped, first of two keys
      {u"Product_Language_Mappings", u"fr", "Fran?ais"},
      {u"Product_Language_Mappings", u"half", "\"open"},
      {u"Product_Language_Mappings", u"empty", ""},
      {u"Product_Language_Mappings", u"novalue", "<missing>"},
      {u"Product_Language_Mappings", u"orphan", "<missing>"},
      {u"Which_Product", u"0", "Speaker One"},  // the first section of the name, bare LF and CR lines
      {u"  which_product ", u"1", "Speaker = Two"},
      {u"Which_Product", u"2", "<missing>"},
      {u"Nowhere", u"0", "<missing>"},
  };
  for (const auto& c : cases) {
    std::string value = Read(c.section.c_str(), c.key.c_str());
    // Narrow shows non-ASCII as "?".
    EXPECT_EQ(value, c.value) << Narrow(c.section) << "/" << Narrow(c.key);
  }
  WCHAR buffer[8];
  // The value has eight characters and the buffer eight units, so one character gives way to the
  // terminator and 7 is returned. Byte E7 must arrive as U+00E7, which Read could not show because
  // it turns both into "?".
  EXPECT_EQ(GetPrivateProfileStringW(u"Product_Language_Mappings", u"fr", u"", buffer, 8, kFile), 7u);
  EXPECT_EQ(buffer[4], u'\u00e7');
}

TEST_F(Profile, DefaultsTruncationAndLists) {
  EXPECT_EQ(Read(u"Nowhere", u"x", u"EN   "), "EN");  // trailing blanks of the default go
  // A null default acts as an empty string.
  EXPECT_EQ(Read(u"Nowhere", u"x", nullptr), "");
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // "Speaker One" in 6 units leaves room for 5 characters and the terminator.
  EXPECT_EQ(Read(u"Which_Product", u"0", u"", 6), "Speak");  // nSize - 1 characters
  EXPECT_EQ(Read(u"x", u"y", u"", 256, u"C:\\App\\missing.ini"), "");
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  using std::string_literals::operator""s;
  // A null section lists the section names in file order, duplicates included. Each name carries
  // its own zero, and the extra zero that closes the list is not in the returned length.
  EXPECT_EQ(Read(nullptr, nullptr), "Product_Language_Mappings\0Which_Product\0which_product\0"s);
  // A null key lists the keys of the first matching section only. The literal is broken before "1"
  // because \01 would be read as one octal escape.
  EXPECT_EQ(Read(u"WHICH_PRODUCT", nullptr), "0\0" "1\0count\0neg\0junk\0"s);
  EXPECT_EQ(Read(u"Which_Product", nullptr, u"", 6), "0\0" "1\0"s);  // nSize - 2, two zeros
  EXPECT_EQ(Read(u"Nowhere", nullptr), "");
  // With room for one unit only the terminator fits: the length is 0 and the '#' must be
  // overwritten.
  WCHAR tiny[1] = {u'#'};
  EXPECT_EQ(GetPrivateProfileStringW(nullptr, nullptr, u"", tiny, 1, kFile), 0u);
  EXPECT_EQ(tiny[0], u'\0');
}

// A key that exists but has no leading number gives 0, whereas an absent key gives the default of
// 99. Hex is accepted, a minus sign wraps into the unsigned result, and "12abc" stops at the first
// character that is no digit.
TEST_F(Profile, Integers) {
  struct Case {
    LPCWSTR key;
    UINT value;
  };
  // "Speaker One" has no digits.
  for (auto c : {Case{u"0", 0}, Case{u"count", 0x1F}, Case{u"neg", static_cast<UINT>(-12)}, Case{u"junk", 12},
                 Case{u"missing", 99}})
    EXPECT_EQ(GetPrivateProfileIntW(u"Which_Product", c.key, 99, kFile), c.value) << Narrow(c.key);
}

// The six writes build on each other and are compared once at the end, so their order matters:
// removing the first Which_Product section is what brings the second one into view.
TEST_F(Profile, WritesKeepTheRestOfTheFile) {
  // Replacing a value keeps the key's spelling from the file, "EN", but drops the blanks that
  // stood around the key and the value.
  ASSERT_TRUE(WritePrivateProfileStringW(u"PRODUCT_LANGUAGE_MAPPINGS", u"en", u"Anglais", kFile));
  // A new key goes after the section's last non-blank line, so the blank line before the next
  // header stays where it was.
  ASSERT_TRUE(WritePrivateProfileStringW(u"Product_Language_Mappings", u"it", u"Italiano", kFile));
  ASSERT_TRUE(WritePrivateProfileStringW(u"New", u"k", u"v", kFile));
  // A null value deletes the key.
  ASSERT_TRUE(WritePrivateProfileStringW(u"Which_Product", u"1", nullptr, kFile));
  // A null key deletes the whole section, here with its header and the count, neg and junk lines.
  ASSERT_TRUE(WritePrivateProfileStringW(u"which_product", nullptr, nullptr, kFile));  // the first of the two
  // Deleting from a section that does not exist succeeds and must not create it.
  ASSERT_TRUE(WritePrivateProfileStringW(u"Nowhere", u"k", nullptr, kFile));
  // Every line ends in CRLF after a write, including those that had a bare LF. Comments, the
  // orphan line, quotes and the E7 byte come through unchanged.
  EXPECT_EQ(Get(kFile),
            "; comment line\r\n"
            "orphan=before any section\r\n"
            "[Product_Language_Mappings]\r\n"
            "EN=Anglais\r\n"
            "de=\"  Deutsch \"\r\n"
            "fr='Fran\xE7" "ais'\r\n"
            "half=\"open\r\n"
            "DE=second wins not\r\n"
            "empty=\r\n"
            "novalue\r\n"
            "it=Italiano\r\n"
            "\r\n"
            "[which_product]\r\n"
            "0=shadowed\r\n"
            "[New]\r\n"
            "k=v\r\n");
  EXPECT_EQ(Read(u"Which_Product", u"0"), "shadowed");
  EXPECT_FALSE(WritePrivateProfileStringW(nullptr, u"k", u"v", kFile));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // All three names null is the form Windows uses to flush its profile cache, so it succeeds,
  // unlike a null section with a key.
  EXPECT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, kFile));
}

// A rewrite must be all or nothing: if the disk fills up, the old contents stay byte for byte and
// the folder holds no extra file.
TEST_F(Profile, AWriteThatFailsPartWayKeepsTheOldFile) {
  const std::string before = Get(kFile);
  // Into the new contents, and at their very start.
  for (ULONGLONG taken : {40ull, 0ull}) {
    SCOPED_TRACE(taken);
    Fs().FailWritesAfter(taken, ERROR_DISK_FULL);
    EXPECT_FALSE(WritePrivateProfileStringW(u"Which_Product", u"2", u"Speaker Three", kFile));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_EQ(Get(kFile), before);
    // Counts the entries in the host folder behind C:\App, where the INI file must be the only
    // one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Fs().HostPath(u"C:\\App")), {}), 1)
        << "no half-written file is left beside it";
  }
  // The control is spent: the next write goes through whole.
  ASSERT_TRUE(WritePrivateProfileStringW(u"Which_Product", u"2", u"Speaker Three", kFile));
  EXPECT_EQ(Read(u"Which_Product", u"2"), "Speaker Three");
  EXPECT_EQ(Read(u"Which_Product", u"0"), "Speaker One");

  // WriteFile meets the same disk: it stops where the disk does.
  Fs().FailWritesAfter(3, ERROR_DISK_FULL);
  // The limit counts bytes written, so creating the empty file still succeeds.
  HANDLE h = CreateFileW(u"C:\\App\\data.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  // Unlike a profile write, a plain write keeps what fitted: it fails, yet reports 3 of the 6
  // bytes, and those 3 stay in the file.
  EXPECT_FALSE(WriteFile(h, "abcdef", 6, &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_EQ(written, 3u);
  CloseHandle(h);
  EXPECT_EQ(Get(u"C:\\App\\data.bin"), "abc");
}

// A bare file name means the Windows folder, while any folder part, even ".\", makes the path an
// ordinary one.
TEST_F(Profile, FilesWithoutAFolderLiveInTheWindowsFolder) {
  ASSERT_TRUE(WritePrivateProfileStringW(u"rename", u"NUL", u"C:\\PROGRA~1\\CRV2.EXE", u"WININIT.INI"));
  EXPECT_EQ(Get(u"C:\\WINDOWS\\wininit.ini"), "[rename]\r\nNUL=C:\\PROGRA~1\\CRV2.EXE\r\n");
  EXPECT_EQ(Read(u"RENAME", u"nul", u"", 256, u"wininit.ini"), "C:\\PROGRA~1\\CRV2.EXE");
  // Relative paths with a folder are the current directory's, and never leave the drive.
  ASSERT_TRUE(Fs().SetCurrentDirectory(u"C:\\App"));
  EXPECT_EQ(Read(u"Which_Product", u"0", u"", 256, u".\\zivu.ini"), "Speaker One");
  // From C:\App the second ".." would climb above the root, so the write is refused instead of
  // landing outside the drive.
  EXPECT_FALSE(WritePrivateProfileStringW(u"s", u"k", u"v", u"..\\..\\escape.ini"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // A missing parent folder is an error; the write does not create it.
  EXPECT_FALSE(WritePrivateProfileStringW(u"s", u"k", u"v", u"C:\\Missing\\x.ini"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(Profile, ReadOnlyAndUnicodeFiles) {
  ASSERT_TRUE(SetFileAttributesW(kFile, FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(WritePrivateProfileStringW(u"s", u"k", u"v", kFile));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

  // UTF-16LE with a byte-order mark stays UTF-16 when written; an odd last byte is ignored.
  std::string utf16 = "\xFF\xFE";
  // Stores the low byte of each unit first, so U+4E2D becomes 2D 4E.
  for (char16_t c : std::u16string(u"[S]\r\nk=\u4e2d\r\n")) {
    utf16.push_back(static_cast<char>(c & 0xFF));
    utf16.push_back(static_cast<char>(c >> 8));
  }
  Put(u"C:\\App\\u.ini", utf16 + "\x41");
  WCHAR value[8];
  ASSERT_EQ(GetPrivateProfileStringW(u"s", u"K", u"", value, 8, u"C:\\App\\u.ini"), 1u);
  EXPECT_EQ(value[0], u'\u4e2d');
  ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k2", u"\u00e9", u"C:\\App\\u.ini"));
  const std::string bytes = Get(u"C:\\App\\u.ini");
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  // An even size shows that the stray 41 at the end was not carried into the rewritten file.
  EXPECT_EQ(bytes.size() % 2, 0u);
  ASSERT_EQ(GetPrivateProfileStringW(u"S", u"k2", u"", value, 8, u"C:\\App\\u.ini"), 1u);
  EXPECT_EQ(value[0], u'\u00e9');
}

// Whatever the input, parsing must yield an object that still accepts a key and gives it back
// after a round trip through bytes.
TEST(IniFile, ToleratesAnyBytes) {
  // Explicit lengths keep the zero bytes inside the strings. The cases include half a byte-order
  // mark, a mark with nothing after it, thousands of unclosed brackets and a lone high surrogate,
  // D800.
  for (std::string bytes : {std::string(""), std::string("\xFF"), std::string("\xFF\xFE"), std::string("[", 1),
                            std::string("[\0]\0=\0", 7), std::string("]=[\n=\n[[x]]\n"), std::string(3000, '['),
                            std::string("\xFF\xFE\x00\xD8", 4)}) {
    platform::IniFile ini = platform::IniFile::FromBytes(bytes);
    ini.Set(u"s", u"k", u"v");
    EXPECT_EQ(platform::IniFile::FromBytes(ini.ToBytes()).Value(u"S", u"K").value_or(u"?"), u"v");
  }
}

}  // namespace
