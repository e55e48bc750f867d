/*
 * Exercises the Windows file calls end to end on the drive of a test machine: opening, reading,
 * seeking, sharing, attributes, moving, copying, folders, short paths and drive space. Tables of
 * cases cover the rules with many combinations, and each checks the last error as well as the
 * result. Files are prepared with Put and read back with Get, which gives "<error N>" in place of
 * the content when the file cannot be read. Some checks look at the host folder itself, because
 * names on the drive are found in any case and would hide a wrong spelling.
 */
#include <vector>

#include "platform/registry/Registry.h"

#include "platform/files/tests/FilesFixture.h"
#include "platform/files/tests/TestText.h"

namespace {

using FileOperations = FilesFixture;

TEST_F(FileOperations, DispositionsAndTheirErrors) {
  struct Case {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;  // last error after the call
    std::string content;  // afterwards
  };
  // The dispositions run from 1 to 5, so 0 and 6 are the nearest values that must be refused.
  // Refusal must leave the file as it was, hence "old" in the row for 0.
  const Case cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "<error 2>"},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "<error 2>"},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
      {0, true, false, ERROR_INVALID_PARAMETER, "old"},
      {6, false, false, ERROR_INVALID_PARAMETER, "<error 2>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << (c.exists ? " on a file" : " on nothing"));
    // Clears what the row before left; the result is ignored because there may be no file.
    DeleteFileW(u"C:\\f.txt");
    if (c.exists) Put(u"C:\\f.txt", "old");
    // A stale value shows that a successful open sets the last error to zero and does not merely
    // leave it alone.
    SetLastError(12345);
    HANDLE h = CreateFileW(u"c:\\F.TXT", GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition, 0, nullptr);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    // Closed before the content is read, because this handle shares nothing and would block the
    // read.
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    EXPECT_EQ(Get(u"C:\\f.txt"), c.content);
  }
  // A new file takes the case it was given.
  Put(u"C:\\MiXed.txt", "");
  // Asked of the host, where the exact spelling shows.
  EXPECT_TRUE(std::filesystem::exists(Fs().DriveFolder() / "MiXed.txt"));
}

TEST_F(FileOperations, ReadWriteSeekAndSize) {
  HANDLE h = CreateFileW(u"C:\\data.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
  // Ten bytes were written, so four back from the current position is 6.
  EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_CURRENT), 6u);
  char buffer[16] = {};
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));
  EXPECT_EQ(std::string(buffer, n), "6789");
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));  // at the end: success, nothing read
  EXPECT_EQ(n, 0u);

  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(SetFilePointer(h, 3, nullptr, FILE_BEGIN), 3u);
  // Cuts the file at the current position, 3, and leaves "012".
  ASSERT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 3u);

  // Beyond 4 GiB: the high part carries the rest, and the file stays sparse on the host.
  LARGE_INTEGER far{};
  // Five in the high half and 7 in the low half, so the two parts of the size can be told apart.
  far.QuadPart = (5ll << 32) + 7;
  ASSERT_TRUE(SetFilePointerEx(h, far, nullptr, FILE_BEGIN));
  ASSERT_TRUE(SetEndOfFile(h));
  DWORD high = 0;
  EXPECT_EQ(GetFileSize(h, &high), 7u);
  EXPECT_EQ(high, 5u);
  LARGE_INTEGER size{};
  ASSERT_TRUE(GetFileSizeEx(h, &size));
  EXPECT_EQ(size.QuadPart, far.QuadPart);
  // The two halves together form the 64-bit move -7. From the end at 5 * 2^32 + 7 this leads to 5
  // * 2^32, which is low part 0 and high part 5.
  LONG moveHigh = -1;
  EXPECT_EQ(SetFilePointer(h, -7, &moveHigh, FILE_END), 0u);
  EXPECT_EQ(moveHigh, 5);
  // With no place for the high part, a position beyond 32 bits has to be an error.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);  // does not fit 32 bits
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(FlushFileBuffers(h));
  ASSERT_TRUE(CloseHandle(h));

  // An OVERLAPPED on a plain handle gives the offset and receives the result.
  h = CreateFileW(u"C:\\data.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  OVERLAPPED at{};
  at.Offset = 1;
  ASSERT_TRUE(ReadFile(h, buffer, 2, &n, &at));
  // The file still starts with "012", so two bytes from offset 1 are "12".
  EXPECT_EQ(std::string(buffer, 2), "12");
  EXPECT_EQ(at.InternalHigh, 2u);
  EXPECT_EQ(at.Internal, 0u);
  CloseHandle(h);
}

TEST_F(FileOperations, HandlesRefuseWhatTheirAccessDoesNotAllow) {
  Put(u"C:\\f.txt", "abc");
  HANDLE reader = CreateFileW(u"C:\\f.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD n = 0;
  EXPECT_FALSE(WriteFile(reader, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(SetEndOfFile(reader));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  char c;
  // The handle is valid and may read, so the null buffer is what the error is about.
  EXPECT_FALSE(ReadFile(reader, nullptr, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_NOACCESS);
  CloseHandle(reader);
  // The same call on a closed handle: the handle is now the reason for the failure.
  EXPECT_FALSE(ReadFile(reader, &c, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // A value that this test never received from an open.
  EXPECT_EQ(GetFileSize(reinterpret_cast<HANDLE>(0x12345), nullptr), INVALID_FILE_SIZE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FileOperations, SharingModesBetweenOpens) {
  Put(u"C:\\shared.txt", "abc");
  struct Case {
    DWORD firstAccess, firstShare, secondAccess, secondShare;
    bool allowed;
  };
  // The check runs both ways: each open's access must be shared by the other. In the fourth row
  // the reader is refused although the writer shares reading, because the reader does not share
  // writing with the writer already there.
  const Case cases[] = {
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, FILE_SHARE_READ, false},  // first does not share writing
      {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_WRITE, FILE_SHARE_READ, true},
      {GENERIC_WRITE, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, false},  // second does not share writing
      {GENERIC_READ, 0, GENERIC_READ, FILE_SHARE_READ, false},
      {GENERIC_READ, 0, 0, 0, true},  // an open without data access takes no part
      {GENERIC_READ, FILE_SHARE_READ, DELETE, FILE_SHARE_READ, false},
      {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, DELETE, FILE_SHARE_READ, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.firstAccess << "/" << c.firstShare << " then " << c.secondAccess
                                    << "/" << c.secondShare);
    HANDLE first = CreateFileW(u"C:\\shared.txt", c.firstAccess, c.firstShare, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    // Opened under another spelling, since sharing belongs to the file and not to the text of its
    // name.
    HANDLE second = CreateFileW(u"C:\\SHARED.TXT", c.secondAccess, c.secondShare, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.allowed);
    if (second == INVALID_HANDLE_VALUE) EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    else CloseHandle(second);
    CloseHandle(first);
  }
  // A refused CREATE_ALWAYS leaves the content alone; a file open without delete sharing stays.
  HANDLE holder = CreateFileW(u"C:\\shared.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // CREATE_ALWAYS empties a file, so the sharing check has to come first; the content read at the
  // end shows that it did.
  EXPECT_EQ(CreateFileW(u"C:\\shared.txt", GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  // The holder shares reading only, and both deleting and moving need the delete share.
  EXPECT_FALSE(DeleteFileW(u"C:\\shared.txt"));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(MoveFileExW(u"C:\\shared.txt", u"C:\\moved.txt", 0));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  CloseHandle(holder);
  EXPECT_EQ(Get(u"C:\\shared.txt"), "abc");
}

TEST_F(FileOperations, ReadOnlyFilesRefuseWritesAndDeletion) {
  Put(u"C:\\ro.txt", "keep");
  ASSERT_TRUE(SetFileAttributesW(u"C:\\ro.txt", FILE_ATTRIBUTE_READONLY));
  // The archive bit is reported beside the one that was set.
  EXPECT_EQ(GetFileAttributesW(u"C:\\RO.TXT"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  // CREATE_ALWAYS would empty the file if the attribute were checked too late, which the last
  // check for "keep" would show.
  for (DWORD disposition : {OPEN_EXISTING, CREATE_ALWAYS, OPEN_ALWAYS}) {
    EXPECT_EQ(CreateFileW(u"C:\\ro.txt", GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  }
  // Reading alone would be allowed; the wish to delete on close is what gets refused.
  EXPECT_EQ(CreateFileW(u"C:\\ro.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_FALSE(DeleteFileW(u"C:\\ro.txt"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  Put(u"C:\\other.txt", "new");
  // Replacing a read-only target is refused even though the source itself is an ordinary file.
  EXPECT_FALSE(MoveFileExW(u"C:\\other.txt", u"C:\\ro.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(CopyFileW(u"C:\\other.txt", u"C:\\ro.txt", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Get(u"C:\\ro.txt"), "keep");

  ASSERT_TRUE(SetFileAttributesW(u"C:\\ro.txt", FILE_ATTRIBUTE_NORMAL));
  // Setting NORMAL clears the read-only bit, after which the file shows only the archive bit and
  // can be deleted.
  EXPECT_EQ(GetFileAttributesW(u"C:\\ro.txt"), FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_TRUE(DeleteFileW(u"C:\\ro.txt"));
  EXPECT_EQ(GetFileAttributesW(u"C:\\ro.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // A missing folder and a missing file in an existing folder give different errors.
  EXPECT_EQ(GetFileAttributesW(u"C:\\nowhere\\ro.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FileOperations, DeleteOnCloseRemovesTheNameWhenTheLastHandleCloses) {
  Put(u"C:\\ENR1.TMP", "code");
  // Opened with no data access at all; the flag alone makes this open count as a deletion towards
  // others.
  HANDLE h = CreateFileW(u"C:\\enr1.tmp", 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Others may still read it, sharing its deletion.
  HANDLE reader = CreateFileW(u"C:\\ENR1.TMP", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
  CloseHandle(reader);
  // Error 32 is the sharing violation: Get does not share deletion, so it is refused while this
  // handle is open.
  EXPECT_EQ(Get(u"C:\\ENR1.TMP"), "<error 32>");
  HANDLE copy = nullptr;
  // The copy refers to the same open file, so closing the first handle must not delete the name
  // yet.
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS));
  CloseHandle(h);
  EXPECT_TRUE(Exists(u"C:\\ENR1.TMP"));
  CloseHandle(copy);
  EXPECT_FALSE(Exists(u"C:\\ENR1.TMP"));
}

TEST_F(FileOperations, MovesAndCopies) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\dir", nullptr));
  Put(u"C:\\a.txt", "A");
  Put(u"C:\\b.txt", "B");
  // The target is found under another spelling, so it counts as existing and needs the replace
  // flag.
  EXPECT_FALSE(MoveFileExW(u"C:\\a.txt", u"C:\\B.TXT", 0));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(MoveFileExW(u"C:\\a.txt", u"C:\\B.TXT", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Get(u"C:\\b.txt"), "A");
  EXPECT_FALSE(Exists(u"C:\\a.txt"));
  // Replaced in place, not beside it in another case.
  EXPECT_TRUE(std::filesystem::exists(Fs().DriveFolder() / "b.txt"));
  EXPECT_FALSE(std::filesystem::exists(Fs().DriveFolder() / "B.TXT"));

  ASSERT_TRUE(MoveFileExW(u"C:\\b.txt", u"C:\\DIR\\New.Txt", 0));
  EXPECT_TRUE(std::filesystem::exists(Fs().DriveFolder() / "dir" / "New.Txt"));
  // Source and target are the same file here, so the move succeeds without the replace flag and
  // changes only the case.
  ASSERT_TRUE(MoveFileExW(u"C:\\dir\\new.txt", u"C:\\dir\\NEW.TXT", 0));  // a new spelling of the same name
  EXPECT_TRUE(std::filesystem::exists(Fs().DriveFolder() / "dir" / "NEW.TXT"));
  EXPECT_FALSE(MoveFileExW(u"C:\\missing.txt", u"C:\\x.txt", 0));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The source exists this time, so the error is about the missing target folder.
  EXPECT_FALSE(MoveFileExW(u"C:\\dir\\new.txt", u"C:\\nowhere\\x.txt", 0));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  ASSERT_TRUE(CopyFileW(u"C:\\dir\\new.txt", u"C:\\copy.txt", TRUE));
  EXPECT_EQ(Get(u"C:\\copy.txt"), "A");
  // The last argument asks to fail when the target exists, in whatever case it is spelled.
  EXPECT_FALSE(CopyFileW(u"C:\\dir\\new.txt", u"C:\\COPY.txt", TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  Put(u"C:\\dir\\new.txt", "A2");
  // Without that request the old content "A" is replaced.
  ASSERT_TRUE(CopyFileW(u"C:\\dir\\new.txt", u"C:\\COPY.txt", FALSE));
  EXPECT_EQ(Get(u"C:\\copy.txt"), "A2");
  // Folders are not copied; the attempt counts as a denied access.
  EXPECT_FALSE(CopyFileW(u"C:\\dir", u"C:\\dircopy", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(FileOperations, DelayedMovesAreRecordedAndTouchNothing) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Program Files", nullptr));
  Put(u"C:\\Program Files\\CRV2.exe", "exe");
  // The same request succeeds below once the user is an administrator.
  EXPECT_FALSE(MoveFileExW(u"C:\\Program Files\\CRV2.exe", nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);  // only an administrator may
  machine_->Get<platform::Registry>().SetUserIsAdministrator(true);
  ASSERT_TRUE(MoveFileExW(u"c:\\program files\\crv2.exe", nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  // Nothing in this test creates a.txt, so a delayed move is recorded without the source having to
  // exist.
  ASSERT_TRUE(MoveFileExW(u"C:\\a.txt", u"C:\\b.txt", MOVEFILE_DELAY_UNTIL_REBOOT));
  // A delayed move cannot be combined with the permission to copy.
  EXPECT_FALSE(MoveFileExW(u"C:\\a.txt", u"C:\\b.txt", MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_COPY_ALLOWED));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A missing target means deletion only together with the delay flag.
  EXPECT_FALSE(MoveFileExW(u"C:\\a.txt", nullptr, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The path is still parsed when the move is delayed, so one that climbs above the root is
  // refused and not recorded.
  EXPECT_FALSE(MoveFileExW(u"..\\..\\outside", nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  const auto pending = Fs().PendingRenames();
  // Only the two successful calls left an entry.
  ASSERT_EQ(pending.size(), 2u);
  // The source was given in lower case but is recorded as it is spelled on the drive.
  EXPECT_EQ(Narrow(pending[0].source), "C:\\Program Files\\CRV2.exe");
  // An empty target stands for a deletion.
  EXPECT_TRUE(pending[0].target.empty());
  EXPECT_EQ(Narrow(pending[1].target), "C:\\b.txt");
  EXPECT_EQ(Get(u"C:\\Program Files\\CRV2.exe"), "exe");
}

TEST_F(FileOperations, Folders) {
  EXPECT_TRUE(CreateDirectoryW(u"C:\\Harrowgate", nullptr));
  EXPECT_TRUE(CreateDirectoryW(u"C:\\harrowgate\\Enrolla", nullptr));
  EXPECT_FALSE(CreateDirectoryW(u"C:\\HARROWGATE", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // The parent folder is not created along the way.
  EXPECT_FALSE(CreateDirectoryW(u"C:\\a\\b", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // This path has 3 + 245 = 248 characters, which is still below MAX_PATH, so the limit for new
  // folders is tighter than the one for paths in general.
  EXPECT_FALSE(CreateDirectoryW((u"C:\\" + std::u16string(245, u'x')).c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
  EXPECT_EQ(GetFileAttributesW(u"C:\\Harrowgate"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(CreateFileW(u"C:\\Harrowgate", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

  // The folder still contains Enrolla, which the failed calls in between must not have removed.
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\Harrowgate"));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  Put(u"C:\\Harrowgate\\file", "");
  // The file and folder calls do not stand in for each other: removing a file as a folder and
  // deleting a folder as a file fail with different errors.
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\Harrowgate\\file"));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  EXPECT_FALSE(DeleteFileW(u"C:\\Harrowgate\\Enrolla"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(RemoveDirectoryW(u"C:\\harrowgate\\enrolla"));
  // The parent still exists, so the second attempt reports a missing file and not a missing path.
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\harrowgate\\enrolla"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileOperations, HostileNamesNeverReachTheHost) {
  // A place on the host outside the drive; nothing may have appeared there when all the cases are
  // done.
  const std::filesystem::path outside = machine_.Folder() / "outside.txt";
  Put(u"C:\\x", "x");
  struct Case {
    std::u16string path;
    DWORD error;
  };
  const Case cases[] = {
      {u"..\\outside.txt", ERROR_ACCESS_DENIED},
      {u"C:\\..\\..\\outside.txt", ERROR_ACCESS_DENIED},
      // The device namespace has no opener here; a drive through it is refused.
      {u"\\\\?\\" + std::u16string(machine_.Folder().u16string()) + u"\\outside.txt", ERROR_FILE_NOT_FOUND},
      {u"\\\\?\\C:\\..\\outside.txt", ERROR_BAD_PATHNAME},
      {u"\\\\server\\share\\outside.txt", ERROR_BAD_PATHNAME},
      {u"Q:\\outside.txt", ERROR_PATH_NOT_FOUND},
      {u"C:\\con", ERROR_INVALID_NAME},
      {u"C:\\a?.txt", ERROR_INVALID_NAME},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.path));
    // CREATE_ALWAYS would create the file if the path were accepted, so a refusal has to come from
    // the path itself.
    EXPECT_EQ(CreateFileW(c.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_FALSE(CreateDirectoryW(c.path.c_str(), nullptr));
    // The source exists, so only the target can make the copy fail.
    EXPECT_FALSE(CopyFileW(u"C:\\x", c.path.c_str(), FALSE));
  }
  EXPECT_FALSE(std::filesystem::exists(outside));
  // An absolute host path is just a path on drive C:.
  EXPECT_EQ(Get(u"/etc/passwd"), "<error 3>");
}

TEST_F(FileOperations, ShortPaths) {
  ASSERT_TRUE(Fs().MakeFolders(u"C:\\Program Files\\Sonavel"));
  Put(u"C:\\Program Files\\Sonavel\\CRV2.exe", "");
  Put(u"C:\\Program Files\\Sonavel\\long file name.text", "");
  Put(u"C:\\Program Files\\Sonavel\\Long File Nonsense.text", "");
  struct Case {
    std::u16string path;
    std::u16string shortPath;
  };
  // Both long names reduce to LONGFI and TEX. In upper case "LONG FILE NAME" sorts before "LONG
  // FILE NONSENSE", which gives them ~1 and ~2. Names that already fit keep the case they have on
  // the drive.
  const Case cases[] = {
      {u"C:\\program files\\sonavel\\crv2.exe", u"C:\\PROGRA~1\\Sonavel\\CRV2.exe"},
      {u"C:\\Program Files\\Sonavel\\long file name.text", u"C:\\PROGRA~1\\Sonavel\\LONGFI~1.TEX"},
      {u"C:\\Program Files\\Sonavel\\Long File Nonsense.text", u"C:\\PROGRA~1\\Sonavel\\LONGFI~2.TEX"},
      {u"C:\\", u"C:\\"},
  };
  WCHAR buffer[MAX_PATH];
  for (const auto& c : cases) {
    // On success the length does not include the terminator.
    EXPECT_EQ(GetShortPathNameW(c.path.c_str(), buffer, MAX_PATH), c.shortPath.size());
    EXPECT_EQ(Narrow(buffer), Narrow(c.shortPath));
  }
  // The short path has 28 characters, and the size needed also counts the terminator.
  EXPECT_EQ(GetShortPathNameW(u"C:\\Program Files\\Sonavel\\CRV2.exe", buffer, 5), 29u);  // size needed
  EXPECT_EQ(GetShortPathNameW(u"C:\\Program Files\\none.exe", buffer, MAX_PATH), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileOperations, DriveSpaceIsTheMachines) {
  // The space is set by the test, so the results do not depend on the host's disk: 3 GiB in total
  // and 1 GiB free.
  Fs().SetSpace(u'C', platform::DriveSpace{3ull << 30, 1ull << 30});
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
  ASSERT_TRUE(GetDiskFreeSpaceW(u"C:\\", &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters));
  // Only the product is checked, which leaves the sector and cluster sizes open.
  EXPECT_EQ(ULONGLONG{totalClusters} * sectorsPerCluster * bytesPerSector, 3ull << 30);
  EXPECT_EQ(ULONGLONG{freeClusters} * sectorsPerCluster * bytesPerSector, 1ull << 30);
  // Null stands for the current drive, and outputs the caller does not want may be null.
  ASSERT_TRUE(GetDiskFreeSpaceW(nullptr, nullptr, nullptr, nullptr, &totalClusters));  // the current drive

  ULARGE_INTEGER available{}, total{}, free{};
  ASSERT_TRUE(CreateDirectoryW(u"C:\\dir", nullptr));
  // A folder on the drive will do as well as its root.
  ASSERT_TRUE(GetDiskFreeSpaceExW(u"c:\\DIR", &available, &total, &free));
  EXPECT_EQ(total.QuadPart, 3ull << 30);
  EXPECT_EQ(free.QuadPart, 1ull << 30);
  EXPECT_EQ(available.QuadPart, 1ull << 30);
  EXPECT_FALSE(GetDiskFreeSpaceExW(u"Q:\\", &available, &total, &free));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(GetDiskFreeSpaceExW(u"C:\\missing", &available, &total, &free));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// A file made to misbehave, found by any spelling of its name; other files are untouched.
TEST_F(FileOperations, AFaultyFileReportsAHighSizePartFailsOrShortensReads) {
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Art", nullptr));
  Put(u"C:\\Art\\Faulty.png", "0123456789");
  Put(u"C:\\Art\\fine.png", "abcdef");
  // A fault can only be set on a file that exists.
  EXPECT_FALSE(Fs().SetFileFault(u"C:\\Art\\missing.png", {}));
  struct Case {
    platform::FileSystem::FileFault fault;
    DWORD high, low;
    BOOL readOk;
    DWORD error, read;
  };
  // The first fault adds 2^32 to the reported size, so the high part becomes 1 while the low part
  // and the read stay right. The second makes the read fail, and the third cuts a read of 10 bytes
  // down to 4 and still reports success.
  const Case cases[] = {
      {{1ull << 32, 0, {}}, 1, 10, TRUE, ERROR_SUCCESS, 10},
      {{0, ERROR_READ_FAULT, {}}, 0, 10, FALSE, ERROR_READ_FAULT, 0},
      {{0, 0, 4}, 0, 10, TRUE, ERROR_SUCCESS, 4},
  };
  for (const Case& c : cases) {
    // Each call replaces the fault before it: the high part is back to 0 in the second row.
    ASSERT_TRUE(Fs().SetFileFault(u"c:\\ART\\faulty.PNG", c.fault));
    HANDLE h = CreateFileW(u"C:\\Art\\Faulty.png", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The starting values 7 and 99 match no expected result, so an output that was not written
    // would be noticed.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(h, &high), c.low);
    EXPECT_EQ(high, c.high);
    char buffer[16] = {};
    DWORD read = 99;
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(ReadFile(h, buffer, 10, &read, nullptr), c.readOk);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(read, c.read);
    CloseHandle(h);
  }
  EXPECT_EQ(Get(u"C:\\Art\\fine.png"), "abcdef");
}

// Passes by getting through the machine's destructor with both handles still open, one of them on
// a file that is to be deleted when it closes.
TEST(FileHandles, LeftOpenWhenTheMachineGoesAway) {
  // The kernel is made before the share table here, so it is taken down after it.
  platform::TestMachine machine;
  // Creating the event before the file is what brings up the kernel first; swapping the two would
  // change the order of taking down that this test is about.
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE file = CreateFileW(u"C:\\left.tmp", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ASSERT_NE(event, nullptr);
}

}  // namespace
