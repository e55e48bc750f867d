/*
 * Exercises the speaker's Kernel Streaming filter from CreateFileW and DeviceIoControl down to the
 * handler behind its driver. A request goes from the filter's handle to HostAudioDriver, which
 * records it and passes it to ScriptedHandler; the scripted status and byte count come back as a
 * Win32 error and a returned size. The later tests cover lifetime: the handler is let go on
 * unplug, also with requests in flight, and abandoned when the machine goes while the speaker is
 * still plugged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/KsAudioFilters.h"
#include "platform/audio/KsFilter.h"
#include "platform/files/DeviceNamespace.h"
#include "platform/machine/TestMachine.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/ioctl.h"
#include "win/ks.h"

namespace {

using platform::HostAudioDriver;
using platform::KsAudioFilters;

// What stands behind the speaker's driver here: it ends every request with `status`, writing
// `reply` into the data buffer and reporting `information` bytes.
struct ScriptedHandler {
  NTSTATUS HandleIrp(PIRP irp) {
    ++handled;
    const ULONG room = IoGetCurrentIrpStackLocation(irp)->Parameters.DeviceIoControl.OutputBufferLength;
    // The copy stops at the caller's buffer size: a 5-byte reply to a 4-byte buffer writes 4
    // bytes. With an empty reply nothing is written and the buffer keeps its contents.
    std::copy_n(reply.begin(), std::min<std::size_t>(reply.size(), room), static_cast<BYTE*>(irp->UserBuffer));
    irp->IoStatus.Information = information;
    return status;
  }
  void Abandon() { abandoned = true; }

  NTSTATUS status = STATUS_SUCCESS;
  std::vector<BYTE> reply;
  ULONG_PTR information = 0;
  // Atomic because one test sends requests from two threads.
  std::atomic<int> handled{0};
  std::atomic<bool> abandoned{false};
};

// A property as the filter passes it on: its bytes mean nothing to the machine.
const std::vector<BYTE> kProperty = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 0, 0, 0, 2, 0, 0, 0};

HANDLE OpenFilter(std::u16string_view path) {
  const std::u16string text(path);
  return CreateFileW(text.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

class KsAudioFiltersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Another area that serves device paths first and knows nothing of audio filters.
    machine->Get<platform::DeviceNamespace>().SetOpener(
        [](std::u16string_view, DWORD, DWORD, DWORD, DWORD& error) -> std::shared_ptr<platform::KernelObject> {
          // ERROR_FILE_NOT_FOUND means the path is not this opener's, so the search goes on; an
          // error such as ERROR_ACCESS_DENIED would end it.
          error = ERROR_FILE_NOT_FOUND;
          return nullptr;
        });
    auto owned = std::make_shared<ScriptedHandler>();
    handler = owned.get();
    watch = owned;
    // The handler's only strong reference moves into the driver, so `watch` expires as soon as the
    // driver drops it. `handler` is a plain pointer and must not be used after an unplug.
    driver = filters().PlugSpeaker(std::make_shared<HostAudioDriver>(std::move(owned)));
  }
  KsAudioFilters& filters() { return machine->Get<KsAudioFilters>(); }
  // One property request with a 4-byte value both ways.
  BOOL Send(HANDLE filter, std::vector<BYTE>& data, DWORD& returned) {
    // `data` travels both ways: its contents reach the driver and the answer overwrites them. The
    // property is copied because DeviceIoControl takes a non-const input pointer.
    std::vector<BYTE> property = kProperty;
    return DeviceIoControl(filter, IOCTL_KS_PROPERTY, property.data(), static_cast<DWORD>(property.size()),
                           data.data(), static_cast<DWORD>(data.size()), &returned, nullptr);
  }

  platform::TestMachine machine;
  ScriptedHandler* handler = nullptr;  // while the speaker is plugged
  std::weak_ptr<ScriptedHandler> watch;
  std::shared_ptr<HostAudioDriver> driver;
};

TEST_F(KsAudioFiltersTest, RequestsOnTheSpeakerFilterReachItsDriverAndTheAnswerComesBack) {
  HANDLE filter = OpenFilter(u"\\\\?\\USB#VID_1B5A&PID_0A0F&MI_00#7&2A1F3C5&0&0000#{6994AD04-93EF-11D0-A3CC-00A0C9223196}\\GLOBAL");
  ASSERT_NE(filter, INVALID_HANDLE_VALUE) << "paths name interfaces without regard to case";

  std::vector<BYTE> data = {77, 0, 0, 0};
  // 99 is a value no answer here gives, so the 0 below proves that the call wrote the count.
  DWORD returned = 99;
  ASSERT_TRUE(Send(filter, data, returned));
  EXPECT_EQ(returned, 0u);
  handler->reply = {30, 0, 0, 0, 0xEE};
  handler->information = 4;
  ASSERT_TRUE(Send(filter, data, returned));
  EXPECT_EQ(returned, 4u);
  EXPECT_EQ(data, (std::vector<BYTE>{30, 0, 0, 0}));

  const auto requests = driver->Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].ioControlCode, IOCTL_KS_PROPERTY);
  EXPECT_EQ(requests[0].property, kProperty);
  // The record still holds 77 although the second answer has since put 30 in `data`, so the driver
  // keeps its own copy of what was sent.
  EXPECT_EQ(requests[0].data, (std::vector<BYTE>{77, 0, 0, 0}));
  EXPECT_EQ(handler->handled.load(), 2);
  EXPECT_TRUE(CloseHandle(filter));
}

TEST_F(KsAudioFiltersTest, FailuresReachTheCallerAsWindowsErrors) {
  HANDLE filter = OpenFilter(KsAudioFilters::kSpeakerFilterPath);
  ASSERT_NE(filter, INVALID_HANDLE_VALUE);
  struct Case {
    NTSTATUS status;
    ULONG_PTR information;
    DWORD error;
    DWORD returned;
  };
  const Case cases[] = {
      {STATUS_INVALID_PARAMETER, 0, ERROR_INVALID_PARAMETER, 0},
      {STATUS_NOT_IMPLEMENTED, 0, ERROR_INVALID_FUNCTION, 0},
      {STATUS_BUFFER_OVERFLOW, 4, ERROR_MORE_DATA, 4},  // the size the value needs
      {STATUS_INVALID_BUFFER_SIZE, 0, ERROR_GEN_FAILURE, 0},
  };
  // For example, STATUS_BUFFER_OVERFLOW with 4 makes the call fail with ERROR_MORE_DATA and still
  // sets `returned` to 4; the other cases set it to 0.
  for (const Case& c : cases) {
    handler->status = c.status;
    handler->information = c.information;
    std::vector<BYTE> data(4);
    DWORD returned = 99;
    EXPECT_FALSE(Send(filter, data, returned));
    EXPECT_EQ(GetLastError(), c.error) << std::hex << c.status;
    EXPECT_EQ(returned, c.returned) << std::hex << c.status;
  }

  handler->status = STATUS_SUCCESS;
  const int handled = handler->handled.load();
  // The driver turns away one request by itself, so the handler's count stays put and the Send
  // after it succeeds again.
  driver->RefuseNext(1, STATUS_NOT_IMPLEMENTED);
  std::vector<BYTE> data(4);
  DWORD returned = 0;
  EXPECT_FALSE(Send(filter, data, returned));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
  EXPECT_EQ(handler->handled.load(), handled) << "a refused request never reached the handler";
  EXPECT_TRUE(Send(filter, data, returned));

  std::vector<BYTE> property = kProperty;
  // A null property with a size of 24, the length of kProperty, is refused; so is a null byte
  // count when no OVERLAPPED is given.
  EXPECT_FALSE(DeviceIoControl(filter, IOCTL_KS_PROPERTY, nullptr, 24, nullptr, 0, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(DeviceIoControl(filter, IOCTL_KS_PROPERTY, property.data(), 24, nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // An open handle of the wrong kind gives ERROR_INVALID_FUNCTION, while the closed filter handle
  // below gives ERROR_INVALID_HANDLE.
  EXPECT_FALSE(DeviceIoControl(event, IOCTL_KS_PROPERTY, property.data(), 24, nullptr, 0, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
  CloseHandle(event);
  EXPECT_TRUE(CloseHandle(filter));
  EXPECT_FALSE(DeviceIoControl(filter, IOCTL_KS_PROPERTY, property.data(), 24, nullptr, 0, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(KsAudioFiltersTest, AnUnpluggedSpeakerLetsItsHandlerGoAndItsHandlesGoDead) {
  HANDLE filter = OpenFilter(KsAudioFilters::kSpeakerFilterPath);
  ASSERT_NE(filter, INVALID_HANDLE_VALUE);
  filters().UnplugSpeaker();
  // The fixture still holds the driver, so the expiry shows that the driver dropped its handler,
  // not that the driver was destroyed.
  EXPECT_TRUE(watch.expired()) << "let go when the device went";
  std::vector<BYTE> data(4);
  DWORD returned = 0;
  EXPECT_FALSE(Send(filter, data, returned));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  EXPECT_TRUE(driver->Requests().empty());
  EXPECT_TRUE(CloseHandle(filter));
  EXPECT_EQ(OpenFilter(KsAudioFilters::kSpeakerFilterPath), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(KsAudioFiltersTest, RequestsInFlightWhileTheSpeakerGoes) {
  HANDLE filter = OpenFilter(KsAudioFilters::kSpeakerFilterPath);
  ASSERT_NE(filter, INVALID_HANDLE_VALUE);
  std::atomic<int> sent{0};
  std::atomic<int> unexpected{0};
  std::vector<std::thread> senders;
  for (int t = 0; t < 2; ++t) {
    senders.emplace_back([&] {
      for (int i = 0; i < 300; ++i) {
        std::vector<BYTE> data(4);
        DWORD returned = 0;
        if (Send(filter, data, returned))
          ++sent;
        else if (GetLastError() != ERROR_DEVICE_NOT_CONNECTED)
          ++unexpected;
      }
    });
  }
  while (sent.load() < 50) std::this_thread::yield();
  // At least 50 sends have succeeded by now, so the unplug comes after the senders got going. From
  // here a send may succeed or fail with ERROR_DEVICE_NOT_CONNECTED; another error counts as
  // unexpected.
  filters().UnplugSpeaker();
  for (auto& sender : senders) sender.join();
  EXPECT_EQ(unexpected.load(), 0);
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(CloseHandle(filter));
}

TEST(KsAudioFiltersHandlers, TheMachineGoingAbandonsWhatStandsBehindEachDriver) {
  auto handler = std::make_shared<ScriptedHandler>();
  auto unplugged = std::make_shared<ScriptedHandler>();
  {
    platform::TestMachine machine;
    auto& filters = machine->Get<KsAudioFilters>();
    // The handlers are passed as copies, so the test keeps its own references and can look at the
    // flags after the machine has gone.
    filters.PlugSpeaker(std::make_shared<HostAudioDriver>(unplugged));
    filters.UnplugSpeaker();
    // Still plugged when the block ends, so this is the handler the machine has to abandon; the
    // first one left with its device.
    filters.PlugSpeaker(std::make_shared<HostAudioDriver>(handler));
  }
  EXPECT_TRUE(handler->abandoned) << "its memory went with the machine's pool";
  EXPECT_EQ(handler.use_count(), 1) << "and the driver let it go";
  EXPECT_FALSE(unplugged->abandoned) << "let go, with its release, when the device went";
}

TEST(KsAudioFiltersHandlers, ADriverWithNothingBehindItAnswersNothingAndNoDriverPlugsNothing) {
  platform::TestMachine machine;
  auto& filters = machine->Get<KsAudioFilters>();
  EXPECT_EQ(filters.PlugSpeaker(nullptr), nullptr);
  EXPECT_EQ(OpenFilter(KsAudioFilters::kSpeakerFilterPath), INVALID_HANDLE_VALUE);

  // A driver without a handler still makes the path open; it is the request that fails.
  filters.PlugSpeaker(std::make_shared<HostAudioDriver>());
  HANDLE filter = OpenFilter(KsAudioFilters::kSpeakerFilterPath);
  ASSERT_NE(filter, INVALID_HANDLE_VALUE);
  std::vector<BYTE> property = kProperty;
  DWORD returned = 0;
  EXPECT_FALSE(DeviceIoControl(filter, IOCTL_KS_PROPERTY, property.data(), 24, nullptr, 0, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
  EXPECT_TRUE(CloseHandle(filter));
}

TEST(DeviceNamespaceOpeners, AnOpenerThatKnowsThePathButRefusesEndsTheSearch) {
  platform::TestMachine machine;
  int asked = 0;
  machine->Get<platform::DeviceNamespace>().AddOpener(
      [](std::u16string_view, DWORD, DWORD, DWORD, DWORD& error) -> std::shared_ptr<platform::KernelObject> {
        // This error says the path is known, unlike the ERROR_FILE_NOT_FOUND of the fixture's
        // opener, so the second opener must not run.
        error = ERROR_ACCESS_DENIED;
        return nullptr;
      });
  machine->Get<platform::DeviceNamespace>().AddOpener(
      [&asked](std::u16string_view, DWORD, DWORD, DWORD, DWORD&) -> std::shared_ptr<platform::KernelObject> {
        ++asked;
        return nullptr;
      });
  EXPECT_EQ(CreateFileW(u"\\\\?\\usb#x", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(asked, 0);
}

}  // namespace
