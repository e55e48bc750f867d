/*
 * Checks that resource entries survive being written and parsed again, and that damaged bytes are
 * refused. One test takes the running program's own entries; the others start from the bytes
 * Sample writes, whole or damaged. Parsed entries hold views into the bytes given to Parse, so
 * those bytes must outlive the look at the entries.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/resources/ResFile.h"
#include "platform/resources/ResourceModules.h"
#include "ResourceData.h"

namespace {

using platform::ResEntry;
using platform::ResFile;
using platform::ResourceName;

// One entry has a text type and name, the other numeric ones, so both encodings get written. The
// three data bytes of the second entry are no multiple of four and force padding.
std::vector<BYTE> Sample() {
  static const BYTE text[] = {'h', 0, 'i', 0};
  static const BYTE odd[] = {1, 2, 3};
  std::vector<ResEntry> entries(2);
  entries[0].type = ResourceName(u"TEXT");
  entries[0].name = ResourceName(u"PAGESEN");
  entries[0].language = 0x0409;
  entries[0].data = text;
  entries[1].type = ResourceName(WORD{10});
  entries[1].name = ResourceName(WORD{7});
  entries[1].language = 0x0407;
  entries[1].memoryFlags = 0x1030;
  entries[1].data = odd;
  return ResFile::Write(entries);
}

TEST(ResFile, ReadsWhatTheResourceCompilerWrote) {
  // The program's own embedded data, as windres produced it, holds every entry the script names.
  std::vector<ResEntry> entries = platform::ResourceModules::Instance().Entries(platform::MainModule());
  // An empty list would pass the comparison below without checking anything.
  ASSERT_FALSE(entries.empty());
  std::vector<BYTE> rewritten = ResFile::Write(entries);
  ResFile again = ResFile::Parse(rewritten);
  ASSERT_TRUE(again.Ok()) << again.Error();
  ASSERT_EQ(again.Entries().size(), entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(again.Entries()[i].type, entries[i].type);
    EXPECT_EQ(again.Entries()[i].name, entries[i].name);
    EXPECT_EQ(again.Entries()[i].language, entries[i].language);
    // With both end iterators given, differing lengths compare unequal instead of reading past the
    // shorter data.
    EXPECT_TRUE(std::equal(again.Entries()[i].data.begin(), again.Entries()[i].data.end(), entries[i].data.begin(),
                           entries[i].data.end()));
  }
}

TEST(ResFile, RoundTripKeepsHeaderFields) {
  std::vector<BYTE> bytes = Sample();
  ResFile file = ResFile::Parse(bytes);
  ASSERT_TRUE(file.Ok()) << file.Error();
  ASSERT_EQ(file.Entries().size(), 2u);
  EXPECT_EQ(file.Entries()[0].name.Text(), u"PAGESEN");
  EXPECT_EQ(file.Entries()[0].data.size(), 4u);
  EXPECT_EQ(file.Entries()[1].type.Id(), 10);
  EXPECT_EQ(file.Entries()[1].language, 0x0407);
  EXPECT_EQ(file.Entries()[1].memoryFlags, 0x1030);
  EXPECT_EQ(file.Entries()[1].data.size(), 3u);
  EXPECT_EQ(bytes.size() % 4, 0u);
}

// Stores the value least significant byte first: 0x2E becomes 2E 00 00 00. Four bytes must exist
// from `at` on.
void SetDword(std::vector<BYTE>& bytes, size_t at, DWORD value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<BYTE>(value >> (8 * i));
}

TEST(ResFile, RefusesBrokenStructure) {
  const std::vector<BYTE> good = Sample();
  const size_t second = 32;  // the first real entry follows the 32-byte marking entry
  struct Case {
    const char* what;
    std::function<void(std::vector<BYTE>&)> damage;
  };
  // An entry starts with its data size, and its header size follows four bytes later. 0xFFFFFFF0
  // is a multiple of four, so alignment does not catch it, and a 32-bit sum with the offset 32
  // would wrap to 16. 0x2E is 46, no multiple of four.
  const Case cases[] = {
      {"empty", [](std::vector<BYTE>& b) { b.clear(); }},
      {"truncated marking entry", [](std::vector<BYTE>& b) { b.resize(20); }},
      {"no marking entry", [](std::vector<BYTE>& b) { b.erase(b.begin(), b.begin() + 32); }},
      {"truncated entry header", [&](std::vector<BYTE>& b) { b.resize(second + 20); }},
      {"data size beyond the end", [&](std::vector<BYTE>& b) { SetDword(b, second, 0x7FFFFFFF); }},
      {"header size beyond the end", [&](std::vector<BYTE>& b) { SetDword(b, second + 4, 0xFFFFFFF0); }},
      {"header size not aligned", [&](std::vector<BYTE>& b) { SetDword(b, second + 4, 0x2E); }},
      {"header size too small", [&](std::vector<BYTE>& b) { SetDword(b, second + 4, 16); }},
      {"name runs past the header", [&](std::vector<BYTE>& b) {
         // Overwrites from the type text onwards, leaving no terminator inside the header.
         for (size_t i = second + 8; i < second + 60; ++i) b[i] = 'A';
       }},
      {"trailing bytes", [](std::vector<BYTE>& b) { b.push_back(0); }},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> bytes = good;
    c.damage(bytes);
    ResFile file = ResFile::Parse(bytes);
    EXPECT_FALSE(file.Ok()) << c.what;
    // A refusal must not leave the entries read before the damage was met.
    EXPECT_TRUE(file.Entries().empty()) << c.what;
  }
}

TEST(ResFile, NeverReadsOutside) {
  const std::vector<BYTE> good = Sample();
  platform::test::ExpectNoOverreads(good, [](std::span<const BYTE> data) {
    ResFile file = ResFile::Parse(data);
    for (const ResEntry& e : file.Entries()) {
      // Checks the pointers themselves, so a view outside the buffer fails even when nobody reads
      // through it.
      ASSERT_GE(e.data.data(), data.data());
      ASSERT_LE(e.data.data() + e.data.size(), data.data() + data.size());
    }
  });
}

}  // namespace
