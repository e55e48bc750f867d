// A fresh machine with helpers that make and read files through the Windows functions.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/files/FileSystem.h"
#include "platform/machine/TestMachine.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/kernel.h"

class FilesFixture : public ::testing::Test {
 protected:
  platform::FileSystem& Fs() { return machine_->Get<platform::FileSystem>(); }

  // Replaces a file that is already there, since CREATE_ALWAYS truncates it. A failed ASSERT
  // returns from Put alone, so the calling test runs on.
  void Put(const std::u16string& path, const std::string& bytes) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    ASSERT_EQ(written, bytes.size());
    ASSERT_TRUE(CloseHandle(h));
  }

  // The file's bytes, or "<error N>" when it cannot be read.
  std::string Get(const std::u16string& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<error " + std::to_string(GetLastError()) + ">";
    // One read of at most 65,536 bytes fills this buffer, so a longer file comes back cut to that
    // length.
    std::string bytes(1 << 16, '\0');
    DWORD got = 0;
    const BOOL ok = ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(h);
    if (!ok) return "<read error>";
    bytes.resize(got);
    return bytes;
  }

  // True for folders as well as files, because both have attributes.
  bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

  // GoogleTest builds a new fixture for each test, so files and settings do not carry over from
  // one to the next.
  platform::TestMachine machine_;
};
