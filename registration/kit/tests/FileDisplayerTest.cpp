/*
 * Checks the bytes a FileDisplayer leaves on disk, how it reads its path, and what happens when
 * opening fails. Each test opens files on a simulated machine and reads them back through the
 * host's file system, independently of the displayer.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files/FileSystem.h"
#include "platform/machine/TestMachine.h"
#include "registration/kit/FileDisplayer.h"
#include "win/files.h"

namespace {

class FileDisplayers : public ::testing::Test {
 protected:
  // A file that cannot be read gives an empty vector, not an error.
  std::vector<unsigned char> HostBytes(std::u16string_view windowsPath) {
    std::ifstream in(platform::FileSystem::Current().HostPath(windowsPath), std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  }

  // GoogleTest builds a new fixture for each test, so each starts with its own machine.
  platform::TestMachine machine_;
};

TEST_F(FileDisplayers, LinesAreUtf16LittleEndianWithoutAByteOrderMark) {
  FileDisplayer displayer;
  ASSERT_NE(displayer.Open("C:\\log.txt"), nullptr);
  displayer.Print(u"abc", true);
  // Each write is flushed: the bytes are there while the file is open.
  EXPECT_EQ(HostBytes(u"C:\\log.txt"), (std::vector<unsigned char>{'a', 0, 'b', 0, 'c', 0, '\r', 0, '\n', 0}));

  // Opening again truncates; with clear before write no line break follows.
  ASSERT_NE(displayer.Open("C:\\log.txt"), nullptr);
  displayer.SetClearBeforeWrite(true);
  displayer.Print(u"abc", true);
  // Three characters of two bytes each; a line break would add four.
  EXPECT_EQ(HostBytes(u"C:\\log.txt").size(), 6u);

  displayer.SetClearBeforeWrite(false);
  // Appended after the existing text, low byte first: U+20AC becomes AC 20.
  displayer.WriteChar(u'\u20AC');
  EXPECT_EQ(HostBytes(u"C:\\log.txt"), (std::vector<unsigned char>{'a', 0, 'b', 0, 'c', 0, 0xAC, 0x20}));
}

TEST_F(FileDisplayers, PathsAreAnsiTextAndRelativeToTheCurrentFolder) {
  // Set before Open, which needs the code page to turn byte E9 into U+00E9.
  machine_->SetAnsiCodePage(1252);
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Logs", nullptr));
  ASSERT_TRUE(platform::FileSystem::Current().SetCurrentDirectory(u"C:\\Logs"));
  FileDisplayer displayer;
  ASSERT_NE(displayer.Open("Modem\xE9.txt"), nullptr);
  displayer.Print(u"x", false);
  EXPECT_EQ(HostBytes(u"C:\\Logs\\Modem\u00E9.txt"), (std::vector<unsigned char>{'x', 0}));
}

TEST_F(FileDisplayers, AFileThatCannotBeOpenedTakesNoWrites) {
  FileDisplayer displayer;
  ASSERT_NE(displayer.Open("C:\\first.txt"), nullptr);
  displayer.Print(u"kept", false);
  // A failed Open still closes the earlier file, so the later Print reaches neither.
  EXPECT_EQ(displayer.Open("C:\\NoSuchFolder\\log.txt"), nullptr);
  EXPECT_EQ(displayer.Open(nullptr), nullptr);
  displayer.Print(u"lost", true);
  // The earlier file was closed with what it had.
  EXPECT_EQ(HostBytes(u"C:\\first.txt").size(), 8u);
  EXPECT_EQ(GetFileAttributesW(u"C:\\NoSuchFolder"), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
