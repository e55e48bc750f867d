/*
 * Checks the text form of registry contents in both directions, from sections to bytes and back.
 * The round trip shows that no value loses type, name or bytes. A separate test fixes the exact
 * text written, because two matching mistakes in writer and reader would cancel out in a round
 * trip. The remaining tests give the reader looser text than the writer produces, and broken text
 * for which it must name the line.
 */
#include <gtest/gtest.h>

#include <variant>

#include "platform/registry/RegFile.h"
#include "win/registry.h"

namespace {

using platform::RegFile;
using platform::RegFileError;
using platform::RegFileSection;
using platform::RegistryValue;

// Gives the low byte of each unit first, after the byte-order mark, so u"A" becomes FF FE 41 00.
// No terminator is added.
std::vector<BYTE> Utf16(std::u16string_view text) {
  std::vector<BYTE> bytes{0xFF, 0xFE};
  for (char16_t c : text) {
    bytes.push_back(static_cast<BYTE>(c & 0xFF));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  }
  return bytes;
}

std::u16string Repeat(std::u16string_view text, int count) {
  std::u16string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// A parse error is recorded as a failure but does not stop the test. The caller gets an empty
// list, so it must assert the size before indexing.
std::vector<RegFileSection> ReadOk(const std::vector<BYTE>& bytes) {
  auto result = RegFile::Read(bytes);
  if (auto* error = std::get_if<RegFileError>(&result)) {
    ADD_FAILURE() << "line " << error->line << ": " << error->reason;
    return {};
  }
  return std::get<std::vector<RegFileSection>>(result);
}

// Mixes ordinary values with ones whose bytes do not fit their type, such as a string of odd
// length, a string without terminator or a two-byte dword. Each must come back byte for byte, so
// the writer cannot use the quoted or dword form on the strength of the type alone.
std::vector<RegistryValue> EveryKindOfValue() {
  std::vector<BYTE> big(200);
  // The product wraps at 256, so byte 37 is 259 - 256 = 3. The varied pattern exposes a byte lost
  // or swapped where the long value is split over lines.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<BYTE>(i * 7);
  return {
      {u"", REG_SZ, platform::StringValueBytes(u"default")},
      {u"Quoted \"name\" with \\", REG_SZ, platform::StringValueBytes(u"C:\\Program Files\\\"x\" \u041C\u0443\u0437\u044B\u043A\u0430 \u97F3\u697D")},
      {u"Empty", REG_SZ, platform::StringValueBytes(u"")},
      {u"Unterminated", REG_SZ, {'a', 0, 'b', 0}},
      {u"Odd", REG_SZ, {'a', 0, 'b'}},
      {u"Embedded zero", REG_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0}},
      {u"Line break", REG_SZ, platform::StringValueBytes(u"one\r\ntwo")},
      {u"Expand", REG_EXPAND_SZ, platform::StringValueBytes(u"%SystemRoot%\\x")},
      {u"Multi", REG_MULTI_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}},
      {u"Binary", REG_BINARY, big},
      {u"Empty binary", REG_BINARY, {}},
      {u"Dword", REG_DWORD, platform::DwordValueBytes(0xFFFFFFFAu)},
      {u"Short dword", REG_DWORD, {1, 2}},
      {u"Big endian", REG_DWORD_BIG_ENDIAN, {0, 0, 0x04, 0x11}},
      {u"Qword", REG_QWORD, platform::QwordValueBytes(0x0123456789ABCDEFull)},
      {u"None", REG_NONE, {}},
      {u"Odd type", 0x12345678, {9}},
      {u"Name\nwith a line break", REG_DWORD, platform::DwordValueBytes(1)},
  };
}

TEST(RegFile, EveryValueReadsBackExactly) {
  // The last path contains brackets of its own, so the reader cannot end a key name at the first
  // closing one.
  std::vector<RegFileSection> sections{
      {u"HKEY_CURRENT_USER\\Software\\Tellvarn\\Sonavel", EveryKindOfValue(), 0},
      {u"HKEY_CURRENT_USER\\Software\\Empty key", {}, 0},
      {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Odd ] name [x]", {{u"a", REG_DWORD, platform::DwordValueBytes(2)}}, 0},
  };
  auto read = ReadOk(RegFile::Write(sections));
  ASSERT_EQ(read.size(), sections.size());
  for (std::size_t i = 0; i < sections.size(); ++i) {
    EXPECT_EQ(read[i].path, sections[i].path);
    EXPECT_EQ(read[i].values, sections[i].values) << "section " << i;
  }
}

TEST(RegFile, WritesTheEditorsForms) {
  std::vector<RegFileSection> sections{{u"HKEY_CURRENT_USER\\A",
                                        {{u"", REG_SZ, platform::StringValueBytes(u"x\"y\\")},
                                         {u"n", REG_DWORD, platform::DwordValueBytes(0x1055)},
                                         {u"q", REG_QWORD, platform::QwordValueBytes(1)},
                                         {u"e", REG_EXPAND_SZ, {'%', 0, 0, 0}},
                                         {u"b", REG_BINARY, std::vector<BYTE>(30, 0xAB)}},
                                        0}};
  auto bytes = RegFile::Write(sections);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);
  // Thirty bytes do not fit on one line: the name and "hex:" take 8 characters and 23 bytes take
  // 69, then a backslash makes 78. The other 7 bytes follow after two spaces, the last without a
  // comma. The qword is listed low byte first, while the dword is written as a plain eight-digit
  // number.
  std::u16string expected =
      u"Windows Registry Editor Version 5.00\r\n"
      u"\r\n"
      u"[HKEY_CURRENT_USER\\A]\r\n"
      u"@=\"x\\\"y\\\\\"\r\n"
      u"\"n\"=dword:00001055\r\n"
      u"\"q\"=hex(b):01,00,00,00,00,00,00,00\r\n"
      u"\"e\"=hex(2):25,00,00,00\r\n"
      u"\"b\"=hex:" + Repeat(u"ab,", 23) + u"\\\r\n"
      u"  " + Repeat(u"ab,", 6) + u"ab\r\n";
  EXPECT_EQ(RegFile::Format(sections), expected);
  EXPECT_EQ(bytes, Utf16(expected));
}

TEST(RegFile, ReadsHandWrittenText) {
  // Accepts bare line feeds, comments, blanks around the equals sign and between bytes, an
  // upper-case type digit and a last line without an ending.
  auto read = ReadOk(Utf16(
      u"Windows Registry Editor Version 5.00\n"
      u"; a comment\n"
      u"\n"
      u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]  \n"
      u"\"Bytes\" = hex:01, 02,\\\n"
      u"    03\n"
      u"\"Type\"=hex(B):ff\n"
      u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\X]\n"
      u"@=\"again\""));
  // The same key given twice stays two sections, in file order; the reader does not merge them.
  ASSERT_EQ(read.size(), 2u);
  ASSERT_EQ(read[0].values.size(), 2u);
  EXPECT_EQ(read[0].values[0], (RegistryValue{u"Bytes", REG_BINARY, {1, 2, 3}}));
  // The type in brackets is hexadecimal, so B is 11, REG_QWORD. A single byte is accepted for it
  // because the length is not checked against the type.
  EXPECT_EQ(read[0].values[1], (RegistryValue{u"Type", REG_QWORD, {0xFF}}));
  EXPECT_EQ(read[1].values[0], (RegistryValue{u"", REG_SZ, platform::StringValueBytes(u"again")}));
}

TEST(RegFile, RejectsMalformedText) {
  const std::u16string header = u"Windows Registry Editor Version 5.00\r\n";
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    std::size_t line;
  };
  const Case cases[] = {
      {"no byte-order mark", {'W', 0}, 1},
      {"half a character", {0xFF, 0xFE, 'W'}, 1},
      {"empty", Utf16(u""), 1},
      {"other header", Utf16(u"REGEDIT4\r\n"), 1},
      {"value before key", Utf16(header + u"\"a\"=dword:00000001\r\n"), 2},
      {"unclosed key", Utf16(header + u"[HKEY_CURRENT_USER\\A\r\n"), 2},
      {"key deletion", Utf16(header + u"[-HKEY_CURRENT_USER\\A]\r\n"), 2},
      {"value deletion", Utf16(header + u"[HKEY_CURRENT_USER\\A]\r\n\"a\"=-\r\n"), 3},
      {"short dword", Utf16(header + u"[HKEY_CURRENT_USER\\A]\r\n\"a\"=dword:123\r\n"), 3},
      {"long dword", Utf16(header + u"[HKEY_CURRENT_USER\\A]\r\n\"a\"=dword:123456789\r\n"), 3},
      {"bad hex byte", Utf16(header + u"[HKEY_CURRENT_USER\\A]\r\n\"a\"=hex:1g\r\n"), 3},
      {"trailing comma", Utf16(header + u"[HKEY_CURRENT_USER\\A]\r\n\"a\"=hex:01,\r\n"), 3},
      {"bad hex type", Utf16(header + u"[HKEY_CURRENT_USER\\A]\r\n\"a\"=hex(x):01\r\n"), 3},
      {"unclosed quote", Utf16(header + u"[HKEY_CURRENT_USER\\A]\r\n\"a=\"b\r\n"), 3},
      {"unknown escape", Utf16(header + u"[HKEY_CURRENT_USER\\A]\r\n\"a\"=\"\\n\"\r\n"), 3},
      {"no equals", Utf16(header + u"[HKEY_CURRENT_USER\\A]\r\n\"a\" dword:00000001\r\n"), 3},
      {"junk after data", Utf16(header + u"[HKEY_CURRENT_USER\\A]\r\n\"a\"=dword:00000001 x\r\n"), 3},
      {"junk line", Utf16(header + u"[HKEY_CURRENT_USER\\A]\r\nrubbish\r\n"), 3},
      {"continuation at end", Utf16(header + u"[HKEY_CURRENT_USER\\A]\r\n\"a\"=hex:01,\\"), 3},
  };
  for (const auto& c : cases) {
    auto result = RegFile::Read(c.bytes);
    auto* error = std::get_if<RegFileError>(&result);
    // Must stop the test here, since the next line reads through the pointer.
    ASSERT_NE(error, nullptr) << c.what;
    EXPECT_EQ(error->line, c.line) << c.what << ": " << error->reason;
  }
}

}  // namespace
