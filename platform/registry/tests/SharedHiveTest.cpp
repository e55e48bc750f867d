// The hive shared by separate OS processes on one machine folder: registry_peer is the other
// program, this test process the third.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/machine/TestMachine.h"
#include "platform/registry/HiveFile.h"
#include "platform/registry/Registry.h"
#include "win/errors.h"
#include "win/registry.h"

extern char** environ;

namespace {

using platform::Machine;
using platform::Registry;
using platform::TestMachine;

constexpr char16_t kShared[] = u"HKCU\\Software\\Shared";

// A registry_peer run: it starts at Go and reports each value it has set as a line.
class Peer {
 public:
  Peer(const std::filesystem::path& folder, const std::string& prefix, int count) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    const std::string folderText = folder.string(), countText = std::to_string(count);
    std::vector<char*> argv{const_cast<char*>(REGISTRY_PEER_PATH), const_cast<char*>(folderText.c_str()),
                            const_cast<char*>(prefix.c_str()), const_cast<char*>(countText.c_str()), nullptr};
    if (posix_spawn(&pid_, REGISTRY_PEER_PATH, &actions, nullptr, argv.data(), environ) != 0)
      throw std::runtime_error("spawn");
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    go_ = in[1];
    reports_ = ::fdopen(out[0], "r");
  }
  ~Peer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
    if (go_ >= 0) ::close(go_);
    if (reports_ != nullptr) std::fclose(reports_);
  }

  void Go() { ASSERT_EQ(::write(go_, "go\n", 3), 3); }
  // The next value it reports having set; -1 once it reports no more.
  int NextReport() {
    int number = -1;
    return std::fscanf(reports_, "%d", &number) == 1 ? number : -1;
  }
  void Kill() { ::kill(pid_, SIGKILL); }
  // How it ended: its exit code, or -signal.
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  int go_ = -1;
  FILE* reports_ = nullptr;
};

std::u16string ValueName(const std::string& prefix, int number) {
  const std::string name = prefix + std::to_string(number);
  return std::u16string(name.begin(), name.end());
}

// Every value <prefix>0 .. <prefix>(count - 1) present and holding its number.
void ExpectValues(Registry& registry, const std::string& prefix, int count) {
  for (int i = 0; i < count; ++i) {
    auto value = registry.ValueAt(kShared, ValueName(prefix, i));
    ASSERT_TRUE(value) << prefix << i;
    EXPECT_EQ(value->data, platform::DwordValueBytes(static_cast<DWORD>(i))) << prefix << i;
  }
}

DWORD SharedValueCount() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Shared", 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD values = 0;
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(key);
  return values;
}

TEST(SharedHive, TwoWritersLoseNothingAndAReaderSeesTheirValuesArrive) {
  TestMachine machine;
  Registry& registry = machine->Get<Registry>();
  // This process's own change goes in first: the writers must keep it too.
  registry.SetValueAt(kShared, u"Reader", REG_DWORD, platform::DwordValueBytes(7));
  Peer a(machine.Folder(), "A", 500);
  Peer b(machine.Folder(), "B", 500);
  a.Go();
  b.Go();

  std::vector<DWORD> seen;
  std::atomic<bool> writersDone{false};
  std::thread reader([&] {
    while (true) {
      const bool last = writersDone.load();
      const DWORD count = SharedValueCount();
      if (seen.empty() || seen.back() != count) seen.push_back(count);
      if (last) break;
    }
  });
  int lastA = -1, lastB = -1;
  DWORD midway = 0;
  for (int n; (n = a.NextReport()) >= 0;) {
    lastA = n;
    // A reports a value once it is set, so this process must see at least that many already.
    if (n == 249) midway = SharedValueCount();
  }
  for (int n; (n = b.NextReport()) >= 0;) lastB = n;
  EXPECT_EQ(a.Wait(), 0);
  EXPECT_EQ(b.Wait(), 0);
  writersDone.store(true);
  reader.join();
  EXPECT_EQ(lastA, 499);
  EXPECT_EQ(lastB, 499);

  // Values arrive while they are being written, not only at the end.
  EXPECT_GE(midway, 251u);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 1001u);
  ExpectValues(registry, "A", 500);
  ExpectValues(registry, "B", 500);
  EXPECT_TRUE(registry.ValueAt(kShared, u"Reader"));

  Machine fresh(machine.Folder());
  Registry& loaded = fresh.Get<Registry>();
  ExpectValues(loaded, "A", 500);
  ExpectValues(loaded, "B", 500);
  EXPECT_EQ(loaded.Dump(u""), registry.Dump(u""));
}

TEST(SharedHive, AWriterKilledPartWayLeavesAHiveWithEverythingItFinished) {
  TestMachine machine;
  Peer writer(machine.Folder(), "K", 1000000);
  writer.Go();
  int last = -1;
  while (last < 300) {
    const int n = writer.NextReport();
    ASSERT_GE(n, 0) << "the writer stopped early";
    last = n;
  }
  writer.Kill();
  // What it printed before it died was set before it died.
  for (int n; (n = writer.NextReport()) >= 0;) last = n;
  EXPECT_EQ(writer.Wait(), -SIGKILL);

  Machine fresh(machine.Folder());
  Registry& loaded = fresh.Get<Registry>();
  EXPECT_FALSE(loaded.RejectedHivePath());
  ExpectValues(loaded, "K", last + 1);
  // Writing goes on from there.
  loaded.SetValueAt(kShared, u"After", REG_DWORD, platform::DwordValueBytes(1));
  EXPECT_TRUE(Machine(machine.Folder()).Get<Registry>().ValueAt(kShared, u"After"));
}

// Calls that would change nothing do not wait for another process that holds the hive's lock:
// setting a value to what it holds, deleting one that is not there, opening or making a key that
// exists. A change that is one still waits its turn, and is made on top of the other's work.
TEST(SharedHive, CallsThatChangeNothingDoNotWaitForTheLock) {
  TestMachine machine;
  Registry& registry = machine->Get<Registry>();
  registry.SetValueAt(kShared, u"Same", REG_DWORD, platform::DwordValueBytes(5));
  HKEY key = nullptr;
  ASSERT_EQ(registry.OpenSystemKey(kShared, false, &key), ERROR_SUCCESS);

  platform::HiveFile other(registry.HivePath(), [](const std::u16string&) {});
  std::optional<platform::HiveFile::Lock> held(other.Exclusive());
  auto unchanged = std::async(std::launch::async, [&] {
    std::vector<LONG> results;
    results.push_back(registry.SetValue(key, u"Same", REG_DWORD, platform::DwordValueBytes(5)));
    results.push_back(registry.DeleteValue(key, u"Missing"));
    HKEY opened = nullptr;
    results.push_back(registry.OpenSystemKey(kShared, true, &opened));
    registry.CloseKey(opened);
    results.push_back(registry.OpenKey(HKEY_CURRENT_USER, u"Software\\Shared", Registry::OpenMode::Create, KEY_ALL_ACCESS, &opened));
    registry.CloseKey(opened);
    return results;
  });
  // Only a call that waits forever for the lock misses this.
  const bool waited = unchanged.wait_for(std::chrono::seconds(60)) != std::future_status::ready;
  auto changed = std::async(std::launch::async, [&] {
    return registry.SetValue(key, u"Same", REG_DWORD, platform::DwordValueBytes(6));
  });
  // The other process's change, made while it holds the lock.
  {
    platform::HiveChange made{platform::HiveChange::Kind::SetValue, u"HKEY_CURRENT_USER\\Software\\Shared",
                              {u"Other", REG_DWORD, platform::DwordValueBytes(1)}};
    (void)other.Check();
    (void)other.ReadChanges();
    ASSERT_TRUE(other.Append(made));
  }
  held.reset();
  EXPECT_FALSE(waited) << "a call that changes nothing waited for another process's lock";
  EXPECT_EQ(unchanged.get(), (std::vector<LONG>{ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_SUCCESS, ERROR_SUCCESS}));
  EXPECT_EQ(changed.get(), ERROR_SUCCESS);
  EXPECT_EQ(registry.ValueAt(kShared, u"Same")->data, platform::DwordValueBytes(6));
  EXPECT_TRUE(registry.ValueAt(kShared, u"Other"));
  registry.CloseKey(key);
}

}  // namespace
