#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/machine/TestMachine.h"
#include "platform/registry/HiveLog.h"
#include "platform/registry/Registry.h"
#include "platform/registry/tests/FileBytes.h"
#include "win/registry.h"

namespace {

using platform::HiveChange;
using platform::HiveLog;
using platform::Machine;
using platform::Registry;
using platform::TestMachine;

const HiveChange kChanges[] = {
    {HiveChange::Kind::CreateKey, u"HKEY_CURRENT_USER\\Software\\A", {}},
    {HiveChange::Kind::SetValue, u"HKEY_CURRENT_USER\\Software\\A", {u"\u97F3", REG_BINARY, {1, 2, 3}}},
    {HiveChange::Kind::DeleteValue, u"HKEY_CURRENT_USER\\Software\\A", {u"old", 0, {}}},
    {HiveChange::Kind::DeleteKey, u"HKEY_CURRENT_USER\\Software\\A", {}},
};

std::vector<BYTE> Encoded(std::span<const HiveChange> changes) {
  std::vector<BYTE> bytes;
  for (const auto& change : changes) HiveLog::Append(bytes, change);
  return bytes;
}

TEST(HiveLog, TheChecksumIsCrc32) {
  const struct {
    std::string_view text;
    std::uint32_t crc;
  } cases[] = {{"", 0}, {"a", 0xE8B7BE43}, {"123456789", 0xCBF43926}, {"The quick brown fox jumps over the lazy dog", 0x414FA339}};
  for (const auto& c : cases)
    EXPECT_EQ(HiveLog::Checksum(std::span(reinterpret_cast<const BYTE*>(c.text.data()), c.text.size())), c.crc) << c.text;
}

// Whole records read back; reading stops at the first one cut short or damaged, and says where
// the good ones end.
TEST(HiveLog, ReadsWholeRecordsAndStopsAtACutOrDamagedOne) {
  const auto bytes = Encoded(kChanges);
  auto all = HiveLog::Read(bytes);
  EXPECT_EQ(all.changes, std::vector<HiveChange>(std::begin(kChanges), std::end(kChanges)));
  EXPECT_EQ(all.end, bytes.size());

  const std::size_t firstEnd = Encoded(std::span(kChanges, 1)).size();
  for (std::size_t cut = firstEnd; cut < bytes.size(); ++cut) {
    auto some = HiveLog::Read(std::span(bytes).first(cut));
    ASSERT_GE(some.changes.size(), 1u) << cut;
    EXPECT_EQ(some.end, Encoded(std::span(kChanges, some.changes.size())).size()) << cut;
  }
  EXPECT_TRUE(HiveLog::Read(std::span(bytes).first(firstEnd - 1)).changes.empty());

  struct Damage {
    const char* what;
    std::size_t offset;  // in the second record
    BYTE value;
  };
  const Damage damages[] = {
      {"length past the end", 3, 0x7F},
      {"checksum", 4, 0x00},
      {"payload", 20, 0xEE},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.what);
    auto damaged = bytes;
    damaged[firstEnd + damage.offset] ^= damage.value == 0 ? 0xFF : damage.value;
    auto read = HiveLog::Read(damaged);
    EXPECT_EQ(read.changes.size(), 1u);
    EXPECT_EQ(read.end, firstEnd);
  }
  // A record whose checksum holds but whose fields do not add up to its length.
  std::vector<BYTE> odd;
  HiveLog::Append(odd, kChanges[0]);
  odd[8] = 9;  // no such kind
  EXPECT_TRUE(HiveLog::Read(odd).changes.empty());
}

using platform::registry_tests::FileBytes;

// A writer that died part-way through a record leaves it cut short at the end of the log: loading
// ignores it, and the next change takes its place rather than landing behind it.
TEST(HiveLog, ATornLastRecordIsIgnoredAndWrittenOver) {
  TestMachine machine;
  const auto log = machine.Folder() / "Registry.reg.log";
  machine->Get<Registry>().SetValueAt(u"HKCU\\Software\\T", u"kept", REG_DWORD, platform::DwordValueBytes(1));
  const auto whole = FileBytes(log);
  ASSERT_FALSE(whole.empty());
  std::vector<BYTE> torn;
  HiveLog::Append(torn, HiveChange{HiveChange::Kind::SetValue, u"HKEY_CURRENT_USER\\Software\\T", {u"torn", REG_DWORD, {2, 0, 0, 0}}});
  torn.resize(torn.size() - 3);
  std::ofstream(log, std::ios::binary | std::ios::app).write(reinterpret_cast<const char*>(torn.data()),
                                                            static_cast<std::streamsize>(torn.size()));
  {
    Machine other(machine.Folder());
    Registry& registry = other.Get<Registry>();
    EXPECT_TRUE(registry.ValueAt(u"HKCU\\Software\\T", u"kept"));
    EXPECT_FALSE(registry.ValueAt(u"HKCU\\Software\\T", u"torn"));
    registry.SetValueAt(u"HKCU\\Software\\T", u"next", REG_DWORD, platform::DwordValueBytes(3));
    EXPECT_TRUE(machine->Get<Registry>().ValueAt(u"HKCU\\Software\\T", u"next"));
    auto read = HiveLog::Read(FileBytes(log));
    EXPECT_EQ(read.changes.size(), 2u);
    EXPECT_EQ(read.end, FileBytes(log).size());
  }
  Machine last(machine.Folder());
  EXPECT_TRUE(last.Get<Registry>().ValueAt(u"HKCU\\Software\\T", u"kept"));
  EXPECT_TRUE(last.Get<Registry>().ValueAt(u"HKCU\\Software\\T", u"next"));
  EXPECT_FALSE(last.Get<Registry>().ValueAt(u"HKCU\\Software\\T", u"torn"));
}

// A writer that died after writing a whole record but before announcing it: processes that only
// read need not see it, but the next change takes it in rather than writing over it, and from
// then on everyone sees both.
TEST(HiveLog, AWholeRecordNeverAnnouncedIsKeptByTheNextChange) {
  TestMachine machine;
  Registry& reader = machine->Get<Registry>();
  const auto log = machine.Folder() / "Registry.reg.log";
  reader.SetValueAt(u"HKCU\\Software\\T", u"first", REG_DWORD, platform::DwordValueBytes(1));
  Machine other(machine.Folder());
  Registry& writer = other.Get<Registry>();
  ASSERT_TRUE(writer.ValueAt(u"HKCU\\Software\\T", u"first"));

  std::vector<BYTE> record;
  HiveLog::Append(record, HiveChange{HiveChange::Kind::SetValue, u"HKEY_CURRENT_USER\\Software\\T",
                                     {u"orphan", REG_DWORD, {2, 0, 0, 0}}});
  std::ofstream(log, std::ios::binary | std::ios::app).write(reinterpret_cast<const char*>(record.data()),
                                                            static_cast<std::streamsize>(record.size()));
  // As that writer did before writing: the lock file's third count says where its record ends.
  const std::uint64_t goal = std::filesystem::file_size(log);
  std::fstream lock(machine.Folder() / "Registry.reg.lock", std::ios::binary | std::ios::in | std::ios::out);
  lock.seekp(2 * sizeof goal);
  lock.write(reinterpret_cast<const char*>(&goal), sizeof goal);
  lock.close();
  writer.SetValueAt(u"HKCU\\Software\\T", u"next", REG_DWORD, platform::DwordValueBytes(3));
  for (Registry* registry : {&writer, &reader}) {
    EXPECT_TRUE(registry->ValueAt(u"HKCU\\Software\\T", u"orphan"));
    EXPECT_TRUE(registry->ValueAt(u"HKCU\\Software\\T", u"next"));
  }
  EXPECT_EQ(HiveLog::Read(FileBytes(log)).changes.size(), 3u);
}

// Values go to the log alone until it grows large; then the hive is written whole and the log
// starts again, and nothing is lost on the way.
TEST(HiveLog, ALargeLogIsFoldedIntoTheHive) {
  TestMachine machine;
  Registry& registry = machine->Get<Registry>();
  const auto hive = machine.Folder() / "Registry.reg";
  const auto log = machine.Folder() / "Registry.reg.log";
  const std::vector<BYTE> big(64 * 1024, 0x5A);
  int n = 0;
  for (; !std::filesystem::exists(hive); ++n) {
    ASSERT_LT(n, 100) << "the log was never folded";
    const std::string name = "v" + std::to_string(n);
    registry.SetValueAt(u"HKCU\\Software\\Big", std::u16string(name.begin(), name.end()), REG_BINARY, big);
  }
  EXPECT_GT(n, 10);
  EXPECT_EQ(std::filesystem::file_size(log), 0u);
  Machine other(machine.Folder());
  EXPECT_EQ(other.Get<Registry>().Dump(u""), registry.Dump(u""));
}

}  // namespace
