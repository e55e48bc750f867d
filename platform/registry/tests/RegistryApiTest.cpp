/*
 * Exercises the Win32 registry functions against the registry of a test machine. Tests mostly act
 * through handles, as a program would, and use the Registry object behind them to prepare keys,
 * change what the user may do or confirm what was really stored. Both routes reach the same data,
 * which is what makes the cross-checks meaningful. Access is settled when a key is opened and
 * again shows in what its handle can do, so many tests open a key with chosen rights and then try
 * operations on it. Out parameters are often preset to unlikely values to show whether a call
 * wrote them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "platform/machine/TestMachine.h"
#include "platform/registry/Registry.h"
#include "win/errors.h"
#include "win/registry.h"

namespace {

using platform::Registry;
using platform::RegistryValue;
using platform::TestMachine;

// Keeps only the low byte of each character, which is enough for labels in test output but not for
// comparing text.
std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// GoogleTest builds a new fixture for each test, so keys, user rights and denials set up in one
// test do not reach the next.
class RegistryApi : public ::testing::Test {
 protected:
  Registry& registry() { return machine_->Get<Registry>(); }

  // A failure is recorded without stopping the test, and the null handle is returned. The caller
  // closes the key.
  HKEY Create(HKEY root, const char16_t* path, REGSAM access = KEY_READ | KEY_WRITE) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, access, nullptr, &key, nullptr), ERROR_SUCCESS);
    return key;
  }
  // Passes the result back unchecked, because many tests expect the open to be refused.
  LONG Open(HKEY root, const char16_t* path, REGSAM access, HKEY* key) {
    return RegOpenKeyExW(root, path, 0, access, key);
  }
  static LONG SetDword(HKEY key, const char16_t* name, DWORD value) {
    auto bytes = platform::DwordValueBytes(value);
    return RegSetValueExW(key, name, 0, REG_DWORD, bytes.data(), 4);
  }
  // The size is in bytes and counts the terminator that StringValueBytes adds, as programs are
  // expected to store it.
  static LONG SetString(HKEY key, const char16_t* name, std::u16string_view text) {
    auto bytes = platform::StringValueBytes(text);
    return RegSetValueExW(key, name, 0, REG_SZ, bytes.data(), static_cast<DWORD>(bytes.size()));
  }
  // The value's text, or the error.
  static std::u16string QueryString(HKEY key, const char16_t* name) {
    WCHAR buffer[256] = {};
    // Holds back one character of the zeroed buffer, so the text ends properly even if the stored
    // value fills the rest and has no terminator.
    DWORD size = sizeof(buffer) - sizeof(WCHAR);
    DWORD type = 0;
    LONG result = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    if (result != ERROR_SUCCESS) return u"(error)";
    // The size is in bytes, hence the division. Going through c_str() cuts the text at its first
    // zero, so the stored terminator does not become part of the result.
    return std::u16string(buffer, size / sizeof(WCHAR)).c_str();
  }

  TestMachine machine_;
};

TEST_F(RegistryApi, EveryTypeKeepsItsBytesAndSizeQueriesTellTheSize) {
  struct Case {
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> data;
  };
  const Case cases[] = {
      {u"", REG_SZ, platform::StringValueBytes(u"default value")},
      {u"Sz", REG_SZ, platform::StringValueBytes(u"\u00C9t\u00E9 \u97F3")},
      {u"Unterminated", REG_SZ, {'a', 0, 'b', 0}},
      {u"Expand", REG_EXPAND_SZ, platform::StringValueBytes(u"%TEMP%\\x")},
      {u"Multi", REG_MULTI_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}},
      {u"Binary", REG_BINARY, {0, 1, 2, 0xFF}},
      {u"Dword", REG_DWORD, platform::DwordValueBytes(1055)},
      {u"BigEndian", REG_DWORD_BIG_ENDIAN, {0, 0, 0x04, 0x11}},
      {u"Qword", REG_QWORD, platform::QwordValueBytes(1234567890123ull)},
      {u"None", REG_NONE, {}},
  };
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Tellvarn\\Sonavel");
  for (const auto& c : cases)
    ASSERT_EQ(RegSetValueExW(key, c.name, 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size())), ERROR_SUCCESS);
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.name));
    // REG_NONE is 0, so a type starting at zero would hide a call that never wrote it.
    DWORD type = 99, size = 0;
    EXPECT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(size, c.data.size());
    // The eight spare bytes hold a marker. A four-byte value leaves twelve in the buffer, and the
    // byte at index 4 must still be 0xCC, which shows that an unterminated string is not given a
    // terminator on reading.
    std::vector<BYTE> buffer(c.data.size() + 8, 0xCC);
    size = static_cast<DWORD>(buffer.size());
    EXPECT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, buffer.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(size, c.data.size());
    EXPECT_EQ(std::vector<BYTE>(buffer.begin(), buffer.begin() + size), c.data);
    EXPECT_EQ(buffer[size], 0xCC) << "nothing is added past the stored bytes";
  }
  EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS) << "null name is the default";
  RegCloseKey(key);
}

TEST_F(RegistryApi, QueryValueBufferRules) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Tellvarn\\Sonavel");
  ASSERT_EQ(SetString(key, u"MusicAppName", u"C:\\Player.exe"), ERROR_SUCCESS);
  // The path has 13 characters and its terminator makes 14, so 28 bytes are stored.
  const DWORD stored = 14 * sizeof(WCHAR);
  struct Case {
    DWORD capacity;
    LONG result;
    DWORD sizeAfter;
  };
  // Too small a buffer still reports the size needed: with room for 27 bytes the call fails and
  // says 28. A larger one reports what was stored, not its capacity.
  const Case cases[] = {{0, ERROR_MORE_DATA, stored}, {stored - 1, ERROR_MORE_DATA, stored}, {stored, ERROR_SUCCESS, stored},
                        {stored + 100, ERROR_SUCCESS, stored}};
  for (const auto& c : cases) {
    // The extra byte keeps data() from being null at capacity 0. A null buffer would turn the call
    // into a size query, which succeeds.
    std::vector<BYTE> buffer(c.capacity + 1);
    DWORD size = c.capacity, type = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"MusicAppName", nullptr, &type, buffer.data(), &size), c.result) << c.capacity;
    EXPECT_EQ(size, c.sizeAfter);
    EXPECT_EQ(type, REG_SZ);
  }
  DWORD size = 4, reserved = 0;
  BYTE data[4];
  EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, nullptr, data, &size), ERROR_FILE_NOT_FOUND);
  // Unlike a buffer that is too small, a missing value leaves the caller's size alone.
  EXPECT_EQ(size, 4u);
  // A buffer without a size is refused, since the call could not know how much it may write.
  EXPECT_EQ(RegQueryValueExW(key, u"MusicAppName", nullptr, nullptr, data, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueExW(key, u"MusicAppName", &reserved, nullptr, data, &size), ERROR_INVALID_PARAMETER);
  // Null data is an error only when bytes are claimed for it; with a size of 0 it stores an empty
  // value.
  EXPECT_EQ(RegSetValueExW(key, u"x", 0, REG_BINARY, nullptr, 4), ERROR_NOACCESS);
  EXPECT_EQ(RegSetValueExW(key, u"x", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
  // One character more than the 16383 that Windows allows in a value name.
  EXPECT_EQ(RegSetValueExW(key, std::u16string(16384, u'n').c_str(), 0, REG_BINARY, nullptr, 0), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueExW(reinterpret_cast<HKEY>(0x77), u"x", nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
  RegCloseKey(key);
}

TEST_F(RegistryApi, NamesAreCaseInsensitiveAndKeepTheirFirstSpelling) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Tellvarn\\Sonavel");
  ASSERT_EQ(SetDword(key, u"SurrounOn", 1), ERROR_SUCCESS);
  // Replaces the data of the value above instead of adding a second one, and leaves the name as
  // first written.
  ASSERT_EQ(SetDword(key, u"SURROUNON", 0), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key, u"caf\u00E9", u"x"), ERROR_SUCCESS);
  HKEY again = nullptr;
  ASSERT_EQ(Open(HKEY_CURRENT_USER, u"SOFTWARE\\tellvarn\\SONAVEL", KEY_READ, &again), ERROR_SUCCESS);
  DWORD value = 7, size = 4;
  EXPECT_EQ(RegQueryValueExW(again, u"surrounon", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(QueryString(again, u"CAF\u00C9"), u"x");
  WCHAR name[32];
  DWORD length = 32;
  // On the way in the length is the room including the terminator, and on the way out it is the
  // characters without it, so 32 becomes 9 here.
  ASSERT_EQ(RegEnumValueW(again, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name, length), u"SurrounOn");
  DWORD disposition = 0;
  HKEY created = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"software\\TELLVARN", 0, nullptr, 0, KEY_READ, nullptr, &created, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  // The enumeration above left the name's length in this variable, so the room must be stated
  // again.
  length = 32;
  ASSERT_EQ(RegEnumKeyExW(created, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name, length), u"Sonavel");
  for (HKEY k : {key, again, created}) RegCloseKey(k);
}

TEST_F(RegistryApi, HandleRightsAreChecked) {
  registry().SetValueAt(u"HKCU\\Software\\Test", u"v", REG_DWORD, platform::DwordValueBytes(1));
  struct Case {
    REGSAM access;
    bool query, set, create, enumerate;
  };
  // Each row lists what a handle opened with that access may do. The WOW64 flags choose a registry
  // view and add no rights, so those rows match the same access without them.
  const Case cases[] = {
      {KEY_READ, true, false, false, true},
      {KEY_WRITE, false, true, true, false},
      {KEY_QUERY_VALUE, true, false, false, false},
      {KEY_SET_VALUE, false, true, false, false},
      {KEY_CREATE_SUB_KEY, false, false, true, false},
      {KEY_ENUMERATE_SUB_KEYS, false, false, false, true},
      {KEY_ALL_ACCESS | KEY_WOW64_64KEY, true, true, true, true},
      {KEY_READ | KEY_WOW64_32KEY, true, false, false, true},
      {0x4001F, true, true, true, true},
      {0x80000000u /* generic read */, true, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.access);
    HKEY key = nullptr;
    ASSERT_EQ(Open(HKEY_CURRENT_USER, u"Software\\Test", c.access, &key), ERROR_SUCCESS);
    // Turns a yes or no from the table into the exact code expected, so a refusal for another
    // reason still fails the test.
    auto expect = [](bool allowed, LONG result) { EXPECT_EQ(result, allowed ? ERROR_SUCCESS : ERROR_ACCESS_DENIED); };
    expect(c.query, RegQueryValueExW(key, u"v", nullptr, nullptr, nullptr, nullptr));
    expect(c.set, SetDword(key, u"v", 2));
    HKEY sub = nullptr;
    expect(c.create, RegCreateKeyExW(key, u"Sub", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr));
    RegCloseKey(sub);
    // Goes through the root, since the handle under test may lack the right. Removing the key
    // gives each row the same start: creation has something to create, and enumeration finds
    // nothing. Where creation was refused there is nothing to delete, and the result is ignored.
    RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Test\\Sub");
    WCHAR name[8];
    DWORD length = 8;
    LONG enumerated = RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr);
    // With no subkeys left, an allowed enumeration answers that there are no more items, which
    // counts as success here. A refused one gives access denied instead.
    expect(c.enumerate, enumerated == ERROR_NO_MORE_ITEMS ? ERROR_SUCCESS : enumerated);
    RegCloseKey(key);
  }
}

TEST_F(RegistryApi, MachineKeysAreReadOnlyForANormalUser) {
  registry().SetValueAt(u"HKLM\\Software\\Stravik Labs\\APO\\Ambiora", u"x", REG_DWORD, platform::DwordValueBytes(1));
  // The normal user goes first, so the refused calls leave the keys in place for the
  // administrator's pass.
  for (bool administrator : {false, true}) {
    SCOPED_TRACE(administrator);
    registry().SetUserIsAdministrator(administrator);
    const LONG write = administrator ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    HKEY key = nullptr;
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"Software\\Stravik Labs\\APO\\Ambiora", KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"Software\\Stravik Labs\\APO\\Ambiora", KEY_QUERY_VALUE | KEY_SET_VALUE, &key), write);
    // A refused open must also clear the handle, which still holds the old value from the open
    // before it.
    EXPECT_EQ(key == nullptr, write != ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\New", 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr), write);
    RegCloseKey(key);
    EXPECT_EQ(SetDword(HKEY_LOCAL_MACHINE, u"AtTheRoot", 1), write);
    // RegOpenKeyW names no rights and gets those the user may have. The open therefore succeeds
    // for both users, and the write after it shows the difference.
    EXPECT_EQ(RegOpenKeyW(HKEY_LOCAL_MACHINE, u"Software\\Stravik Labs", &key), ERROR_SUCCESS) << "with what is allowed";
    EXPECT_EQ(SetDword(key, u"y", 1), write);
    RegCloseKey(key);
    // Each user tries to delete a key that exists at that point. The normal user was not able to
    // create Software\New, so the refusal is tested on the key prepared at the start.
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, administrator ? u"Software\\New" : u"Software\\Stravik Labs\\APO\\Ambiora"),
              write);
  }
  // Only the administrator's pass could have stored this value.
  EXPECT_EQ(registry().ValueAt(u"HKEY_LOCAL_MACHINE\\Software\\Stravik Labs", u"y")->data, platform::DwordValueBytes(1));
}

TEST_F(RegistryApi, TheMachineCanDenyAccessToAKeyAndBelow) {
  registry().SetValueAt(u"HKCU\\Software\\Locked\\Below", u"v", REG_DWORD, platform::DwordValueBytes(1));
  registry().SetValueAt(u"HKCU\\Software\\ReadOnly", u"v", REG_DWORD, platform::DwordValueBytes(1));
  // The first flag denies reading and the second writing. The path may use the long or short root
  // name and any case, as the two calls show.
  registry().DenyAccess(u"HKEY_CURRENT_USER\\Software\\Locked", true, true);
  registry().DenyAccess(u"HKCU\\software\\readonly", false, true);
  struct Case {
    const char16_t* path;
    REGSAM access;
    LONG result;
  };
  // A denial covers the key and those below it, but not its parent. "LockedNot" merely begins with
  // the same letters, so it must be reported as missing rather than denied.
  const Case cases[] = {
      {u"Software\\Locked", KEY_READ, ERROR_ACCESS_DENIED},
      {u"Software\\Locked\\Below", KEY_QUERY_VALUE, ERROR_ACCESS_DENIED},
      {u"Software\\Locked\\Below", KEY_SET_VALUE, ERROR_ACCESS_DENIED},
      {u"Software\\ReadOnly", KEY_READ, ERROR_SUCCESS},
      {u"Software\\ReadOnly", KEY_WRITE, ERROR_ACCESS_DENIED},
      {u"Software\\LockedNot", KEY_READ, ERROR_FILE_NOT_FOUND},
      {u"Software", KEY_ALL_ACCESS, ERROR_SUCCESS},
  };
  for (const auto& c : cases) {
    HKEY key = nullptr;
    EXPECT_EQ(Open(HKEY_CURRENT_USER, c.path, c.access, &key), c.result) << Narrow(c.path);
    RegCloseKey(key);
  }
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Locked\\New", 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
            ERROR_ACCESS_DENIED);
  // The refusal has to come before anything is created.
  EXPECT_FALSE(registry().KeyExists(u"HKCU\\Software\\Locked\\New"));
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Locked\\Below"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, u"Software\\Locked", &key), ERROR_ACCESS_DENIED) << "no right left";
  // Only writing is denied here, so an open that names no rights still succeeds and yields a
  // handle that can read but not write.
  ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, u"Software\\ReadOnly", &key), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(key, u"v", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(SetDword(key, u"v", 2), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
}

TEST_F(RegistryApi, EnumerationOrderAndSizes) {
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Tellvarn\\Sonavel\\Button Presets");
  // Created out of order on purpose. Subkeys come back sorted by upper-cased name, which puts "b"
  // after "A" and "_x" last.
  for (const char16_t* name : {u"3", u"1", u"b", u"A", u"_x"}) RegCloseKey(Create(key, name));
  ASSERT_EQ(SetDword(key, u"RecordTimer", 1500), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, u"IconDisplayTime", 3000), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key, u"", u"twelve chars"), ERROR_SUCCESS);

  std::vector<std::u16string> keys;
  WCHAR name[64];
  DWORD length = 64;
  // Each call replaces the length with that of the name found, so it is set back to the full room
  // before the next.
  for (DWORD i = 0; RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS; ++i, length = 64)
    keys.emplace_back(name, length);
  EXPECT_EQ(keys, (std::vector<std::u16string>{u"1", u"3", u"A", u"b", u"_x"}));
  // "_x" needs three places with its terminator. When there are only two, the length is left as it
  // was and does not tell the size needed.
  length = 2;
  EXPECT_EQ(RegEnumKeyExW(key, 4, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  EXPECT_EQ(length, 2u);
  length = 64;
  EXPECT_EQ(RegEnumKeyExW(key, 5, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  // Starts with a letter so that the empty class name written over it can be seen.
  WCHAR className[4] = {u'x'};
  DWORD classLength = 4;
  FILETIME time{1, 1};
  length = 64;
  EXPECT_EQ(RegEnumKeyExW(key, 0, name, &length, nullptr, className, &classLength, &time), ERROR_SUCCESS);
  EXPECT_EQ(classLength, 0u);
  EXPECT_EQ(className[0], u'\0');

  std::vector<std::u16string> values;
  for (DWORD i = 0;; ++i) {
    length = 64;
    DWORD type = 0, size = 0;
    if (RegEnumValueW(key, i, name, &length, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    values.emplace_back(name, length);
  }
  // Values keep the order in which they were set, unlike subkeys.
  EXPECT_EQ(values, (std::vector<std::u16string>{u"RecordTimer", u"IconDisplayTime", u""}));
  BYTE data[8];
  // A dword needs four bytes, so three are too few and the call reports 4.
  DWORD size = 3, type = 0;
  length = 64;
  EXPECT_EQ(RegEnumValueW(key, 0, name, &length, nullptr, &type, data, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u);
  // "RecordTimer" has 11 characters, so 11 places fail and 12 succeed.
  length = 11;
  size = 8;
  EXPECT_EQ(RegEnumValueW(key, 0, name, &length, nullptr, &type, data, &size), ERROR_MORE_DATA) << "no room for the terminator";
  length = 12;
  EXPECT_EQ(RegEnumValueW(key, 0, name, &length, nullptr, &type, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(length, 11u);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(RegEnumValueW(key, 3, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  DWORD subkeys = 0, maxSubkey = 0, maxClass = 9, count = 0, maxName = 0, maxData = 0;
  EXPECT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &maxSubkey, &maxClass, &count, &maxName, &maxData,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  // Name lengths are in characters without the terminator: "_x" gives 2 and "IconDisplayTime" 15.
  // The data length is in bytes with it, so "twelve chars" gives (12 + 1) * 2 = 26.
  EXPECT_EQ(subkeys, 5u);
  EXPECT_EQ(maxSubkey, 2u);
  EXPECT_EQ(maxClass, 0u);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(maxName, 15u);
  EXPECT_EQ(maxData, 26u);
  RegCloseKey(key);
}

TEST_F(RegistryApi, DeletionRules) {
  HKEY parent = Create(HKEY_CURRENT_USER, u"Software\\Harrowgate\\Enrolla\\Maker");
  HKEY child = Create(parent, u"Product");
  ASSERT_EQ(SetDword(child, u"RemindTime", 5), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Harrowgate\\Enrolla\\Maker"), ERROR_ACCESS_DENIED) << "has a subkey";
  EXPECT_EQ(RegDeleteKeyW(parent, u"Missing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueW(child, u"Missing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueW(child, u"remindtime"), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(child, u"RemindTime", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);

  // Deleting works while a handle to the key is open. That handle stays valid, but operations on
  // it report a deleted key until it is closed.
  EXPECT_EQ(RegDeleteKeyW(parent, u"PRODUCT"), ERROR_SUCCESS);
  EXPECT_EQ(SetDword(child, u"x", 1), ERROR_KEY_DELETED);
  EXPECT_EQ(RegQueryValueExW(child, u"x", nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
  HKEY sub = nullptr;
  EXPECT_EQ(RegCreateKeyExW(child, u"x", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr), ERROR_KEY_DELETED);
  // A key made again under the same name is a new key; the old handle stays deleted.
  RegCloseKey(Create(parent, u"Product"));
  EXPECT_EQ(RegQueryInfoKeyW(child, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr),
            ERROR_KEY_DELETED);
  EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);
  // The first close gave the handle up, so this is now an unknown handle and no longer a deleted
  // key.
  EXPECT_EQ(RegCloseKey(child), ERROR_INVALID_HANDLE);

  // The key made again above must go first, because a key with subkeys cannot be deleted.
  EXPECT_EQ(RegDeleteKeyW(parent, u"Product"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(parent, u""), ERROR_SUCCESS) << "an empty name deletes the key itself";
  EXPECT_FALSE(registry().KeyExists(u"HKCU\\Software\\Harrowgate\\Enrolla\\Maker"));
  // Root keys cannot be deleted, even though an empty name means the key itself.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u""), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u""), ERROR_ACCESS_DENIED);
  // Closing a predefined root is accepted and has no lasting effect, as later tests of a root
  // would otherwise need it reopened.
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
  RegCloseKey(parent);
}

TEST_F(RegistryApi, OpeningRules) {
  // Not null at the start, so the check below proves that a failed open clears it.
  HKEY key = reinterpret_cast<HKEY>(0x1);
  EXPECT_EQ(Open(HKEY_CURRENT_USER, u"Software\\Nothing", KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"\\Software", 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
            ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software", 0, nullptr, 1 /* volatile */, KEY_READ, nullptr, &key, nullptr),
            ERROR_INVALID_PARAMETER);
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\A\\B\\C", 0, nullptr, 0, KEY_READ, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  // Keys missing along the path are created too; the disposition speaks of the last one.
  EXPECT_TRUE(registry().KeyExists(u"HKCU\\Software\\A\\B"));
  HKEY same = nullptr;
  ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, nullptr, &same), ERROR_SUCCESS);
  // With no path RegOpenKeyW returns the handle it was given, whereas RegOpenKeyExW with an empty
  // path makes a new one that needs its own close.
  EXPECT_EQ(same, HKEY_CURRENT_USER);
  ASSERT_EQ(Open(key, u"", KEY_READ, &same), ERROR_SUCCESS);
  EXPECT_NE(same, key) << "a second handle to the same key";
  RegCloseKey(same);
  EXPECT_EQ(Open(HKEY_CURRENT_CONFIG, u"", KEY_READ, &same), ERROR_SUCCESS);
  RegCloseKey(same);
  EXPECT_EQ(Open(HKEY_USERS, u"x", KEY_READ, &same), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(RegistryApi, ClassesRootMergesUserOverMachine) {
  Registry& r = registry();
  // The classes root has no keys of its own but shows these two branches as one. The setup covers
  // a key in both, a value only in the machine's copy and a key in just one of them.
  r.SetValueAt(u"HKLM\\SOFTWARE\\Classes\\Winamp.File\\DefaultIcon", u"", REG_SZ, platform::StringValueBytes(u"machine,1"));
  r.SetValueAt(u"HKLM\\SOFTWARE\\Classes\\Winamp.File", u"OnlyMachine", REG_DWORD, platform::DwordValueBytes(1));
  r.SetValueAt(u"HKCU\\Software\\Classes\\Winamp.File\\DefaultIcon", u"", REG_SZ, platform::StringValueBytes(u"user,1"));
  r.SetValueAt(u"HKCU\\Software\\Classes\\UserOnly", u"", REG_SZ, platform::StringValueBytes(u"u"));
  r.SetValueAt(u"HKLM\\SOFTWARE\\Classes\\RealPlayer.AutoPlay.6", u"", REG_SZ, platform::StringValueBytes(u"m"));

  HKEY key = nullptr;
  ASSERT_EQ(Open(HKEY_CLASSES_ROOT, u"Winamp.File\\DefaultIcon", KEY_READ, &key), ERROR_SUCCESS);
  // Both branches hold this default value, and the user's wins.
  EXPECT_EQ(QueryString(key, u""), u"user,1");
  RegCloseKey(key);
  ASSERT_EQ(Open(HKEY_CLASSES_ROOT, u"winamp.file", KEY_READ, &key), ERROR_SUCCESS);
  // The merge works value by value: the user's copy of the key lacks this one, so the machine's is
  // found.
  EXPECT_EQ(RegQueryValueExW(key, u"OnlyMachine", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  RegCloseKey(key);
  DWORD subkeys = 0;
  ASSERT_EQ(RegQueryInfoKeyW(HKEY_CLASSES_ROOT, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 3u) << "Winamp.File once, UserOnly, RealPlayer.AutoPlay.6";

  // Values go to the user's key where it exists; a normal user cannot write the machine's.
  ASSERT_EQ(Open(HKEY_CLASSES_ROOT, u"Winamp.File\\DefaultIcon", KEY_SET_VALUE, &key), ERROR_SUCCESS);
  EXPECT_EQ(SetString(key, u"", u"changed"), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(r.ValueAt(u"HKCU\\Software\\Classes\\Winamp.File\\DefaultIcon", u"")->data, platform::StringValueBytes(u"changed"));
  EXPECT_EQ(r.ValueAt(u"HKLM\\SOFTWARE\\Classes\\Winamp.File\\DefaultIcon", u"")->data, platform::StringValueBytes(u"machine,1"));
  // This key exists only in the machine's branch, so a write would have to go there, and the open
  // is refused.
  EXPECT_EQ(Open(HKEY_CLASSES_ROOT, u"RealPlayer.AutoPlay.6", KEY_SET_VALUE, &key), ERROR_ACCESS_DENIED);

  // Without a user's key values go to the machine's; new keys always do.
  r.SetUserIsAdministrator(true);
  ASSERT_EQ(Open(HKEY_CLASSES_ROOT, u"RealPlayer.AutoPlay.6", KEY_SET_VALUE, &key), ERROR_SUCCESS);
  EXPECT_EQ(SetDword(key, u"Written", 1), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_TRUE(r.ValueAt(u"HKLM\\SOFTWARE\\Classes\\RealPlayer.AutoPlay.6", u"Written"));
  // The parent exists only in the user's branch, yet the new key is created in the machine's,
  // which needs administrator rights.
  RegCloseKey(Create(HKEY_CLASSES_ROOT, u"UserOnly\\Shell"));
  EXPECT_TRUE(r.KeyExists(u"HKLM\\SOFTWARE\\Classes\\UserOnly\\Shell"));
  EXPECT_FALSE(r.KeyExists(u"HKCU\\Software\\Classes\\UserOnly\\Shell"));
  EXPECT_TRUE(r.KeyExists(u"HKCR\\UserOnly\\Shell"));

  // Deleting takes the user's key first, then the machine's shows through.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"Winamp.File\\DefaultIcon"), ERROR_SUCCESS);
  ASSERT_EQ(Open(HKEY_CLASSES_ROOT, u"Winamp.File\\DefaultIcon", KEY_READ, &key), ERROR_SUCCESS);
  // Null names the default value, just as the empty name does.
  EXPECT_EQ(QueryString(key, nullptr), u"machine,1");
  RegCloseKey(key);
}

TEST_F(RegistryApi, InjectedFailuresHitTheNextOperationsOnTheKey) {
  Registry& r = registry();
  r.SetValueAt(u"HKLM\\SYSTEM\\Ambiora", u"Enable", REG_DWORD, platform::DwordValueBytes(1));
  HKEY key = nullptr;
  ASSERT_EQ(r.OpenSystemKey(u"HKEY_LOCAL_MACHINE\\SYSTEM\\Ambiora", false, &key), ERROR_SUCCESS);
  EXPECT_EQ(SetDword(key, u"Enable", 0), ERROR_SUCCESS) << "the system writes where a user may not";
  // Counts operations on the key, not calls of one kind: the query and the write below use up both
  // failures, and the third call succeeds.
  r.FailNextOperations(u"HKLM\\system\\ambiora", 2, ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegQueryValueExW(key, u"Enable", nullptr, nullptr, nullptr, nullptr), ERROR_ACCESS_DENIED);
  EXPECT_EQ(SetDword(key, u"Enable", 1), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegQueryValueExW(key, u"Enable", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  // The failed write must not have stored its 1, so the 0 from before is still there.
  EXPECT_EQ(r.ValueAt(u"HKLM\\SYSTEM\\Ambiora", u"Enable")->data, platform::DwordValueBytes(0));
  r.FailNextOperations(u"HKLM\\SYSTEM\\Ambiora", 1, ERROR_REGISTRY_CORRUPT);
  HKEY other = nullptr;
  // Opening a key counts as an operation on it.
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"SYSTEM\\Ambiora", KEY_READ, &other), ERROR_REGISTRY_CORRUPT);
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"SYSTEM", KEY_READ, &other), ERROR_SUCCESS) << "other keys are not affected";
  RegCloseKey(other);
  EXPECT_EQ(r.OpenSystemKey(u"HKLM\\SYSTEM\\Missing", false, &other), ERROR_FILE_NOT_FOUND);
  // An unknown root is a bad path, not a missing key.
  EXPECT_EQ(r.OpenSystemKey(u"NOROOT\\x", true, &other), ERROR_BAD_PATHNAME);
  RegCloseKey(key);
}

TEST_F(RegistryApi, DumpShowsAKeyInTheFileForm) {
  registry().SetValueAt(u"HKCU\\Software\\Tellvarn\\Sonavel", u"SurrounOn", REG_DWORD, platform::DwordValueBytes(1));
  // The short root name is written out in full, and a key without values still gets a section of
  // its own.
  EXPECT_EQ(registry().Dump(u"HKCU\\Software\\Tellvarn"),
            u"Windows Registry Editor Version 5.00\r\n\r\n"
            u"[HKEY_CURRENT_USER\\Software\\Tellvarn]\r\n\r\n"
            u"[HKEY_CURRENT_USER\\Software\\Tellvarn\\Sonavel]\r\n"
            u"\"SurrounOn\"=dword:00000001\r\n");
}

TEST_F(RegistryApi, HandlesMayBeUsedFromManyThreads) {
  // All threads share this one handle.
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Threads");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([key, t] {
      // Each thread has a value name of its own, v0 to v3. No other thread writes it, so reading
      // back anything but the number just written means that calls interfered.
      std::u16string name = u"v" + std::u16string(1, static_cast<char16_t>(u'0' + t));
      for (DWORD i = 0; i < 50; ++i) {
        EXPECT_EQ(SetDword(key, name.c_str(), i), ERROR_SUCCESS);
        DWORD value = 0, size = 4;
        EXPECT_EQ(RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
        EXPECT_EQ(value, i);
      }
    });
  }
  // Every thread must be done before the values are counted and the handle is closed.
  for (auto& thread : threads) thread.join();
  DWORD count = 0;
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr);
  // Two hundred writes went to four names, so a higher count would mean that a name was added
  // twice.
  EXPECT_EQ(count, 4u);
  RegCloseKey(key);
}

}  // namespace
