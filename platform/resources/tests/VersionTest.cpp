/*
 * Tests version data at two levels: parsing and building the binary block itself, and reading it
 * through the Windows version calls from files on the test machine's drive. ScriptVersion repeats
 * in code what the resource script states, and ProgramVersion gives the compiled block, so each
 * checks the other. The file tests first write a file, ask for the block's size, fetch the block
 * and then query values in it. The last test damages the compiled block and nests blocks too
 * deeply.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files/FileSystem.h"
#include "platform/machine/TestMachine.h"
#include "platform/resources/ResFile.h"
#include "platform/resources/VersionFile.h"
#include "platform/resources/VersionResource.h"
#include "ResourceData.h"
#include "win/errors.h"

namespace {

using platform::test::ResourceData;

// Gives a view of the running program's own block, not a copy; tests that change bytes copy them
// first.
std::span<const BYTE> ProgramVersion() { return ResourceData(MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION); }

// What the test script's VERSIONINFO states.
platform::VersionResource ScriptVersion() {
  platform::VersionResource v;
  v.fixed = VS_FIXEDFILEINFO{VS_FFI_SIGNATURE, VS_FFI_STRUCVERSION, 0x00010000, 0, 0x00010004, 0x00020000,
                             VS_FFI_FILEFLAGSMASK, 0, VOS_NT_WINDOWS32, VFT_DLL, VFT2_UNKNOWN, 0, 0};
  // The table key is language and code page in hexadecimal: 0409 and 04b0, which is 1200. The
  // translation below names the same pair as numbers.
  v.stringTables = {{u"040904b0", {{u"FileDescription", u"Sonavel Coinstaller for XP"}, {u"ProductVersion", u"1.4.2.0"}}}};
  v.translations = {{0x0409, 1200}};
  return v;
}

TEST(VersionResource, ParsesTheCompiledBlock) {
  platform::TestMachine machine;
  std::optional<platform::VersionResource> v = platform::ParseVersionResource(ProgramVersion());
  ASSERT_TRUE(v);
  ASSERT_TRUE(v->fixed);
  EXPECT_EQ(v->fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(v->fixed->dwProductVersionMS, 0x00010004u);
  EXPECT_EQ(v->fixed->dwProductVersionLS, 0x00020000u);
  EXPECT_EQ(v->fixed->dwFileType, DWORD{VFT_DLL});
  ASSERT_EQ(v->stringTables.size(), 1u);
  EXPECT_EQ(v->stringTables[0].key, u"040904b0");
  EXPECT_EQ(v->stringTables[0].strings, ScriptVersion().stringTables[0].strings);
  ASSERT_EQ(v->translations.size(), 1u);
  EXPECT_EQ(v->translations[0].language, 0x0409);
  EXPECT_EQ(v->translations[0].codePage, 1200);
}

// Equality of all bytes also covers what parsing would not show: the padding between blocks, the
// stored lengths and the order of the blocks.
TEST(VersionResource, BuilderLaysOutBlocksAsTheResourceCompiler) {
  platform::TestMachine machine;
  std::span<const BYTE> compiled = ProgramVersion();
  std::vector<BYTE> built = platform::BuildVersionResource(ScriptVersion());
  EXPECT_EQ(built, std::vector<BYTE>(compiled.begin(), compiled.end()));
}

std::u16string QueryText(const void* block, LPCWSTR path) {
  LPVOID value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block, path, &value, &length)) return u"<none>";
  return std::u16string(static_cast<LPCWSTR>(value), length > 0 ? length - 1 : 0);
}

TEST(VersionInfo, ProgramFileOnTheDrive) {
  platform::TestMachine machine;
  const std::u16string path = u"C:\\Program Files\\Tellvarn\\Sonavel.exe";
  ASSERT_EQ(platform::WriteProgramFile(path, nullptr), ERROR_SUCCESS);
  // Starts at a value other than zero, so the check below proves that the call wrote to it.
  DWORD handle = 99;
  // The path differs from the written one only in case, which must not matter.
  const DWORD size = GetFileVersionInfoSizeW(u"c:\\program files\\TELLVARN\\sonavel.EXE", &handle);
  EXPECT_EQ(handle, 0u);
  ASSERT_EQ(size, ProgramVersion().size());
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

  LPVOID value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", &value, &length));
  // For binary values the length is in bytes, unlike the character count of strings. The single
  // translation below is likewise 4 bytes, two words.
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(static_cast<const VS_FIXEDFILEINFO*>(value)->dwProductVersionMS, 0x00010004u);
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(static_cast<const WORD*>(value)[0], 0x0409);
  EXPECT_EQ(static_cast<const WORD*>(value)[1], 1200);
  EXPECT_EQ(QueryText(block.data(), u"\\StringFileInfo\\040904b0\\ProductVersion"), u"1.4.2.0");
  EXPECT_EQ(QueryText(block.data(), u"\\StringFileInfo\\040904B0\\productversion"), u"1.4.2.0");
  EXPECT_EQ(QueryText(block.data(), u"\\StringFileInfo\\040904b0\\FileDescription"), u"Sonavel Coinstaller for XP");
  EXPECT_EQ(QueryText(block.data(), u"\\StringFileInfo\\000004b0\\ProductVersion"), u"<none>");
  // Has to come right after the failing query, before another call can replace the error.
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
  EXPECT_EQ(QueryText(block.data(), u"\\StringFileInfo\\040904b0\\Comments"), u"<none>");
}

TEST(VersionInfo, FileHoldingOnlyVersionData) {
  platform::TestMachine machine;
  platform::VersionResource v;
  v.fixed = VS_FIXEDFILEINFO{VS_FFI_SIGNATURE, VS_FFI_STRUCVERSION, 0x00090000, 0, 0x00090000, 0, 0, 0, 0, VFT_APP, 0, 0, 0};
  v.stringTables = {{u"000004b0", {{u"ProductVersion", u"9.0"}}}};
  ASSERT_EQ(platform::WriteVersionFile(u"C:\\Program Files\\Windows Media Player\\wmplayer.exe", v), ERROR_SUCCESS);
  const LPCWSTR path = u"C:\\Program Files\\Windows Media Player\\wmplayer.exe";
  // A failed size call returns 0 and gives an empty vector, which the next assertion stops at.
  std::vector<BYTE> block(GetFileVersionInfoSizeW(path, nullptr));
  ASSERT_FALSE(block.empty());
  ASSERT_TRUE(GetFileVersionInfoW(path, 0, static_cast<DWORD>(block.size()), block.data()));
  EXPECT_EQ(QueryText(block.data(), u"\\StringFileInfo\\000004b0\\ProductVersion"), u"9.0");
  LPVOID value = nullptr;
  UINT length = 0;
  // This version has no translations, so the query must fail although the string table is there.
  EXPECT_FALSE(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length));
  // Too small a buffer is refused, not filled with a cut block.
  EXPECT_FALSE(GetFileVersionInfoW(path, 0, static_cast<DWORD>(block.size() - 1), block.data()));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(VersionInfo, FilesWithoutVersionData) {
  platform::TestMachine machine;
  const std::filesystem::path drive = machine->Get<platform::FileSystem>().DriveFolder();
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // file is queried.
  std::ofstream(drive / "plain.txt") << "not resource data";
  // .res files with one entry: a text, and a version block claiming far more than it holds.
  auto place = [&](const char* name, platform::ResourceName type, std::vector<BYTE> data) {
    platform::ResEntry entry;
    entry.type = std::move(type);
    entry.name = platform::ResourceName(WORD{1});
    entry.data = data;
    const std::vector<BYTE> bytes = platform::ResFile::Write({entry});
    // Binary mode keeps line-end translation from changing bytes of the resource data.
    std::ofstream(drive / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  place("noversion.exe", platform::ResourceName(u"TEXT"), {'x', 0});
  // The first word claims 0x7FFF = 32767 bytes where only 6 exist. The type is found, so the error
  // is about invalid data and not about a missing type.
  place("broken.exe", *platform::ResourceName::FromPointer(RT_VERSION), {0xFF, 0x7F, 0, 0, 0, 0});
  std::filesystem::create_directory(drive / "folder");
  struct Case {
    LPCWSTR path;
    DWORD error;
  };
  // The first two cases differ in whether the parent folder exists, which decides between the two
  // not-found errors.
  const Case cases[] = {
      {u"C:\\missing.exe", ERROR_FILE_NOT_FOUND},
      {u"C:\\nofolder\\missing.exe", ERROR_PATH_NOT_FOUND},
      {u"C:\\plain.txt", ERROR_RESOURCE_DATA_NOT_FOUND},
      {u"C:\\noversion.exe", ERROR_RESOURCE_TYPE_NOT_FOUND},
      {u"C:\\broken.exe", ERROR_INVALID_DATA},
      {u"C:\\folder", ERROR_ACCESS_DENIED},
      {nullptr, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    // Clears the error left by the case before, so that it cannot pass for this one's.
    SetLastError(0);
    EXPECT_EQ(GetFileVersionInfoSizeW(c.path, nullptr), 0u);
    EXPECT_EQ(GetLastError(), c.error);
    BYTE buffer[64];
    EXPECT_FALSE(GetFileVersionInfoW(c.path, 0, sizeof buffer, buffer));
  }
}

TEST(VersionResource, RefusesDamagedBlocks) {
  platform::TestMachine machine;
  std::span<const BYTE> valid = ProgramVersion();
  std::vector<BYTE> bytes(valid.begin(), valid.end());
  // Shows that the undamaged block parses, so the refusals below come from the damage alone.
  EXPECT_TRUE(platform::ParseVersionTree(bytes));
  struct Case {
    const char* what;
    size_t at;
    WORD value;
  };
  // A block starts with its length at 0 and its value's length at 2. The first child is at 0x5C =
  // 92: a 6-byte header and the 32-byte key make 38, padded to 40, and 52 bytes of fixed data
  // follow. The length 4 is less than the 6-byte header.
  const Case cases[] = {
      {"root longer than the data", 0, 0xFFFF},
      {"root shorter than its header", 0, 4},
      {"value longer than the block", 2, 0x4000},
      {"child longer than its parent", 0x5C, 0xFFF0},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> damaged = bytes;
    damaged[c.at] = static_cast<BYTE>(c.value);
    damaged[c.at + 1] = static_cast<BYTE>(c.value >> 8);
    EXPECT_FALSE(platform::ParseVersionTree(damaged)) << c.what;
  }
  platform::test::ExpectNoOverreads(valid, [](std::span<const BYTE> d) { platform::ParseVersionResource(d); });
  // Blocks nested ever deeper end in a refusal.
  std::vector<BYTE> deep;
  // Eight zero bytes are a header of three words and an empty key, the smallest aligned block.
  for (int i = 0; i < 2000; ++i) deep.insert(deep.end(), {0, 0, 0, 0, 0, 0, 0, 0});
  for (size_t i = 0; i < deep.size(); i += 8) {
    // Each block reaches to the end of the data and so encloses all later ones: the first is 16000
    // bytes long, the last 8. The lengths are consistent and fit a word, which leaves the depth as
    // the reason to refuse.
    const size_t length = deep.size() - i;
    deep[i] = static_cast<BYTE>(length);
    deep[i + 1] = static_cast<BYTE>(length >> 8);
  }
  EXPECT_FALSE(platform::ParseVersionTree(deep));
}

}  // namespace
