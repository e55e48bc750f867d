// The pod link end to end: the simulated pod on the machine, the manager and its workers, and a
// window on a pumping thread in the main dialog's place.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "platform/devices/HidBus.h"
#include "platform/devices/SimulatedPod.h"
#include "platform/modules/SystemModules.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/MachineClock.h"
#include "platform/machine/TestMachine.h"
#include "speaker/device/GlobalFlags.h"
#include "speaker/device/PodCommandTable.h"
#include "speaker/device/PodMessage.h"
#include "speaker/device/PodWorkerThread.h"
#include "speaker/device/tests/PodTestWindow.h"
#include "win/dbt.h"
#include "win/errors.h"

namespace {

using platform::SimulatedPod;
using Collection = platform::SimulatedPod::Collection;
using namespace std::chrono_literals;

// These settings belong to the process and not to the simulated machine, so a fresh machine does
// not restore them. A value left by one test would change how the next one pairs interfaces or
// treats its keys.
void ResetProcessState() {
  ResetPodCommandTable();
  g_bEffectAvailable = false;
  g_bWindows52 = false;
  g_bHid64Hack = true;
}

// The window's thread makes the manager calls while each worker runs on a thread of its own. Input
// reports arrive through read completions and need no clock. Queued output leaves when a worker's
// wait times out or when input has woken it, so with the manual clock a test must advance time, or
// send a key, to see a report go out.
class PodLinkTest : public ::testing::Test {
 protected:
  PodLinkTest() {
    ResetProcessState();
    machine_->Get<platform::MachineClock>().SetMode(platform::MachineClock::Mode::Manual);
  }
  ~PodLinkTest() override {
    // The window goes before the table and flags are reset, so that it handles no late message
    // with the restored values.
    window_.reset();
    ResetProcessState();
  }

  platform::HidBus& bus() { return machine_->Get<platform::HidBus>(); }

  // Moves the clock on in worker time-outs until `waitBriefly` (a short real-time wait) holds.
  bool AdvanceUntil(const std::function<bool()>& waitBriefly) {
    // At most 400 steps of 50 ms make 20 seconds of simulated time. The condition must do a short
    // real wait itself, or the loop would use up its steps before the workers had a chance to run.
    for (int i = 0; i < 400; ++i) {
      if (waitBriefly()) return true;
      machine_->Get<platform::MachineClock>().Advance(50ms);
    }
    return false;
  }
  // Until the pod holds `count` output reports.
  bool Sent(SimulatedPod& pod, std::size_t count) {
    return AdvanceUntil([&] { return pod.WaitForOutputReports(count, 5ms); });
  }
  // Until the window has `count` messages of that id.
  bool Posted(UINT message, std::size_t count = 1) {
    return AdvanceUntil([&] { return window_->WaitFor(message, count, 5ms); });
  }

  // Waits until the workers have let go of the pod's interfaces.
  bool Released(SimulatedPod& pod) {
    // Gives up after about two seconds of real time and leaves the clock alone, since a worker
    // ends on its failed read and not on a time-out. DeviceCount covers the whole manager, so this
    // can hold only when no other pod is listed.
    for (int i = 0; i < 2000 && (pod.OpenHandles() != 0 || manager_.DeviceCount() != 0); ++i)
      std::this_thread::sleep_for(1ms);
    return pod.OpenHandles() == 0 && manager_.DeviceCount() == 0;
  }

  // Reports are compared at their full length of 65 bytes, so whatever follows the given head must
  // be zero.
  static std::vector<BYTE> Report(std::initializer_list<BYTE> head) {
    std::vector<BYTE> report(65, 0);
    std::copy(head.begin(), head.end(), report.begin());
    return report;
  }

  // Hands the window an arrival notice for `path`, as the system sends it; the window's answer.
  bool AnnounceArrival(const std::u16string& path) {
    // DWORD elements give the structure its alignment. The zero fill also supplies the terminator,
    // and four bytes for each two-byte character leave ample room.
    std::vector<DWORD> storage(64 + path.size(), 0);
    auto* broadcast = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(storage.data());
    // 28 is the offset of the name: three DWORDs and a 16-byte class GUID. The terminator is
    // counted, so a path of 10 characters declares 28 + 22 = 50 bytes.
    broadcast->dbcc_size = static_cast<DWORD>(28 + (path.size() + 1) * 2);
    broadcast->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    std::copy(path.begin(), path.end(), broadcast->dbcc_name);
    bool handled = false;
    // Made on the window's thread, where real notices arrive. Run must have finished the call
    // before it returns, because the answer is read right after it.
    window_->Run([&] { handled = manager_.HandleDeviceChange(DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(broadcast)); });
    return handled;
  }

  void QueueCommand(UINT message, std::vector<BYTE> bytes = {}) {
    window_->Run([&] {
      auto payload = CommandPayload::Copy(bytes);
      // The payload stays owned by this lambda and ends with it, so the manager can only borrow it
      // for the length of the call. A command without bytes passes null, not an empty payload.
      manager_.QueueCommand(message, bytes.empty() ? nullptr : payload.get());
    });
  }

  // The order matters: the window refers to the manager, and both use the machine, so destruction
  // runs from window to manager to machine.
  platform::TestMachine machine_;
  HidDeviceManager manager_;
  std::unique_ptr<PodTestWindow> window_ = std::make_unique<PodTestWindow>(manager_);
};

TEST_F(PodLinkTest, NoPodThenOneInterfaceThenTheOther) {
  // The result is 1 when no pod is there. With a whole pod plugged in it is 0, even if its worker
  // could not be started.
  EXPECT_EQ(window_->StartLink(), 1);
  EXPECT_EQ(manager_.ContextCount(), 0u);

  SimulatedPod& pod = bus().AddPod();
  // One collection alone is listed but has no partner, so there is no context, and no worker,
  // until the second one arrives.
  pod.PlugCollection(Collection::Consumer);
  ASSERT_TRUE(window_->WaitFor(PodMessage::PodArrived));
  EXPECT_EQ(manager_.DeviceCount(), 1u);
  EXPECT_EQ(manager_.ContextCount(), 0u);

  pod.PlugCollection(Collection::GenericDesktop);
  ASSERT_TRUE(window_->WaitFor(PodMessage::PodArrived, 2));
  EXPECT_EQ(manager_.DeviceCount(), 2u);
  EXPECT_EQ(manager_.ContextCount(), 1u);

  pod.PressKey(0xC0);
  ASSERT_TRUE(window_->WaitFor(PodMessage::VolumeUp));
  const auto volume = window_->Messages().back();
  EXPECT_EQ(volume.wParam, PodMessage::VolumeUp);
  // A key without payload bytes carries 0 here.
  EXPECT_EQ(volume.lParam, 0);
  EXPECT_FALSE(volume.hadPayload);
}

TEST_F(PodLinkTest, TwoPodsPairByTheirOwnParentsAndForeignDevicesAreLeftAlone) {
  SimulatedPod& first = bus().AddPod();
  SimulatedPod& second = bus().AddPod();
  first.Plug();
  second.Plug();
  EXPECT_EQ(window_->StartLink(), 0);
  EXPECT_EQ(manager_.ContextCount(), 2u);
  EXPECT_EQ(manager_.DeviceCount(), 4u);

  // The two pods press different keys, so each message shows which worker delivered it.
  first.PressKey(0xC6);
  second.PressKey(0xC7);
  EXPECT_TRUE(window_->WaitFor(PodMessage::Play));
  EXPECT_TRUE(window_->WaitFor(PodMessage::Stop));

  platform::SimulatedPodOptions foreignIds;
  foreignIds.vendorId = 0x046D;
  foreignIds.productId = 0xC52B;
  SimulatedPod& foreign = bus().AddPod(foreignIds);
  foreign.Plug();
  EXPECT_EQ(foreign.OpenHandles(), 0);  // opened, identified and closed again
  EXPECT_EQ(manager_.DeviceCount(), 4u);
  // A removal that is not a pod's posts nothing while pods are in the list.
  foreign.Unplug();
  // An empty call still makes the round trip through the window's thread, which gives the notices
  // time to be handled before the counts of zero are taken.
  window_->Run([] {});
  EXPECT_EQ(window_->Count(PodMessage::PodArrived), 0u);
  EXPECT_EQ(window_->Count(PodMessage::PodRemoved), 0u);
}

TEST_F(PodLinkTest, RemovalOfAnotherDeviceWithAnEmptyListPostsPodRemoved) {
  window_->StartLink();
  platform::SimulatedPodOptions foreignIds;
  // A different vendor id alone is enough to keep the device off the list.
  foreignIds.vendorId = 0x046D;
  SimulatedPod& foreign = bus().AddPod(foreignIds);
  foreign.Plug();
  foreign.Unplug();
  // Each of the device's two interfaces gives a removal notice, and with an empty list each posts
  // the message.
  EXPECT_TRUE(window_->WaitFor(PodMessage::PodRemoved, 2));
  DEV_BROADCAST_HDR volume{sizeof(DEV_BROADCAST_HDR), DBT_DEVTYP_VOLUME, 0};
  bool handled = true;
  // A volume names no interface, so the answer is false, yet with the list empty its removal still
  // posts PodRemoved a third time.
  window_->Run([&] { handled = manager_.HandleDeviceChange(DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&volume)); });
  EXPECT_FALSE(handled);
  EXPECT_TRUE(window_->WaitFor(PodMessage::PodRemoved, 3));
  window_->Run([&] { handled = manager_.HandleDeviceChange(DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume)); });
  EXPECT_FALSE(handled);
}

// The broadcast's declared size bounds what is read: a name that runs on past it is cut there,
// and a broadcast too short for a name, or for its header, names no interface.
TEST_F(PodLinkTest, ABroadcastIsReadOnlyWithinItsDeclaredSize) {
  SimulatedPod& pod = bus().AddPod();
  pod.Plug();
  window_->StartLink();
  const std::u16string path = pod.Path(Collection::Consumer);
  std::vector<DWORD> storage(64 + path.size(), 0);
  auto* broadcast = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(storage.data());
  broadcast->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  std::copy(path.begin(), path.end(), broadcast->dbcc_name);
  // The filler takes the place of the terminator, so only the declared size can end the name.
  std::fill_n(broadcast->dbcc_name + path.size(), 16, u'X');
  const auto announce = [&](DWORD declared) {
    broadcast->dbcc_size = declared;
    bool handled = false;
    window_->Run([&] { handled = manager_.HandleDeviceChange(DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(broadcast)); });
    return handled;
  };
  // With 28 + 2n bytes the name ends exactly at the path. Two bytes more take in one X and spoil
  // it, 20 stops before the name begins, and 8 does not even cover the 12-byte header.
  EXPECT_TRUE(announce(static_cast<DWORD>(28 + path.size() * 2)));
  EXPECT_FALSE(announce(static_cast<DWORD>(28 + path.size() * 2 + 2)));
  EXPECT_FALSE(announce(20));
  EXPECT_FALSE(announce(8));
}

TEST_F(PodLinkTest, APathInAnotherCaseCountsAsTheKeptOne) {
  SimulatedPod& pod = bus().AddPod();
  pod.Plug();
  window_->StartLink();
  // Device paths are compared without regard to case, so this must find the listed entry instead
  // of adding a third one.
  std::u16string upper = pod.Path(Collection::Consumer);
  for (auto& c : upper)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  EXPECT_TRUE(AnnounceArrival(upper));
  EXPECT_TRUE(window_->WaitFor(PodMessage::PodArrived));
  EXPECT_EQ(manager_.DeviceCount(), 2u);  // a live pair's path is refused as a second object
  EXPECT_EQ(manager_.ContextCount(), 1u);
}

TEST_F(PodLinkTest, EachPairEndsWithBothItsInterfacesWhateverTheFlags) {
  window_->StartLink();
  struct Case {
    bool windows52, hack;
    std::size_t workers;
  };
  // On 5.2 with the hack each interface pairs with itself and gets a worker of its own.
  const Case cases[] = {{true, true, 2}, {true, false, 1}, {false, true, 1}, {false, false, 1}};
  std::size_t contexts = 0;
  for (const auto& c : cases) {
    // The link is already running and pairs on arrival, so both flags must be set before the pod
    // is plugged in.
    g_bWindows52 = c.windows52;
    g_bHid64Hack = c.hack;
    SimulatedPod& pod = bus().AddPod();
    pod.Plug();
    contexts += c.workers;
    // Ended contexts stay counted until the link stops, so the totals run 2, 3, 4 and 5.
    EXPECT_EQ(manager_.ContextCount(), contexts);
    // Messages of earlier cases stay recorded, so the press is judged by how far it raises the
    // count.
    const std::size_t before = window_->Count(PodMessage::VolumeUp);
    pod.PressKey(0xC0);
    EXPECT_TRUE(window_->WaitFor(PodMessage::VolumeUp, before + 1));
    pod.Unplug();
    EXPECT_TRUE(Released(pod)) << c.windows52 << c.hack;
  }
}

TEST_F(PodLinkTest, StatusReportResynchronisesTogglesBeforeHWStatusIsPosted) {
  SimulatedPod& pod = bus().AddPod();
  pod.Plug();
  window_->StartLink();
  // Bytes 7 and 8 mark a status report and byte 9 is the status. Byte 10, here 0x99, is skipped,
  // and bytes 11 to 15 follow the status in the payload, which makes six bytes.
  pod.SendInputReport(std::vector<BYTE>{0, 0, 0, 0, 0, 0, 0, 0x01, 0xB2, 0x0C, 0x99, 0x01, 0x02, 0x03, 0x04, 0x05});
  ASSERT_TRUE(window_->WaitFor(PodMessage::HWStatus));
  const auto status = window_->Messages().back();
  EXPECT_TRUE(status.hadPayload);
  EXPECT_EQ(status.payload, (std::vector<BYTE>{0x0C, 0x01, 0x02, 0x03, 0x04, 0x05}));
  EXPECT_EQ(status.wParam, PodMessage::HWStatus);
  // The 0x04 in 0x0C means USB. Seeing it here shows that the toggles were set before the message
  // went out, so its handler can rely on them.
  EXPECT_EQ(status.inputWhenPosted, PodMessage::USB);

  // Mute off, input USB, headphone on: the next presses post the other states.
  pod.PressKey(0xCA);
  pod.PressKey(0x0F);
  pod.PressKey(0x3C);
  // Reports are handled in order, so waiting for the last of the three keys covers the other two.
  ASSERT_TRUE(window_->WaitFor(PodMessage::HeadPhoneToggleOff));
  const auto ids = window_->MessageIds();
  EXPECT_EQ(std::vector<UINT>(ids.end() - 3, ids.end()),
            (std::vector<UINT>{PodMessage::MuteOn, PodMessage::AUX, PodMessage::HeadPhoneToggleOff}));
}

TEST_F(PodLinkTest, TogglesAdvanceOnInputAndOnQueuedCommands) {
  SimulatedPod& pod = bus().AddPod();
  pod.Plug();
  window_->StartLink();
  pod.PressKey(0xCA);
  pod.PressKey(0xCA);
  ASSERT_TRUE(window_->WaitFor(PodMessage::MuteOff));
  pod.PressKey(0x0F);
  ASSERT_TRUE(window_->WaitFor(PodMessage::USB));
  // The first press moved the input from AUX to USB, and queueing this command moves it back to
  // AUX. The next press therefore posts USB a second time instead of AUX.
  QueueCommand(PodMessage::USBAUX);
  ASSERT_TRUE(Sent(pod, 1));
  EXPECT_EQ(pod.OutputReports()[0], Report({0x01, 0x01, 0x0F}));
  pod.PressKey(0x0F);
  EXPECT_TRUE(window_->WaitFor(PodMessage::USB, 2));
  // Keys without a row, code 0 and other report kinds are dropped; reading goes on.
  pod.PressKey(0x00);
  pod.PressKey(0x77);
  // 0xC0 has a row, but byte 7 is 0x03 where a key report has 0x02, so the code is not looked at.
  pod.SendInputReport(std::vector<BYTE>{0, 0, 0, 0, 0, 0, 0, 0x03, 0xB1, 0xC0});
  pod.PressKey(0xC1);
  // Arrives after everything sent before it, so once it is here the list below proves that the
  // earlier reports posted nothing.
  ASSERT_TRUE(window_->WaitFor(PodMessage::VolumeDown));
  EXPECT_EQ(window_->MessageIds(), (std::vector<UINT>{PodMessage::MuteOn, PodMessage::MuteOff, PodMessage::USB,
                                                      PodMessage::PodOutputSent, PodMessage::USB, PodMessage::VolumeDown}));
}

// A read may complete with fewer bytes than the report length, with none, or with more than its
// buffer holds: only what arrived is looked at, and reading goes on.
TEST_F(PodLinkTest, ShortEmptyAndLongReportsAreReadForWhatTheyHold) {
  SimulatedPod& pod = bus().AddPod();
  pod.Plug();
  window_->StartLink();
  auto device = pod.Interface(Collection::Consumer);
  // Nine bytes stop just before index 9, where the code would be. Whatever an earlier read left in
  // the buffer there must not be taken for one.
  const std::vector<BYTE> keyWithoutCode{0, 0, 0, 0, 0, 0, 0, 0x02, 0xB1};
  // 15 bytes, one short of the 16 that a full status report needs.
  std::vector<BYTE> statusCut{0, 0, 0, 0, 0, 0, 0, 0x01, 0xB2, 0x0C, 0x99, 0x01, 0x02, 0x03, 0x04};
  // Longer than the 65-byte buffer, but its code at index 9 lies within the part that is kept, so
  // it counts as a normal key press.
  std::vector<BYTE> longKey(300, 0xEE);
  std::copy(keyWithoutCode.begin(), keyWithoutCode.end(), longKey.begin());
  longKey[9] = 0xC1;
  device->SendRawInputReport({});
  device->SendRawInputReport(keyWithoutCode);
  device->SendRawInputReport(statusCut);
  device->SendRawInputReport(longKey);
  pod.PressKey(0xCA);
  ASSERT_TRUE(window_->WaitFor(PodMessage::MuteOn));
  EXPECT_EQ(window_->MessageIds(), (std::vector<UINT>{PodMessage::VolumeDown, PodMessage::MuteOn}));
}

TEST_F(PodLinkTest, QueuedReportsCarryTheirCodeAndPayload) {
  SimulatedPod& pod = bus().AddPod();
  pod.Plug();
  window_->StartLink();
  QueueCommand(PodMessage::VolumeLevel, {0xC9});
  QueueCommand(PodMessage::SurroundDown);
  QueueCommand(PodMessage::SurroundUp);
  QueueCommand(PodMessage::PodArrived);             // no row: nothing queued
  // Three bytes of head and 63 of payload make 66, one more than a report holds; 62 would still
  // fit.
  QueueCommand(PodMessage::VolumeLevel, std::vector<BYTE>(63, 1));  // does not fit a report
  ASSERT_TRUE(Sent(pod, 3));
  const auto reports = pod.OutputReports();
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0], Report({0x01, 0x01, 0x5F, 0xC9}));
  EXPECT_EQ(reports[1], Report({0x01, 0x01, 0x4C}));
  EXPECT_EQ(reports[2], Report({0x01, 0x01, 0x4B}));
  ASSERT_TRUE(window_->WaitFor(PodMessage::PodOutputSent, 3));
  const auto sent = window_->Messages();
  // For a sent report both parameters carry the code, not the message id as key messages do in
  // wParam.
  EXPECT_EQ(sent[0].wParam, 0x5Fu);
  EXPECT_EQ(sent[0].lParam, 0x5F);
  // Four worker time-outs pass, enough for a fourth report to leave had either of the last two
  // commands been queued.
  machine_->Get<platform::MachineClock>().Advance(200ms);
  EXPECT_FALSE(pod.WaitForOutputReports(4, 20ms));
}

TEST_F(PodLinkTest, AFullQueueDropsReportsAndADroppedToggleReportLeavesTheToggle) {
  window_->StartLink();
  const auto waiting = [&] {
    // Workers take from the queue on other threads, so its size is read under its lock.
    PodOutputQueue::Lock lock(manager_.OutputQueue());
    return manager_.OutputQueue().Size();
  };
  window_->Run([&] {
    // No pod is there to drain the queue: 65535 entries go in here and the toggle command below
    // makes 65536, the limit.
    for (int i = 1; i < 65536; ++i) manager_.QueueCommand(PodMessage::VolumeUp);
    manager_.QueueCommand(PodMessage::USBAUX);  // the last one that fits
  });
  EXPECT_EQ(waiting(), 65536u);
  // The accepted toggle command moved the input from AUX to USB. Had the refused one below moved
  // it too, it would be back at AUX.
  EXPECT_EQ(manager_.CurrentInput(), PodMessage::USB);
  window_->Run([&] {
    manager_.QueueCommand(PodMessage::USBAUX);
    manager_.QueueCommand(PodMessage::VolumeDown);
  });
  EXPECT_EQ(waiting(), 65536u);
  EXPECT_EQ(manager_.CurrentInput(), PodMessage::USB);
}

TEST_F(PodLinkTest, AReportQueuedWithoutAPodLeavesWithTheFirstWorker) {
  window_->StartLink();
  // No worker exists yet, so the report waits in the manager's queue, which belongs to no
  // particular pod.
  QueueCommand(PodMessage::StatusReply);
  SimulatedPod& pod = bus().AddPod();
  pod.Plug();
  ASSERT_TRUE(window_->WaitFor(PodMessage::PodArrived, 2));
  ASSERT_TRUE(Sent(pod, 1));
  EXPECT_EQ(pod.OutputReports()[0], Report({0x01, 0x01, 0x61}));
}

TEST_F(PodLinkTest, AFailedWritePostsOutputSentThenWriteFailed) {
  SimulatedPod& pod = bus().AddPod();
  pod.Plug();
  pod.FailWrites(ERROR_GEN_FAILURE);
  window_->StartLink();
  QueueCommand(PodMessage::StravikToggle);
  ASSERT_TRUE(Posted(PodMessage::PodWriteFailed));
  const auto messages = window_->Messages();
  ASSERT_EQ(messages.size(), 2u);
  // OutputSent means that the write was attempted, not that it succeeded; the failure follows as a
  // message of its own.
  EXPECT_EQ(messages[0].message, PodMessage::PodOutputSent);
  EXPECT_EQ(messages[0].wParam, 0x55u);
  EXPECT_EQ(messages[1].message, PodMessage::PodWriteFailed);
  EXPECT_EQ(messages[1].wParam, PodMessage::PodWriteFailed);
  EXPECT_EQ(messages[1].payload, std::vector<BYTE>{10});
}

TEST_F(PodLinkTest, WithoutTheOutputReportFunctionEveryWriteIsReportedFailed) {
  // Removed before the link starts, so that no worker can find the function. The pod must then
  // receive nothing while the failure is still reported.
  machine_->Get<platform::SystemModules>().RemoveExport(u"hid.dll", "HidD_SetOutputReport");
  SimulatedPod& pod = bus().AddPod();
  pod.Plug();
  window_->StartLink();
  QueueCommand(PodMessage::ExitNotice);
  EXPECT_TRUE(Posted(PodMessage::PodWriteFailed));
  EXPECT_TRUE(pod.OutputReports().empty());
}

TEST_F(PodLinkTest, SurroundKeyQueuesTheEffectToggleOnlyWithUsbInputAndTheEffectAvailable) {
  SimulatedPod& pod = bus().AddPod();
  pod.Plug();
  window_->StartLink();
  pod.PressKey(0x44);  // input AUX
  ASSERT_TRUE(window_->WaitFor(PodMessage::Surround));
  // 0x04 selects USB, which meets one of the two conditions. The key is still posted to the
  // window, but no report may be queued.
  pod.SendStatus({0x04, 0, 0, 0, 0, 0});  // input USB, effect still unavailable
  pod.PressKey(0x44);
  ASSERT_TRUE(window_->WaitFor(PodMessage::Surround, 2));
  // Lets four time-outs go by, so that a report queued by mistake would have been sent.
  machine_->Get<platform::MachineClock>().Advance(200ms);
  EXPECT_FALSE(pod.WaitForOutputReports(1, 20ms));

  g_bEffectAvailable = true;
  pod.PressKey(0x44);
  ASSERT_TRUE(window_->WaitFor(PodMessage::Surround, 3));
  // Queued before the post, so it leaves in the same worker turn, with no time-out.
  ASSERT_TRUE(pod.WaitForOutputReports(1, 10s));
  EXPECT_EQ(pod.OutputReports()[0], Report({0x01, 0x01, 0x55}));
  ASSERT_TRUE(window_->WaitFor(PodMessage::PodOutputSent));
}

TEST_F(PodLinkTest, UnplugEndsTheWorkerAndAReplugPairsAgain) {
  SimulatedPod& pod = bus().AddPod();
  pod.Plug();
  window_->StartLink();
  pod.Unplug();
  EXPECT_TRUE(window_->WaitFor(PodMessage::PodRemoved));
  ASSERT_TRUE(Released(pod));

  pod.Plug();
  // The pod was in place before the link started, which posts no arrival, so both messages come
  // from the two interfaces of the replug.
  ASSERT_TRUE(window_->WaitFor(PodMessage::PodArrived, 2));
  EXPECT_EQ(manager_.ContextCount(), 2u);  // the ended one stays until Stop
  pod.PressKey(0xCC);
  EXPECT_TRUE(window_->WaitFor(PodMessage::BassUp));
  window_->StopLink();
  EXPECT_EQ(manager_.ContextCount(), 0u);
}

TEST_F(PodLinkTest, APodLeftUnpairedPairsWhenPluggedAgain) {
  window_->StartLink();
  struct Case {
    const char* name;
    std::function<void(SimulatedPod&)> leaveUnpaired;
  };
  const Case cases[] = {
      {"lone interface", [](SimulatedPod& pod) { pod.PlugCollection(Collection::Consumer); }},
      {"no thread",
       [](SimulatedPod& pod) {
         // Makes the next thread creation fail, so both interfaces are listed but get no worker.
         // The failure is used up by this plug, and the later one can succeed.
         platform::Kernel::Current().FailThreadCreation(1);
         pod.Plug();
       }},
  };
  for (const auto& c : cases) {
    SimulatedPod& pod = bus().AddPod();
    const std::size_t contexts = manager_.ContextCount();
    c.leaveUnpaired(pod);
    EXPECT_EQ(manager_.ContextCount(), contexts) << c.name;
    pod.Unplug();
    EXPECT_EQ(manager_.DeviceCount(), 0u) << c.name;  // no worker would ever take them off
    EXPECT_EQ(pod.OpenHandles(), 0) << c.name;
    pod.Plug();
    // The replug must make a new pair; a stale entry left in the list would have its path refused
    // or paired with a closed interface.
    EXPECT_EQ(manager_.ContextCount(), contexts + 1) << c.name;
    const std::size_t before = window_->Count(PodMessage::VolumeUp);
    pod.PressKey(0xC0);
    EXPECT_TRUE(window_->WaitFor(PodMessage::VolumeUp, before + 1)) << c.name;
    pod.Unplug();
    EXPECT_TRUE(Released(pod)) << c.name;
  }
}

TEST_F(PodLinkTest, AnArrivalReplacesAnUnpairedEntryOfItsPath) {
  SimulatedPod& pod = bus().AddPod();
  pod.Plug();
  // Set before the link starts, since that is when a pod already plugged in is paired.
  platform::Kernel::Current().FailThreadCreation(1);
  window_->StartLink();
  ASSERT_EQ(manager_.ContextCount(), 0u);
  // Announced again without a removal in between: the new interface pairs with the waiting one.
  EXPECT_TRUE(AnnounceArrival(pod.Path(Collection::Consumer)));
  // Two and not three: the new object took the place of the unpaired entry with the same path.
  EXPECT_EQ(manager_.DeviceCount(), 2u);
  EXPECT_EQ(manager_.ContextCount(), 1u);
  pod.PressKey(0xC0);
  EXPECT_TRUE(window_->WaitFor(PodMessage::VolumeUp));
}

TEST_F(PodLinkTest, APodPluggedAgainBeforeItsWorkerEndedPairsAgain) {
  SimulatedPod& pod = bus().AddPod();
  pod.Plug();
  window_->StartLink();
  pod.Unplug();
  // There is deliberately no wait for the old worker, so its interfaces may still be listed when
  // the same paths arrive again.
  pod.Plug();
  pod.PressKey(0xC0);
  EXPECT_TRUE(window_->WaitFor(PodMessage::VolumeUp));
  window_->StopLink();
  // Covers the handles of both the old worker and the new one, since the link has been stopped.
  EXPECT_EQ(pod.OpenHandles(), 0);
}

TEST_F(PodLinkTest, AReportQueuedBeforeAnUnplugWaitsForThePodsReturn) {
  SimulatedPod& pod = bus().AddPod();
  pod.Plug();
  window_->StartLink();
  // The worker waits with its read pending (beside the window's thread); the clock stands still,
  // so it does not wake for the report before the unplug.
  while (platform::Kernel::Current().WaitingThreads() < 2) std::this_thread::sleep_for(200us);
  QueueCommand(PodMessage::StatusReply);
  pod.Unplug();
  ASSERT_TRUE(Released(pod));
  pod.Plug();
  ASSERT_TRUE(Sent(pod, 1));
  EXPECT_EQ(pod.OutputReports()[0], Report({0x01, 0x01, 0x61}));
  ASSERT_TRUE(window_->WaitFor(PodMessage::PodOutputSent));
  // Exactly one attempt and no failure: the ending worker left the report in the queue instead of
  // trying it on the unplugged pod.
  EXPECT_EQ(window_->Count(PodMessage::PodOutputSent), 1u);
  EXPECT_EQ(window_->Count(PodMessage::PodWriteFailed), 0u);
}

TEST_F(PodLinkTest, AnInterfaceHeldElsewhereIsPairedButItsWorkerEndsAtOnce) {
  SimulatedPod& pod = bus().AddPod();
  pod.Plug();
  // The interfaces can still be identified and paired, so the link reports 0, but the worker
  // cannot read from them and takes them off the list.
  pod.SetHeldExclusively(true);
  EXPECT_EQ(window_->StartLink(), 0);
  EXPECT_TRUE(Released(pod));
}

TEST_F(PodLinkTest, NoThreadLeavesTheInterfacesUnpairedInTheList) {
  SimulatedPod& pod = bus().AddPod();
  pod.Plug();
  platform::Kernel::Current().FailThreadCreation(1);
  // A failed thread start does not change the result, so 0 is no proof that a worker is running.
  EXPECT_EQ(window_->StartLink(), 0);
  EXPECT_EQ(manager_.ContextCount(), 0u);
  EXPECT_EQ(manager_.DeviceCount(), 2u);
}

TEST_F(PodLinkTest, StopDuringTraffic) {
  SimulatedPod& first = bus().AddPod();
  SimulatedPod& second = bus().AddPod();
  first.Plug();
  second.Plug();
  // With real time the workers time out by themselves, so sending, receiving and stopping can
  // overlap.
  machine_->Get<platform::MachineClock>().SetMode(platform::MachineClock::Mode::Real);
  window_->StartLink();
  std::atomic<bool> done{false};
  std::thread keys([&] {
    // The counter wraps after 255, which does no harm: it only picks the key and fills the
    // payload. Key 0x4A has a row with six payload bytes.
    for (BYTE i = 0; !done; ++i) {
      first.PressKey(i % 2 ? 0xC0 : 0x4A, std::vector<BYTE>(6, i));
      second.PressKey(0xCA);
    }
  });
  std::thread queue([&] {
    // Each call passes through the window's thread, so the window must stay alive until this
    // thread has been joined.
    for (int i = 0; !done; ++i) QueueCommand(i % 2 ? PodMessage::USBAUX : PodMessage::VolumeLevel, {BYTE(i)});
  });
  ASSERT_TRUE(window_->WaitFor(PodMessage::VolumeUp, 20));
  ASSERT_TRUE(window_->WaitFor(PodMessage::PodOutputSent, 5));
  // Stopped before done is set, so that keys and commands keep coming while the workers are ended.
  window_->StopLink();
  done = true;
  keys.join();
  queue.join();
  EXPECT_EQ(manager_.ContextCount(), 0u);
  EXPECT_EQ(first.OpenHandles(), 0);
  EXPECT_EQ(second.OpenHandles(), 0);
}

TEST_F(PodLinkTest, DeviceChangesWhileWorkersEnd) {
  machine_->Get<platform::MachineClock>().SetMode(platform::MachineClock::Mode::Real);
  window_->StartLink();
  SimulatedPod& first = bus().AddPod();
  SimulatedPod& second = bus().AddPod();
  // Each unplug ends a worker, which takes its interfaces off the list while the window's
  // thread adds the other pod's.
  auto churn = [](SimulatedPod& pod) {
    for (int i = 0; i < 25; ++i) {
      pod.Plug();
      // This key may be lost in the unplug that follows, so nothing counts it; it only gives the
      // worker something to do as it ends.
      pod.PressKey(0xC0);
      pod.Unplug();
    }
  };
  std::thread a([&] { churn(first); });
  std::thread b([&] { churn(second); });
  a.join();
  b.join();
  SimulatedPod& third = bus().AddPod();
  third.Plug();
  // The churning pods never press this key, so its message proves that the list and the pairing
  // still work for a new pod.
  third.PressKey(0xD5);
  EXPECT_TRUE(window_->WaitFor(PodMessage::Repeat));
  window_->StopLink();
  EXPECT_EQ(manager_.ContextCount(), 0u);
  EXPECT_EQ(third.OpenHandles(), 0);
}

TEST_F(PodLinkTest, AForgedOrReplayedLParamIsIgnored) {
  SimulatedPod& pod = bus().AddPod();
  pod.Plug();
  window_->StartLink();
  pod.SendStatus({0x0C, 1, 2, 3, 4, 5});
  ASSERT_TRUE(window_->WaitFor(PodMessage::HWStatus));
  // The window has already taken the payload behind this value, so using it again must find
  // nothing.
  const LPARAM genuine = window_->Messages().back().lParam;
  // Posted from a foreign thread and joined before the wait, so both messages are in the queue in
  // this order. The first value is made up and the second is spent; neither may be followed as a
  // pointer.
  std::thread([&] {
    PostMessageW(window_->Window(), PodMessage::HWStatus, PodMessage::HWStatus, 0x12345678);
    PostMessageW(window_->Window(), PodMessage::PodWriteFailed, PodMessage::PodWriteFailed, genuine);
  }).join();
  ASSERT_TRUE(window_->WaitFor(PodMessage::PodWriteFailed));
  const auto messages = window_->Messages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_FALSE(messages[1].hadPayload);
  EXPECT_FALSE(messages[2].hadPayload);
}

TEST_F(PodLinkTest, APayloadWhosePostFailsIsFreedByThePoster) {
  HWND gone = nullptr;
  window_->Run([&] {
    // Creating and destroying a window gives a handle that is not null but no longer valid, so the
    // post itself fails.
    gone = CreateWindowExW(0, u"PodTestWindow", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
  });
  manager_.SetTargetWindow(gone);
  const BYTE bytes[] = {1, 2, 3, 4, 5, 6};
  // True although nothing was delivered, so the result does not tell whether the message arrived.
  // The count of 0 shows that the payload is no longer registered.
  EXPECT_TRUE(PostPodCommand(&manager_, PodMessage::HWStatus, CommandPayload::Copy(bytes)));
  EXPECT_EQ(manager_.Payloads().Count(), 0u);
  manager_.SetTargetWindow(nullptr);
  // Without a target window the answer is false; the payload was handed over all the same, so the
  // caller has nothing left to free.
  EXPECT_FALSE(PostPodCommand(&manager_, PodMessage::HWStatus, CommandPayload::Copy(bytes)));
}

}  // namespace
