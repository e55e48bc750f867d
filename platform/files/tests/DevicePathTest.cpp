/*
 * Follows a device path from CreateFileW through the registered opener to a fake device, and its
 * reads back through ReadFile and GetOverlappedResult. The fixture installs an opener that knows
 * one path and keeps the device it made, so that a test can switch the device between answering at
 * once and holding its requests. A separate table checks which paths count as device paths at all.
 */
#include <vector>

#include "platform/files/DeviceNamespace.h"
#include "platform/files/tests/FilesFixture.h"
#include "platform/kernel/IoTarget.h"
#include "platform/kernel/Kernel.h"

namespace {

// A device that answers reads at once with "pod", or keeps them until the test completes them.
class FakePod : public platform::IoTarget {
 public:
  using IoTarget::IoTarget;
  bool hold = false;
  std::vector<std::shared_ptr<platform::IoRequest>> held;

 protected:
  DWORD StartIo(const std::shared_ptr<platform::IoRequest>& request) override {
    if (hold) {
      held.push_back(request);
      // Success without a completion means the request has only started. The stored pointer keeps
      // it alive until the test completes it.
      return ERROR_SUCCESS;
    }
    static const BYTE data[] = {'p', 'o', 'd'};
    request->CompleteRead(data);
    return ERROR_SUCCESS;
  }
};

constexpr const char16_t* kPodPath = u"\\\\?\\hid#vid_1b5a&pid_0a0f&mi_01#7&1&0#{4d1e55b2-f16f-11cf-88cb-001111000030}";

class DevicePaths : public FilesFixture {
 protected:
  void SetUp() override {
    machine_->Get<platform::DeviceNamespace>().SetOpener(
        [this](std::u16string_view path, DWORD, DWORD, DWORD flags, DWORD& error) -> std::shared_ptr<platform::KernelObject> {
          // Recorded before the path is checked, so a refused open overwrites it too; a test has
          // to look at it before the next open.
          seenFlags_ = flags;
          if (path != kPodPath) {
            error = ERROR_FILE_NOT_FOUND;
            return nullptr;
          }
          pod_ = std::make_shared<FakePod>(platform::Kernel::Current());
          return pod_;
        });
  }
  std::shared_ptr<FakePod> pod_;
  DWORD seenFlags_ = 0;
};

TEST_F(DevicePaths, OpenThroughTheRegisteredOpener) {
  HANDLE h = CreateFileW(kPodPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(seenFlags_, FILE_FLAG_OVERLAPPED);
  EXPECT_EQ(CreateFileW(u"\\\\.\\COM9", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  // The error the opener stored becomes the caller's last error.
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  // Done at once: ReadFile succeeds and reports the bytes.
  BYTE buffer[8] = {};
  DWORD got = 0;
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The device completes the request inside StartIo, so the call succeeds directly although an
  // OVERLAPPED was given.
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &got, &overlapped));
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(buffer[0], 'p');

  // Still pending: ERROR_IO_PENDING, then the result through the OVERLAPPED.
  pod_->hold = true;
  EXPECT_FALSE(ReadFile(h, buffer, sizeof buffer, &got, &overlapped));
  EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
  ASSERT_EQ(pod_->held.size(), 1u);
  // Completed before the result is asked for, so the waiting call below has nothing left to wait
  // for and hands on the device's error.
  pod_->held[0]->Complete(ERROR_DEVICE_NOT_CONNECTED, 0);
  EXPECT_FALSE(GetOverlappedResult(h, &overlapped, &got, TRUE));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);

  // A device transfer needs an OVERLAPPED here.
  EXPECT_FALSE(ReadFile(h, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(CloseHandle(overlapped.hEvent));
  EXPECT_TRUE(CloseHandle(h));
}

TEST(DeviceNamespace, TellsDevicePathsFromDrivePaths) {
  struct Case {
    std::u16string path;
    bool device;
  };
  // Either slash may be used, but the separator after "?" or "." is required, so "\\?" alone is
  // not a device path. A drive letter behind the prefix makes it a drive path again.
  const Case cases[] = {
      {kPodPath, true},     {u"\\\\.\\COM1", true},         {u"//?/hid#x", true},
      {u"\\\\?\\C:\\x", false}, {u"\\\\server\\share", false}, {u"\\\\?", false},
      {u"C:\\x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::DeviceNamespace::IsDevicePath(c.path), c.device);
}

}  // namespace
