// One interface on the test's own thread: its device node, its output reports, and how a read
// completion keeps reading or ends the pod's worker.
#include <gtest/gtest.h>

#include "platform/devices/HidBus.h"
#include "platform/devices/SimulatedPod.h"
#include "platform/machine/TestMachine.h"
#include "speaker/device/DeviceContext.h"
#include "speaker/device/HidDevice.h"
#include "speaker/device/HidDeviceManager.h"
#include "speaker/device/PodWorkerThread.h"
#include "win/cfgmgr32.h"

namespace {

using Collection = platform::SimulatedPod::Collection;

// Builds the context that a pod's worker would have, but starts no worker: the tests call the
// completion routine directly or let it run during an alertable sleep.
class HidDeviceTest : public ::testing::Test {
 protected:
  HidDeviceTest() : pod_(machine_->Get<platform::HidBus>().AddPod()) {
    pod_.Plug();
    context_.manager = &manager_;
    context_.unpluggedEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    context_.inputEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    InitializeCriticalSection(&context_.incomingLock);
    device_ = std::make_shared<HidDevice>(pod_.Path(Collection::Consumer));
    context_.primary = device_;
  }
  ~HidDeviceTest() override {
    // The context and the fixture share the device. Both references go first, so that the lock and
    // the events outlive the interface whose completions use them.
    context_.primary.reset();
    device_.reset();
    DeleteCriticalSection(&context_.incomingLock);
    CloseHandle(context_.unpluggedEvent);
    CloseHandle(context_.inputEvent);
  }
  // A zero time-out only polls, and the events are manual-reset, so asking does not clear them.
  static bool Signalled(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

  // Declared first because pod_ refers into it and the other members use its system calls; it is
  // therefore destroyed last.
  platform::TestMachine machine_;
  platform::SimulatedPod& pod_;
  HidDeviceManager manager_;
  DeviceContext context_;
  std::shared_ptr<HidDevice> device_;
  std::vector<BYTE> buffer_ = std::vector<BYTE>(65, 0);
};

TEST_F(HidDeviceTest, DeviceNodeAndGrandparentComeFromThePath) {
  DEVINST expected = 0;
  std::u16string id = u"HID\\VID_1B5A&PID_0A0F&MI_01\\7&00000001&0&0000";
  ASSERT_EQ(CM_Locate_DevNodeW(&expected, id.data(), 0), CR_SUCCESS);
  EXPECT_EQ(device_->GetDevInst(), expected);
  HidDevice desktop(pod_.Path(Collection::GenericDesktop));
  // Checked against 0 first, since two failed lookups would also compare equal in the next line.
  EXPECT_NE(device_->GetGrandparent(), 0u);
  EXPECT_EQ(desktop.GetGrandparent(), device_->GetGrandparent());
  // None of these paths is complete enough to name a device node: the last has the ids but no
  // instance part. The object is still built, with node 0 and no open handle.
  for (const char16_t* path : {u"", u"\\\\?\\", u"\\\\?\\hid#nothing", u"\\\\?\\hid#vid_1b5a&pid_0a0f&mi_01"}) {
    HidDevice odd(path);
    EXPECT_EQ(odd.GetDevInst(), 0u);
    EXPECT_FALSE(odd.IsOpen());
  }
}

TEST_F(HidDeviceTest, OutputReportsHaveTheInterfaceLength) {
  const BYTE report[] = {1, 1, 0x5F, 0xC9};
  // A result of 1 means success. The four bytes reach the pod as a 65-byte report, filled up with
  // zeros.
  EXPECT_EQ(device_->WriteOutputReport(report, 4), 1u);
  std::vector<BYTE> expected(65, 0);
  std::copy(std::begin(report), std::end(report), expected.begin());
  ASSERT_EQ(pod_.OutputReports().size(), 1u);
  EXPECT_EQ(pod_.OutputReports()[0], expected);
  pod_.FailWrites(ERROR_INVALID_FUNCTION);  // the one error that looks like success
  // ERROR_INVALID_FUNCTION has the value 1, the same as success, so it is passed on as
  // ERROR_GEN_FAILURE instead.
  EXPECT_EQ(device_->WriteOutputReport(report, 4), static_cast<DWORD>(ERROR_GEN_FAILURE));
  device_->CloseDevice();
  EXPECT_EQ(device_->WriteOutputReport(report, 4), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(device_->StartRead(buffer_.data(), 65, OnPodReport, &context_), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(HidDeviceTest, AShortReportDoesNotShrinkTheNextRead) {
  // Five bytes end before the code at index 9, so nothing is queued, but the routine starts the
  // next read. That read must ask for the full length again, or the key press below would not fit.
  OnPodReport(device_.get(), buffer_.data(), 5, ERROR_SUCCESS, &context_);
  EXPECT_FALSE(Signalled(context_.inputEvent));
  EXPECT_FALSE(Signalled(context_.unpluggedEvent));
  pod_.PressKey(0xC0);
  // Completion routines run only while their thread waits alertably; without this call the key
  // press would stay unseen.
  EXPECT_EQ(SleepEx(0, TRUE), WAIT_IO_COMPLETION);
  ASSERT_EQ(context_.incoming.size(), 1u);
  EXPECT_EQ(context_.incoming.front().code, 0xC0);
  EXPECT_TRUE(Signalled(context_.inputEvent));
}

TEST_F(HidDeviceTest, AReadThatCannotBeReissuedEndsTheWorker) {
  device_->CloseDevice();
  // Bytes 7 to 9 make this a press of key 0xC1. It is queued even though the closed handle then
  // refuses the next read.
  buffer_[7] = 0x02;
  buffer_[8] = 0xB1;
  buffer_[9] = 0xC1;
  OnPodReport(device_.get(), buffer_.data(), 65, ERROR_SUCCESS, &context_);
  EXPECT_EQ(context_.incoming.size(), 1u);
  EXPECT_TRUE(Signalled(context_.unpluggedEvent));
}

TEST_F(HidDeviceTest, AFailedReadClosesTheInterface) {
  // The read has to be pending before the unplug, which completes it with error 0x48f, device not
  // connected.
  ASSERT_EQ(device_->StartRead(buffer_.data(), 65, OnPodReport, &context_), static_cast<DWORD>(ERROR_IO_PENDING));
  pod_.Unplug();
  EXPECT_EQ(SleepEx(0, TRUE), WAIT_IO_COMPLETION);
  EXPECT_FALSE(device_->IsOpen());
  EXPECT_TRUE(Signalled(context_.unpluggedEvent));
  EXPECT_EQ(pod_.OpenHandles(), 0);
  EXPECT_NE(machine_->DebugText().find(u"ReadIoCompletion: Device has been unplugged, dwErrorCode=0x0000048f"),
            std::u16string::npos);
}

}  // namespace
