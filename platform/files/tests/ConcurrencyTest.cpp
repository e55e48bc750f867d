/*
 * Runs four threads that make temporary files, open them and write keys into one profile file,
 * then checks that no file name was given out twice and no key was lost.
 */
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/tests/FilesFixture.h"
#include "platform/files/tests/TestText.h"
#include "win/profile.h"

namespace {

using Concurrency = FilesFixture;

TEST_F(Concurrency, ThreadsGetDistinctTemporaryFilesAndKeepEveryProfileKey) {
  WCHAR folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  constexpr int kThreads = 4;
  constexpr int kEach = 25;
  // Sized before the threads start; each thread appends only to its own list, so no lock is
  // needed.
  std::vector<std::vector<std::u16string>> names(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        WCHAR name[MAX_PATH];
        if (GetTempFileNameW(folder, u"ENR", 0, name) != 0) names[t].push_back(name);
        // Thread 0 in round 2 writes "kaC". The 25 rounds stay within the letters A to Y, so no
        // two keys are equal.
        const std::u16string key = u"k" + std::u16string(1, static_cast<char16_t>(u'a' + t)) +
                                   std::u16string(1, static_cast<char16_t>(u'A' + i));
        WritePrivateProfileStringW(u"Threads", key.c_str(), u"v", u"threads.ini");
        HANDLE h = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<std::u16string> distinct;
  for (const auto& list : names) distinct.insert(list.begin(), list.end());
  // A call that failed would lower this number just as a duplicate would.
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads * kEach));
  std::vector<WCHAR> keys(4096);
  const DWORD length = GetPrivateProfileStringW(u"Threads", nullptr, u"", keys.data(), 4096, u"threads.ini");
  size_t count = 0;
  // Without a key name the call lists the keys, each ended by a NUL. The returned length leaves
  // out the final extra NUL, so the NULs counted equal the keys.
  for (DWORD i = 0; i < length; ++i) count += keys[i] == u'\0';
  EXPECT_EQ(count, static_cast<size_t>(kThreads * kEach));
}

}  // namespace
