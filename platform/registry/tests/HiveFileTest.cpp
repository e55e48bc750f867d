/*
 * Tests the registry through its file: what one machine writes, a second Machine on the same
 * folder must read back, reject or catch up with. Changes are made through the registry functions
 * or by full path, then checked against the raw bytes, the text dump or the other machine's view.
 * When a machine closes matters, because closing can rewrite the file that the next check reads.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "platform/machine/TestMachine.h"
#include "platform/registry/RegFile.h"
#include "platform/registry/Registry.h"
#include "platform/registry/tests/FileBytes.h"
#include "win/errors.h"
#include "win/registry.h"

namespace {

using platform::Machine;
using platform::Registry;
using platform::RegistryValue;
using platform::TestMachine;

using platform::registry_tests::FileBytes;

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(HiveFile, TheHiveReadsBackOnAFreshMachine) {
  TestMachine machine;
  // The values cover what the text form could lose: quotes and backslashes, names and text outside
  // ASCII, a string without its terminator, a list, long binary data, numbers in both byte orders
  // and a value with no data at all.
  const std::vector<RegistryValue> values{
      {u"MusicAppName", REG_SZ, platform::StringValueBytes(u"C:\\Program Files\\\"Player\"\\\u0418\u0433\u0440\u0430.exe")},
      {u"\u97F3\u697D", REG_SZ, platform::StringValueBytes(u"\u03A3\u03CD\u03BC\u03C6\u03C9\u03BD\u03BF")},
      {u"Unterminated", REG_SZ, {'x', 0}},
      {u"Expand", REG_EXPAND_SZ, platform::StringValueBytes(u"%ProgramFiles%")},
      {u"Multi", REG_MULTI_SZ, {'a', 0, 0, 0, 0, 0}},
      {u"Binary", REG_BINARY, std::vector<BYTE>(100, 0x5A)},
      {u"SurrounOn", REG_DWORD, platform::DwordValueBytes(1)},
      {u"BigEndian", REG_DWORD_BIG_ENDIAN, {0, 0, 4, 0x11}},
      {u"RemindTime", REG_QWORD, platform::QwordValueBytes(1237125600)},
      {u"None", REG_NONE, {}},
  };
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Tellvarn\\Sonavel", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  for (const auto& v : values)
    ASSERT_EQ(RegSetValueExW(key, v.name.c_str(), 0, v.type, v.data.data(), static_cast<DWORD>(v.data.size())), ERROR_SUCCESS);
  RegCloseKey(key);
  // A key without values has to be recorded for its own sake, as no value would bring it back.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Empty", 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  // Flushing writes the hive whole, so the bytes checked next are in the main file and not just in
  // the log.
  ASSERT_EQ(RegFlushKey(HKEY_CURRENT_USER), ERROR_SUCCESS);

  const auto path = machine.Folder() / "Registry.reg";
  auto bytes = FileBytes(path);
  ASSERT_GE(bytes.size(), 4u);
  // The file starts with the UTF-16 little-endian byte order mark, and the W that follows takes
  // two bytes, low byte first.
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);
  EXPECT_EQ(bytes[2], 'W');
  EXPECT_EQ(bytes[3], 0);
  EXPECT_FALSE(std::filesystem::exists(machine.Folder() / "Registry.reg.tmp"));

  // The first machine is still open, so the second reads only what has reached the folder.
  Machine fresh(machine.Folder());
  Registry& registry = fresh.Get<Registry>();
  EXPECT_FALSE(registry.RejectedHivePath());
  for (const auto& v : values) {
    auto read = registry.ValueAt(u"HKCU\\Software\\Tellvarn\\Sonavel", v.name);
    ASSERT_TRUE(read) << std::string(v.name.begin(), v.name.end());
    EXPECT_EQ(*read, v);
  }
  EXPECT_TRUE(registry.KeyExists(u"HKCU\\Software\\Empty"));
  // Comparing the whole dumps also catches keys or values that the list above does not name.
  EXPECT_EQ(registry.Dump(u""), machine->Get<Registry>().Dump(u""));
}

TEST(HiveFile, ABadHiveIsKeptAsideAndReported) {
  TestMachine machine;
  const auto path = machine.Folder() / "Registry.reg";
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The length is given because the text has zero bytes in it: two for the mark and two for each
  // of W, i and n make 8.
  const std::string header("\xFF\xFEW\0i\0n\0", 8);
  const Case cases[] = {
      {"not text", std::string("\x00\x01\x02garbage", 10)},
      {"cut short", header},
      {"unknown root",
       [] {
         // This one is well-formed text, so it must be rejected for its root name alone.
         std::u16string text = u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_NOWHERE\\X]\r\n";
         std::string bytes("\xFF\xFE", 2);
         for (char16_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
         return bytes;
       }()},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // From the second case on, this overwrites the good hive that the previous case left behind.
    WriteFile(path, c.bytes);
    Machine fresh(machine.Folder());
    Registry& registry = fresh.Get<Registry>();
    auto rejected = registry.RejectedHivePath();
    ASSERT_TRUE(rejected);
    // Earlier rejects stay in the folder, so the names count up: Registry.reg.bad, then
    // Registry.reg.bad-2 and Registry.reg.bad-3.
    EXPECT_EQ(rejected->filename().string(), n == 0 ? "Registry.reg.bad" : "Registry.reg.bad-" + std::to_string(n + 1));
    auto kept = FileBytes(*rejected);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), c.bytes);
    EXPECT_FALSE(std::filesystem::exists(path)) << "not replaced before the first change";
    ASSERT_EQ(fresh.DebugOutput().size(), 1u);
    EXPECT_NE(fresh.DebugText().find(u"is not a hive"), std::u16string::npos);
    // Nothing of the rejected file may be taken in, and the machine must still start with its
    // usual roots.
    EXPECT_FALSE(registry.KeyExists(u"HKLM\\X"));
    EXPECT_TRUE(registry.KeyExists(u"HKCR"));
    // The first change after a rejection must create a new hive file and leave the rejected one in
    // place.
    registry.SetValueAt(u"HKCU\\Software\\After", u"v", REG_DWORD, platform::DwordValueBytes(1));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::exists(*rejected));
    ++n;
  }
  // The last case left a good hive, so this machine must load it without rejecting anything and
  // find the value.
  Machine last(machine.Folder());
  EXPECT_FALSE(last.Get<Registry>().RejectedHivePath());
  EXPECT_TRUE(last.Get<Registry>().ValueAt(u"HKCU\\Software\\After", u"v"));
}

// Each kind of change goes through the log: a machine that loads the hive and the log then holds
// what this one holds, and when it closes it writes the hive whole, from the lines kept with
// each value, which must be exactly the registry's own dump.
TEST(HiveFile, TheFileIsTheDumpAfterEveryKindOfChange) {
  TestMachine machine;
  Registry& registry = machine->Get<Registry>();
  const auto path = machine.Folder() / "Registry.reg";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\A\\B", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The data is taken by value, so each step can pass a braced list and the bytes live until the
  // call returns.
  auto set = [&](const char16_t* name, std::vector<BYTE> data) {
    return RegSetValueExW(key, name, 0, REG_BINARY, data.data(), static_cast<DWORD>(data.size()));
  };
  struct Step {
    const char* what;
    std::function<LONG()> change;
  };
  const Step steps[] = {
      {"new values", [&] { return set(u"one", {1}) | set(u"two", std::vector<BYTE>(300, 2)) | set(u"three", {3}); }},
      {"a value rewritten", [&] { return set(u"two", {2, 2}); }},
      {"a value set to what it holds", [&] { return set(u"two", {2, 2}); }},
      {"a value deleted", [&] { return RegDeleteValueW(key, u"one"); }},
      {"a value after a deleted one rewritten", [&] { return set(u"three", {3, 3, 3}); }},
      {"a key added", [&] { return registry.SetValueAt(u"HKCU\\Software\\A\\C", u"", REG_SZ, platform::StringValueBytes(u"c")), 0; }},
      {"a key deleted", [&] { return RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\A\\C"); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_EQ(step.change(), ERROR_SUCCESS);
    // The temporary machine loads the hive and the log, and closes at the end of this statement.
    // That close writes the file compared next and empties the log, so these three checks must
    // stay in this order.
    EXPECT_EQ(Machine(machine.Folder()).Get<Registry>().Dump(u""), registry.Dump(u""));
    EXPECT_EQ(FileBytes(path), platform::RegFile::Encode(registry.Dump(u"")));
    EXPECT_EQ(std::filesystem::file_size(machine.Folder() / "Registry.reg.log"), 0u);
  }
  ASSERT_EQ(set(u"after", {4}), ERROR_SUCCESS);
  // No machine has closed since this change, so it is only in the log and the main file must still
  // differ. The flush then brings the two together.
  EXPECT_NE(FileBytes(path), platform::RegFile::Encode(registry.Dump(u"")));
  EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
  EXPECT_EQ(FileBytes(path), platform::RegFile::Encode(registry.Dump(u"")));
  // Flushing accepts a predefined handle as well as an opened one, but not a number that was never
  // given out.
  EXPECT_EQ(RegFlushKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
  EXPECT_EQ(RegFlushKey(reinterpret_cast<HKEY>(0x4321)), ERROR_INVALID_HANDLE);
  RegCloseKey(key);
}

// Two machines on one folder stand for two processes: handles held in one follow what the other
// writes, down to a key it deletes.
TEST(HiveFile, HandlesFollowChangesFromAnotherProcess) {
  TestMachine machine;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Shared\\Leaf", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  Machine other(machine.Folder());
  Registry& otherRegistry = other.Get<Registry>();
  otherRegistry.SetValueAt(u"HKCU\\Software\\Shared\\Leaf", u"v", REG_DWORD, platform::DwordValueBytes(5));
  DWORD value = 0, size = sizeof value;
  // The handle was opened before the other machine wrote, so the query has to read in that change
  // first.
  ASSERT_EQ(RegQueryValueExW(key, u"v", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(value, 5u);

  // This process's change lands on top of the other's.
  const auto mine = platform::DwordValueBytes(6);
  ASSERT_EQ(RegSetValueExW(key, u"w", 0, REG_DWORD, mine.data(), 4), ERROR_SUCCESS);
  // Had this process saved its own older copy, "v" would be lost; both values must be there.
  EXPECT_TRUE(otherRegistry.ValueAt(u"HKCU\\Software\\Shared\\Leaf", u"v"));
  EXPECT_TRUE(otherRegistry.ValueAt(u"HKCU\\Software\\Shared\\Leaf", u"w"));

  HKEY parent = nullptr;
  ASSERT_EQ(otherRegistry.OpenSystemKey(u"HKCU\\Software\\Shared", false, &parent), ERROR_SUCCESS);
  ASSERT_EQ(otherRegistry.DeleteKey(parent, u"Leaf"), ERROR_SUCCESS);
  // With no output asked for, the call reports only whether the handle's key is still usable.
  EXPECT_EQ(RegQueryValueExW(key, u"v", nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
  // "w" already held these same bytes, so the deletion must be noticed before the call can decide
  // that there is nothing to change.
  EXPECT_EQ(RegSetValueExW(key, u"w", 0, REG_DWORD, mine.data(), 4), ERROR_KEY_DELETED);
  RegCloseKey(key);
}

}  // namespace
