// Registry values read as text: both string types, terminated here, DWORDs as decimal text, and
// the text left alone for anything that cannot be read as the type asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/TestMachine.h"
#include "platform/registry/Registry.h"
#include "speaker/panel/ReadRegistryString.h"
#include "win/registry.h"

namespace {

// The key is spelled twice because SetValueAt takes the root and subkey as one path, while
// ReadRegistryString takes the root apart. Change both together, or the reads miss the stored
// values.
constexpr char16_t kKey[] = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Applications\\ehshell.exe\\Shell\\Open\\Command";
constexpr char16_t kSubkey[] = u"SOFTWARE\\Classes\\Applications\\ehshell.exe\\Shell\\Open\\Command";

// Each UTF-16 unit goes in low byte first, as Windows stores registry text. Bare u"abc" gives six
// bytes, 61 00 62 00 63 00, and the terminator makes it eight.
std::vector<BYTE> Utf16Bytes(std::u16string_view text, bool terminated) {
  std::vector<BYTE> bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<BYTE>(c));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  }
  if (terminated) bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

TEST(ReadRegistryString, ReadsStringsOfEitherTypeAndDwordsAsText) {
  platform::TestMachine machine;
  auto& registry = machine->Get<platform::Registry>();
  // The limit is 512 characters without the terminator. Terminated, this text takes 1026 bytes and
  // is read; 513 bare characters also take 1026 bytes and are refused, so byte count alone does
  // not decide.
  const std::u16string longest(512, u'x');
  const struct {
    const char16_t* name;
    DWORD type;
    // Raw bytes let a row hold malformed data: three bytes for a string yield just the one whole
    // character "a", and two bytes for a DWORD are refused.
    std::vector<BYTE> data;
    const char16_t* asked;
    // This also sets the expected return value, false for "unchanged", so no row can use that word
    // as its stored text.
    std::u16string expected;  // "unchanged" for the text left alone
  } rows[] = {
      {u"", REG_SZ, Utf16Bytes(u"C:\\Windows\\ehome\\ehshell.exe \"%1\"", true), u"REG_SZ",
       u"C:\\Windows\\ehome\\ehshell.exe \"%1\""},
      {u"expand", REG_EXPAND_SZ, Utf16Bytes(u"%ProgramFiles%\\Windows Media Player\\wmplayer.exe", true), u"REG_SZ",
       u"%ProgramFiles%\\Windows Media Player\\wmplayer.exe"},
      {u"unterminated", REG_SZ, Utf16Bytes(u"abc", false), u"REG_SZ", u"abc"},
      {u"odd", REG_SZ, {'a', 0, 'b'}, u"REG_SZ", u"a"},
      {u"longest", REG_SZ, Utf16Bytes(longest, true), u"REG_SZ", longest},
      {u"longestBare", REG_SZ, Utf16Bytes(longest, false), u"REG_SZ", longest},
      {u"tooLong", REG_SZ, Utf16Bytes(std::u16string(513, u'y'), true), u"REG_SZ", u"unchanged"},
      {u"tooLongBare", REG_SZ, Utf16Bytes(std::u16string(513, u'y'), false), u"REG_SZ", u"unchanged"},
      {u"binary", REG_BINARY, Utf16Bytes(u"abc", true), u"REG_SZ", u"unchanged"},
      {u"dword", REG_DWORD, {1, 0, 0, 0}, u"REG_DWORD", u"1"},
      {u"negative", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}, u"REG_DWORD", u"-1"},
      {u"short", REG_DWORD, {1, 0}, u"REG_DWORD", u"unchanged"},
      {u"dwordAsText", REG_DWORD, {1, 0, 0, 0}, u"REG_SZ", u"unchanged"},
      {u"textAsDword", REG_SZ, Utf16Bytes(u"1", true), u"REG_DWORD", u"unchanged"},
      {u"otherType", REG_SZ, Utf16Bytes(u"abc", true), u"REG_MULTI_SZ", u"unchanged"},
  };
  // Every value is in the key before the first read, so a read must find its own by name. The
  // empty name is the key's default value.
  for (const auto& row : rows) registry.SetValueAt(kKey, row.name, row.type, row.data);
  for (const auto& row : rows) {
    // Narrowing unit by unit is enough here because the names are plain ASCII.
    SCOPED_TRACE(std::string(row.name, row.name + std::char_traits<char16_t>::length(row.name)));
    CString text(u"unchanged");
    EXPECT_EQ(ReadRegistryString(u"HKEY_LOCAL_MACHINE", kSubkey, row.asked, row.name, text),
              row.expected != u"unchanged");
    EXPECT_EQ(std::u16string(static_cast<LPCWSTR>(text)), row.expected);
  }
}

TEST(ReadRegistryString, LeavesTheTextForAMissingRootKeyOrValueAndAnUnreadableKey) {
  platform::TestMachine machine;
  auto& registry = machine->Get<platform::Registry>();
  registry.SetValueAt(u"HKEY_CLASSES_ROOT\\Winamp.File\\DefaultIcon", u"", REG_SZ,
                      Utf16Bytes(u"C:\\Program Files\\Winamp\\winamp.exe,1", true));
  CString text(u"before");
  // This read succeeds first, so the failures below come from what each one changes.
  EXPECT_TRUE(ReadRegistryString(u"HKEY_CLASSES_ROOT", u"Winamp.File\\DefaultIcon", u"REG_SZ", u"", text));
  EXPECT_EQ(std::u16string(static_cast<LPCWSTR>(text)), u"C:\\Program Files\\Winamp\\winamp.exe,1");

  // Each row alters one part of that read: the subkey, the value name, the root, then the root's
  // short form, which is not accepted.
  const struct {
    const char16_t* root;
    const char16_t* subkey;
    const char16_t* value;
  } failing[] = {{u"HKEY_CLASSES_ROOT", u"Winamp.File\\Missing", u""},
                 {u"HKEY_CLASSES_ROOT", u"Winamp.File\\DefaultIcon", u"missing"},
                 {u"HKEY_LOCAL_MACHINE", u"Winamp.File\\DefaultIcon", u""},
                 {u"HKCR", u"Winamp.File\\DefaultIcon", u""}};
  for (const auto& row : failing) {
    text = u"before";
    EXPECT_FALSE(ReadRegistryString(row.root, row.subkey, u"REG_SZ", row.value, text));
    EXPECT_EQ(std::u16string(static_cast<LPCWSTR>(text)), u"before");
  }
  // Denial comes last since it would make the reads above fail too. The text still holds "before"
  // from the loop's last pass.
  registry.DenyAccess(u"HKEY_CLASSES_ROOT\\Winamp.File\\DefaultIcon", true, false);
  EXPECT_FALSE(ReadRegistryString(u"HKEY_CLASSES_ROOT", u"Winamp.File\\DefaultIcon", u"REG_SZ", u"", text));
  EXPECT_EQ(std::u16string(static_cast<LPCWSTR>(text)), u"before");
}

}  // namespace
