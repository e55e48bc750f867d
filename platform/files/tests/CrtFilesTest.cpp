// _wfopen's streams on the machine's drive: text mode writes CR LF for each line end, binary mode
// writes the bytes as they are, "w" truncates, "a" appends, and what cannot be opened sets errno.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files/tests/FilesFixture.h"
#include "win/crtio.h"

namespace {

class CrtFilesTest : public FilesFixture {
 protected:
  // The bytes on the disk, read beside the stream that keeps the file open for writing.
  std::string OnDisk(const std::u16string& path) {
    std::ifstream in(Fs().HostPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(CrtFilesTest, ModesWriteTruncateAppendAndTranslateLineEnds) {
  const struct {
    const char16_t* mode;
    const char* written;
    const char* expected;  // after the file held "old\r\n"
  } rows[] = {
      {u"w", "a\nb\r\n\n", "a\r\nb\r\r\n\r\n"}, {u"wt", "line\n", "line\r\n"},
      {u"wb", "a\nb\r\n", "a\nb\r\n"},          {u"a", "more\n", "old\r\nmore\r\n"},
      {u"ab", "x\n", "old\r\nx\n"},             {u"w", "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.written);
    Put(u"C:\\log.txt", "old\r\n");
    FILE* file = _wfopen(u"C:\\log.txt", row.mode);
    ASSERT_NE(file, nullptr);
    EXPECT_GE(std::fputs(row.written, file), 0);
    EXPECT_EQ(std::fclose(file), 0);
    EXPECT_EQ(Get(u"C:\\log.txt"), row.expected);
  }
}

TEST_F(CrtFilesTest, DataWaitsInTheBufferUntilFlushedOrClosed) {
  FILE* file = _wfopen(u"C:\\new.txt", u"w");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(Exists(u"C:\\new.txt"));
  std::fputs("<a />\n", file);
  EXPECT_EQ(OnDisk(u"C:\\new.txt"), "");
  std::fputs("<b />\n", file);
  EXPECT_EQ(std::fflush(file), 0);
  EXPECT_EQ(OnDisk(u"C:\\new.txt"), "<a />\r\n<b />\r\n");
  std::fclose(file);
}

TEST_F(CrtFilesTest, WhatCannotBeOpenedGivesNullAndErrno) {
  ASSERT_TRUE(Fs().MakeFolders(u"C:\\folder"));
  const struct {
    const char16_t* path;
    const char16_t* mode;
    int error;
  } rows[] = {{u"C:\\folder", u"w", EACCES},     {u"C:\\missing\\x.txt", u"w", ENOENT},
              {u"C:\\x.txt", u"r", EINVAL},      {u"C:\\x.txt", u"w+", EINVAL},
              {u"C:\\x.txt", u"wx", EINVAL},     {u"C:\\x.txt", u"", EINVAL},
              {nullptr, u"w", EINVAL}};
  for (const auto& row : rows) {
    errno = 0;
    EXPECT_EQ(_wfopen(row.path, row.mode), nullptr);
    EXPECT_EQ(errno, row.error);
  }
  EXPECT_FALSE(Exists(u"C:\\x.txt"));
}

TEST_F(CrtFilesTest, AFailingDiskFailsTheFlush) {
  FILE* file = _wfopen(u"C:\\full.txt", u"w");
  ASSERT_NE(file, nullptr);
  Fs().FailWritesAfter(3, ERROR_DISK_FULL);
  std::fputs("abcdef\n", file);
  EXPECT_NE(std::fflush(file), 0);
  EXPECT_NE(std::ferror(file), 0);
  std::fclose(file);
}

}  // namespace
