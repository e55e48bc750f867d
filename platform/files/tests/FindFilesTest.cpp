/*
 * Checks file searching from the bottom up: the pattern matcher by itself, the Windows find
 * functions on a drive, and the making of 8.3 names. The pieces meet in the search, where a
 * pattern may match either a file's long name or its short one. The find tests put files on the
 * fixture's machine and gather results through one helper that opens, walks and closes a search.
 */
#include <vector>

#include "platform/files/ShortName.h"
#include "platform/files/Wildcard.h"
#include "platform/files/tests/FilesFixture.h"
#include "platform/files/tests/TestText.h"

namespace {

TEST(Wildcard, MatchesAsWindowsDoes) {
  struct Case {
    std::u16string pattern, name;
    bool matches;
  };
  // A "?" may go unused only before a dot or at the end: "a?" takes "a", but "a?c" refuses "ac".
  // The pattern "*." asks for a name without an extension. The last case, many stars against 200
  // letters with no "b", would take a matcher that tries every split far too long.
  const Case cases[] = {
      {u"*", u"anything.txt", true},
      {u"*.*", u"README", true},
      {u"*.*", u"a.b.c", true},
      {u"*.", u"README", true},
      {u"*.", u"a.txt", false},
      {u"*.txt", u"NOTES.TXT", true},
      {u"*.txt", u"a.b.txt", true},
      {u"*.txt", u"a.txt.bak", false},
      {u"pages??.dat", u"pagesEN.dat", true},
      {u"pages??.dat", u"pagesE.dat", true},  // "?" may match nothing before a dot
      {u"pages??.dat", u"pagesENG.dat", false},
      {u"a?", u"a", true},
      {u"a?c", u"ac", false},
      {u"ENR*.TMP", u"enr1a.tmp", true},
      {u"abc.*", u"abc", true},
      {u"x", u"X", true},
      {u"x", u"xy", false},
      {u"*a*a*a*a*a*a*a*a*a*b", std::u16string(200, u'a'), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::MatchesPattern(c.pattern, c.name), c.matches) << Narrow(c.pattern) << " ~ " << Narrow(c.name);
}

class FindFiles : public FilesFixture {
 protected:
  // Sets error only when the search cannot start, so the caller must give it a first value.
  std::vector<std::string> Find(const std::u16string& pattern, DWORD* error = nullptr) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(pattern.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) {
      if (error != nullptr) *error = GetLastError();
      return names;
    }
    do names.push_back(Narrow(data.cFileName));
    while (FindNextFileW(h, &data));
    // FindNextFileW returns FALSE both at the end and on failure; only the last error tells them
    // apart, and it must be read before FindClose can change it.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    return names;
  }
};

TEST_F(FindFiles, ListsMatchesInNameOrder) {
  ASSERT_TRUE(Fs().MakeFolders(u"C:\\Updates\\sub"));
  for (auto name : {u"pagesEN.dat", u"b.txt", u"A.TXT", u"Long Name.html"}) Put(u"C:\\Updates\\" + std::u16string(name), "1234");
  using Names = std::vector<std::string>;
  EXPECT_EQ(Find(u"C:\\updates\\*.*"), (Names{".", "..", "A.TXT", "b.txt", "Long Name.html", "pagesEN.dat", "sub"}));
  EXPECT_EQ(Find(u"C:\\UPDATES\\*.txt"), (Names{"A.TXT", "b.txt"}));
  EXPECT_EQ(Find(u"C:\\Updates\\*.htm"), (Names{"Long Name.html"}));  // through its 8.3 name LONGNA~1.HTM
  EXPECT_EQ(Find(u"C:\\Updates\\B.TXT"), (Names{"b.txt"}));
  EXPECT_EQ(Find(u"C:\\*"), (Names{"Updates"}));  // no "." or ".." at a root

  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(u"C:\\Updates\\Long*", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeLow, 4u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(Narrow(data.cAlternateFileName), "LONGNA~1.HTM");
  // FILETIME counts 100 ns steps from 1601, and its low half wraps after about seven minutes, so a
  // real date has a nonzero high half.
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  EXPECT_TRUE(FindClose(h));
  EXPECT_FALSE(FindClose(h));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FindNextFileW(h, &data));
}

TEST_F(FindFiles, NothingFound) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Empty", nullptr));
  struct Case {
    std::u16string pattern;
    DWORD error;
  };
  // A folder without a match and a folder that does not exist give different errors. A path ending
  // in a backslash has no last name to search for, and a wildcard is refused in a folder name.
  const Case cases[] = {
      {u"C:\\Empty\\*.txt", ERROR_FILE_NOT_FOUND},
      {u"C:\\Missing\\*.txt", ERROR_PATH_NOT_FOUND},
      {u"C:\\Empty\\", ERROR_FILE_NOT_FOUND},
      {u"C:\\", ERROR_FILE_NOT_FOUND},
      {u"C:\\..\\*", ERROR_ACCESS_DENIED},
      {u"C:\\Em*ty\\*", ERROR_INVALID_NAME},
  };
  for (const auto& c : cases) {
    DWORD error = 0;
    EXPECT_TRUE(Find(c.pattern, &error).empty()) << Narrow(c.pattern);
    EXPECT_EQ(error, c.error) << Narrow(c.pattern);
  }
  EXPECT_EQ(Find(u"C:\\Empty\\*").size(), 2u);  // "." and ".."
}

TEST(ShortNames, AreDeterministicPerFolder) {
  std::vector<std::u16string> names = {u"CRV2.exe", u"readme.txt", u"a+b c.txt", u".htaccess", u"Program Files",
                                       u"x.y.z", u"caf\u00e9.doc"};
  // These ten share the stem LONGFI and are numbered in list order. The tenth needs two digits, so
  // its stem drops to LONGF to keep LONGF~10 at eight characters.
  for (int i = 0; i < 10; ++i) names.push_back(u"Long File " + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u".text");
  const std::vector<std::string> expected = {"CRV2.exe", "readme.txt", "A_BC~1.TXT", "HTACCE~1", "PROGRA~1",
                                             "XY~1.Z", "CAF_~1.DOC", "LONGFI~1.TEX", "LONGFI~2.TEX", "LONGFI~3.TEX",
                                             "LONGFI~4.TEX", "LONGFI~5.TEX", "LONGFI~6.TEX", "LONGFI~7.TEX",
                                             "LONGFI~8.TEX", "LONGFI~9.TEX", "LONGF~10.TEX"};
  const auto shortNames = platform::ShortNames(names);
  // Must stop here on a mismatch, because the loop indexes both lists.
  ASSERT_EQ(shortNames.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Narrow(shortNames[i]), expected[i]) << Narrow(names[i]);
  EXPECT_EQ(Narrow(platform::ShortNameIn(u"Program Files", names)), "PROGRA~1");
}

}  // namespace
