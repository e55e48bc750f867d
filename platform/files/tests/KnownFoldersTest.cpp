/*
 * Checks the folder paths that Windows reports and the temporary names it hands out. The expected
 * paths depend on the machine's Windows version, which a test can switch, and on folders marked as
 * missing in KnownFolders. Results are checked against the file system too, so a reported folder
 * must also exist on the drive.
 */
#include "platform/files/KnownFolders.h"
#include "platform/files/tests/FilesFixture.h"
#include "platform/files/tests/TestText.h"

namespace {

using KnownFolderPaths = FilesFixture;

TEST_F(KnownFolderPaths, FollowTheWindowsVersionAndExist) {
  struct Case {
    platform::WindowsVersion version;
    int csidl;
    std::u16string path;
  };
  const Case cases[] = {
      {platform::WindowsVersion::XP, CSIDL_APPDATA, u"C:\\Documents and Settings\\User\\Application Data"},
      {platform::WindowsVersion::XP, CSIDL_COMMON_APPDATA, u"C:\\Documents and Settings\\All Users\\Application Data"},
      {platform::WindowsVersion::XP, CSIDL_STARTUP, u"C:\\Documents and Settings\\User\\Start Menu\\Programs\\Startup"},
      {platform::WindowsVersion::XP, CSIDL_WINDOWS, u"C:\\WINDOWS"},
      {platform::WindowsVersion::XP, CSIDL_SYSTEM, u"C:\\WINDOWS\\system32"},
      {platform::WindowsVersion::XP, CSIDL_PROFILE, u"C:\\Documents and Settings\\User"},
      {platform::WindowsVersion::XP, CSIDL_LOCAL_APPDATA, u"C:\\Documents and Settings\\User\\Local Settings\\Application Data"},
      {platform::WindowsVersion::XP, CSIDL_PROGRAM_FILES_COMMON, u"C:\\Program Files\\Common Files"},
      {platform::WindowsVersion::XP64, CSIDL_PROGRAM_FILES | CSIDL_FLAG_CREATE, u"C:\\Program Files"},
      {platform::WindowsVersion::Vista, CSIDL_APPDATA, u"C:\\Users\\User\\AppData\\Roaming"},
      {platform::WindowsVersion::Vista, CSIDL_COMMON_APPDATA, u"C:\\ProgramData"},
      {platform::WindowsVersion::Vista, CSIDL_LOCAL_APPDATA, u"C:\\Users\\User\\AppData\\Local"},
      {platform::WindowsVersion::Vista, CSIDL_SYSTEM, u"C:\\Windows\\system32"},
      {platform::WindowsVersion::Vista, CSIDL_STARTUP,
       u"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"},
  };
  for (const auto& c : cases) {
    // The same machine changes version between cases, so each lookup must follow the current
    // version and its folder must exist after the switch.
    machine_->SetVersion(c.version);
    // The filler text makes sure that a call which leaves the buffer untouched is noticed.
    WCHAR path[MAX_PATH] = u"junk";
    ASSERT_EQ(SHGetFolderPathW(nullptr, c.csidl, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(Narrow(path), Narrow(c.path));
    EXPECT_EQ(GetFileAttributesW(path), FILE_ATTRIBUTE_DIRECTORY) << Narrow(path);
  }
}

TEST_F(KnownFolderPaths, MissingAndUnknownFolders) {
  auto& folders = machine_->Get<platform::KnownFolders>();
  // A folder marked missing fails even when the caller asks for it to be created, and the buffer
  // is emptied rather than left with its old text. Other folders still answer, and the mark can be
  // taken back.
  folders.SetMissing(CSIDL_APPDATA, true);
  WCHAR path[MAX_PATH] = u"junk";
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), E_FAIL);
  EXPECT_EQ(path[0], u'\0');
  EXPECT_FALSE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_APPDATA, TRUE));
  EXPECT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_COMMON_APPDATA, FALSE));
  folders.SetMissing(CSIDL_APPDATA, false);
  EXPECT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_APPDATA, FALSE));
  EXPECT_EQ(SHGetFolderPathW(nullptr, 0x3F, nullptr, 0, path), E_INVALIDARG);
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, nullptr), E_INVALIDARG);
}

TEST_F(KnownFolderPaths, WindowsAndTemporaryFolders) {
  WCHAR buffer[MAX_PATH];
  // On success the count leaves out the terminator: "C:\WINDOWS" is 10 characters. A buffer of 10
  // therefore has no room for the terminator, and the call returns 11 instead.
  EXPECT_EQ(GetWindowsDirectoryW(buffer, MAX_PATH), 10u);
  EXPECT_EQ(Narrow(buffer), "C:\\WINDOWS");
  EXPECT_EQ(GetWindowsDirectoryW(buffer, 10), 11u);  // the size needed, terminator included

  const std::string temp = "C:\\Documents and Settings\\User\\Local Settings\\Temp\\";
  EXPECT_EQ(GetTempPathW(MAX_PATH, buffer), temp.size());
  EXPECT_EQ(Narrow(buffer), temp);
  EXPECT_EQ(GetTempPathW(3, buffer), temp.size() + 1);
  EXPECT_EQ(GetFileAttributesW(u"C:\\Documents and Settings\\User\\Local Settings\\Temp"), FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(KnownFolderPaths, TemporaryFileNames) {
  WCHAR folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  WCHAR name[MAX_PATH];
  // A number of 0 asks for a unique name and makes the file.
  const UINT first = GetTempFileNameW(folder, u"ENRxyz", 0, name);
  ASSERT_NE(first, 0u);
  // Only the first three characters of the prefix are used, so "ENRxyz" gives ENR.
  EXPECT_EQ(Narrow(name), Narrow(folder) + "ENR1.TMP");
  EXPECT_EQ(GetFileAttributesW(name), FILE_ATTRIBUTE_ARCHIVE);
  // A name already taken is passed over.
  GetWindowsDirectoryW(name, MAX_PATH);
  // The numbers run on across folders: 1 went to the Temp folder, so Windows gets 2 next. Then 3
  // is skipped because enr3.tmp matches without regard to case, leaving 4.
  Put(u"C:\\Windows\\enr3.tmp", "");
  EXPECT_EQ(GetTempFileNameW(u"C:\\WINDOWS\\", u"ENR", 0, name), 2u);
  EXPECT_EQ(GetTempFileNameW(u"C:\\WINDOWS", u"ENR", 0, name), 4u);
  EXPECT_EQ(Narrow(name), "C:\\WINDOWS\\ENR4.TMP");
  // A number of its own is used as given, and nothing is made.
  EXPECT_EQ(GetTempFileNameW(u"C:\\Nowhere", u"", 0xABCD, name), 0xABCDu);
  // The number is written in hexadecimal, and the folder need not exist because no file is made.
  EXPECT_EQ(Narrow(name), "C:\\Nowhere\\ABCD.TMP");
  EXPECT_EQ(GetTempFileNameW(u"C:\\Nowhere", u"ENR", 0, name), 0u);
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  // The folder has 253 characters and "\ENR7.TMP" adds 9, making 262, more than a MAX_PATH buffer
  // of 260 can hold.
  EXPECT_EQ(GetTempFileNameW((u"C:\\" + std::u16string(250, u'd')).c_str(), u"ENR", 7, name), 0u);
  EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
}

}  // namespace
