/*
 * Checks where SearchPathW looks for a file and what it returns, then that the GetProfile calls
 * read win.ini. SetUp gives the program's folder and the current directory different paths, so a
 * hit tells which of them was searched. Find wraps the call and checks the file-part pointer on
 * each hit.
 */
#include <string>

#include "platform/files/RunningProgram.h"
#include "platform/files/tests/FilesFixture.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/kernel.h"
#include "win/profile.h"

namespace {

class SearchPath : public FilesFixture {
 protected:
  void SetUp() override {
    for (LPCWSTR folder : {u"C:\\App", u"C:\\Work", u"C:\\Extra"}) ASSERT_TRUE(Fs().MakeFolders(folder));
    platform::RunningProgram::Current().SetExecutablePath(u"C:\\App\\CRV2.exe");
    ASSERT_TRUE(Fs().SetCurrentDirectory(u"C:\\Work"));
    WCHAR system[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
    systemFolder = system;
  }
  // Gives an empty string when nothing is found. On a hit the part pointer must point just past
  // the last backslash of the returned path.
  std::u16string Find(LPCWSTR name, LPCWSTR path = nullptr, LPCWSTR extension = nullptr) {
    WCHAR buffer[MAX_PATH];
    LPWSTR part = nullptr;
    const DWORD length = SearchPathW(path, name, extension, MAX_PATH, buffer, &part);
    if (length == 0) return u"";
    EXPECT_EQ(std::u16string(part), std::u16string(buffer).substr(std::u16string(buffer).rfind(u'\\') + 1));
    return std::u16string(buffer, length);
  }

  std::u16string systemFolder;
};

TEST_F(SearchPath, TheProgramsFolderComesFirstThenTheCurrentTheSystemAndTheWindowsFolders) {
  EXPECT_EQ(Find(u"MAPI32.DLL"), u"");
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  WCHAR windows[MAX_PATH];
  GetWindowsDirectoryW(windows, MAX_PATH);
  // Listed from the last place searched to the first. Each new copy must win over those already
  // there, which proves the whole order without deleting anything.
  const std::u16string places[] = {std::u16string(windows), systemFolder, u"C:\\Work", u"C:\\App"};
  for (const std::u16string& folder : places) {
    Put(folder + u"\\mapi32.dll", "");
    EXPECT_EQ(Find(u"MAPI32.DLL"), folder + u"\\mapi32.dll");
  }
  // The extension is added because the name has none.
  EXPECT_EQ(Find(u"mapi32", nullptr, u".dll"), u"C:\\App\\mapi32.dll");
}

TEST_F(SearchPath, AGivenPathIsTheOnlyPlaceAndASmallBufferGetsTheSizeItNeeds) {
  Put(u"C:\\App\\tool.exe", "");
  Put(u"C:\\Extra\\tool.exe", "");
  // Folders in the path are separated by semicolons, and one that does not exist is passed over.
  EXPECT_EQ(Find(u"tool.exe", u"C:\\Nowhere;C:\\Extra"), u"C:\\Extra\\tool.exe");
  // C:\App also holds a tool.exe, so an empty result proves that a given path replaces the usual
  // places.
  EXPECT_EQ(Find(u"tool.exe", u"C:\\Work"), u"");
  WCHAR small[8];
  // A hit returns the length without the terminator, but a buffer that is too small returns the
  // size to allocate, with it.
  EXPECT_EQ(SearchPathW(u"C:\\Extra", u"tool.exe", nullptr, 8, small, nullptr), 18u) << "17 characters and the terminator";
  EXPECT_EQ(Find(u"Extra", u"C:\\"), u"") << "folders are not files";
}

TEST_F(SearchPath, TheWindowsProfileIsWinIniInTheWindowsFolder) {
  EXPECT_EQ(GetProfileIntW(u"Mail", u"MAPI", 7), 7u);
  ASSERT_TRUE(WritePrivateProfileStringW(u"Mail", u"MAPI", u"1", u"win.ini"));
  // The default differs from the stored value, so 1 can only have come from the file.
  EXPECT_EQ(GetProfileIntW(u"Mail", u"MAPI", 0), 1u);
}

}  // namespace
