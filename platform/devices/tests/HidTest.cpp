// The device side of the machine as a HID caller sees it: interfaces by class, device nodes and
// parents, HID handles with their reads and output reports, hid.dll's exports, and the
// device-change broadcasts.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/devices/DeviceNotifications.h"
#include "platform/devices/HidBus.h"
#include "platform/devices/SimulatedPod.h"
#include "platform/machine/TestMachine.h"
#include "win/cfgmgr32.h"
#include "win/dbt.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/hid.h"
#include "win/setupapi.h"
#include "win/user.h"

namespace {

using platform::HidBus;
using platform::SimulatedPod;
using Collection = platform::SimulatedPod::Collection;

// Every test gets a machine of its own, so pods, handles and pod numbers start afresh each time.
class HidTest : public ::testing::Test {
 protected:
  HidBus& bus() { return machine_->Get<HidBus>(); }

  // Lists the HID interfaces the way a real caller does: enumerate by index until
  // ERROR_NO_MORE_ITEMS, ask for each detail size, then fetch the detail. The expectations inside
  // check this protocol in every test that uses it.
  std::vector<std::u16string> EnumeratePaths() {
    GUID hid{};
    HidD_GetHidGuid(&hid);
    HDEVINFO set = SetupDiGetClassDevsW(&hid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    EXPECT_NE(set, INVALID_HANDLE_VALUE);
    std::vector<std::u16string> paths;
    for (DWORD i = 0;; ++i) {
      SP_DEVICE_INTERFACE_DATA data{};
      data.cbSize = sizeof data;
      if (!SetupDiEnumDeviceInterfaces(set, nullptr, &hid, i, &data)) {
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);
        break;
      }
      DWORD required = 0;
      // The size query has to fail and still fill in required, which the second call depends on.
      EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &required, nullptr));
      EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
      // The block holds required DWORDs, not bytes, so it is four times larger than needed. Using
      // DWORD elements gives the structure the alignment its cbSize field needs.
      std::vector<DWORD> block(required);
      auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(block.data());
      // 6 is the packed size of the structure: a 4-byte cbSize and one 2-byte character.
      detail->cbSize = 6;
      EXPECT_TRUE(SetupDiGetDeviceInterfaceDetailW(set, &data, detail, required, nullptr, nullptr));
      paths.emplace_back(detail->DevicePath);
      EXPECT_EQ(required, 4 + (paths.back().size() + 1) * 2);
    }
    EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
    return paths;
  }

  // The overlapped flag is needed because the tests read with ReadFileEx. An access of 0 asks for
  // a handle that can only query the device.
  static HANDLE Open(const std::u16string& path, DWORD access) {
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OVERLAPPED, nullptr);
  }

  platform::TestMachine machine_;
};

TEST_F(HidTest, InterfacesAreListedByClassAsTheyStoodWhenTheSetWasMade) {
  EXPECT_TRUE(EnumeratePaths().empty());
  SimulatedPod& pod = bus().AddPod();
  pod.Plug();
  const auto paths = EnumeratePaths();
  ASSERT_EQ(paths.size(), 2u);
  // The order follows Plug, which plugs the Consumer collection before the Generic Desktop one.
  EXPECT_EQ(paths[0], pod.Path(Collection::Consumer));
  EXPECT_EQ(paths[1], pod.Path(Collection::GenericDesktop));

  GUID hid{};
  HidD_GetHidGuid(&hid);
  HDEVINFO set = SetupDiGetClassDevsW(&hid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  // Unplugging after the set was made must not change it: index 1 is still found, and index 2 is
  // past the end as before.
  pod.Unplug();
  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof data;
  EXPECT_TRUE(SetupDiEnumDeviceInterfaces(set, nullptr, &hid, 1, &data));
  EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &hid, 2, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_ITEMS);

  // Bad sizes of the caller's blocks.
  std::vector<DWORD> block(64);
  auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(block.data());
  // 200 matches neither accepted structure size, while 256 bytes is the block's true length, so
  // only cbSize can be the cause of the refusal. The data block still holds the result for index
  // 1, because the failed enumeration did not write to it.
  detail->cbSize = 200;
  EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailW(set, &data, detail, 256, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_USER_BUFFER);
  data.cbSize = 3;
  EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &hid, 0, &data));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
  EXPECT_FALSE(SetupDiDestroyDeviceInfoList(set));
}

TEST_F(HidTest, BothCollectionsOfAPodShareTheirGrandparentNode) {
  SimulatedPod& first = bus().AddPod();
  SimulatedPod& second = bus().AddPod();
  first.Plug();
  second.Plug();
  // Climbs two levels from a HID node: to its interface node, then to the composite device. The id
  // is copied because CM_Locate_DevNodeW takes a pointer to non-const text.
  auto grandparent = [](const std::u16string& instanceId) {
    DEVINST node = 0, parent = 0, grand = 0;
    std::u16string id = instanceId;
    EXPECT_EQ(CM_Locate_DevNodeW(&node, id.data(), CM_LOCATE_DEVNODE_NORMAL), CR_SUCCESS);
    EXPECT_EQ(CM_Get_Parent(&parent, node, 0), CR_SUCCESS);
    EXPECT_EQ(CM_Get_Parent(&grand, parent, 0), CR_SUCCESS);
    return grand;
  };
  // Instance ids compare without regard to case.
  const DEVINST a = grandparent(u"HID\\VID_1B5A&PID_0A0F&MI_01\\7&00000001&0&0000");
  // The other collection (MI_00) of the same pod must lead to the same node, while the pod
  // numbered 2 must lead to a different one.
  EXPECT_EQ(grandparent(u"hid\\vid_1b5a&pid_0a0f&mi_00\\7&00000001&0&0000"), a);
  EXPECT_NE(grandparent(u"HID\\VID_1B5A&PID_0A0F&MI_01\\7&00000002&0&0000"), a);
  DEVINST above = 0;
  // The composite node is the top of the chain, so asking for its parent fails.
  EXPECT_EQ(CM_Get_Parent(&above, a, 0), CR_NO_SUCH_DEVNODE);

  first.Unplug();
  DEVINST node = 0;
  std::u16string gone = u"HID\\VID_1B5A&PID_0A0F&MI_01\\7&00000001&0&0000";
  EXPECT_EQ(CM_Locate_DevNodeW(&node, gone.data(), CM_LOCATE_DEVNODE_NORMAL), CR_NO_SUCH_DEVNODE);
  // The node number remembered from before the unplug is now stale. That gives CR_INVALID_DEVNODE,
  // unlike the live top node above, which gave CR_NO_SUCH_DEVNODE.
  EXPECT_EQ(CM_Get_Parent(&node, a, 0), CR_INVALID_DEVNODE);
}

TEST_F(HidTest, AttributesAndCapabilitiesAlsoWithoutAccessRights) {
  SimulatedPod& pod = bus().AddPod();
  pod.Plug();
  // Exclusivity blocks opening with read and write access but not opening with none, which is how
  // a caller can still identify a device that another program holds.
  pod.SetHeldExclusively(true);
  const auto path = pod.Path(Collection::Consumer);
  EXPECT_EQ(Open(path, GENERIC_READ | GENERIC_WRITE), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  HANDLE handle = Open(path, 0);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);

  HIDD_ATTRIBUTES attributes{};
  ASSERT_TRUE(HidD_GetAttributes(handle, &attributes));
  EXPECT_EQ(attributes.VendorID, 0x1B5A);
  EXPECT_EQ(attributes.ProductID, 0x0A0F);
  PHIDP_PREPARSED_DATA preparsed = nullptr;
  ASSERT_TRUE(HidD_GetPreparsedData(handle, &preparsed));
  HIDP_CAPS caps{};
  EXPECT_EQ(HidP_GetCaps(preparsed, &caps), HIDP_STATUS_SUCCESS);
  EXPECT_EQ(caps.UsagePage, HID_USAGE_PAGE_CONSUMER);
  EXPECT_EQ(caps.InputReportByteLength, 65);
  EXPECT_EQ(caps.OutputReportByteLength, 65);
  EXPECT_TRUE(HidD_FreePreparsedData(preparsed));
  // The first call released the data, so the same pointer must be refused from now on, both by a
  // second free and by HidP_GetCaps.
  EXPECT_FALSE(HidD_FreePreparsedData(preparsed));
  EXPECT_EQ(HidP_GetCaps(preparsed, &caps), HIDP_STATUS_INVALID_PREPARSED_DATA);

  // Neither reads nor writes pass without rights.
  std::vector<BYTE> buffer(65);
  OVERLAPPED overlapped{};
  // The read is refused at the start, so the empty completion routine is there only to satisfy the
  // signature.
  EXPECT_FALSE(ReadFileEx(handle, buffer.data(), 65, &overlapped, [](DWORD, DWORD, LPOVERLAPPED) {}));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(HidD_SetOutputReport(handle, buffer.data(), 65));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(CloseHandle(handle));
  // Nothing may be left behind: no open handle on either collection and no preparsed data that was
  // not freed.
  EXPECT_EQ(pod.OpenHandles(), 0);
  EXPECT_EQ(bus().LivePreparsedData(), 0u);

  EXPECT_FALSE(HidD_GetAttributes(handle, &attributes));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// The error starts at 0xFFFFFFFF so that a read that never completed cannot be taken for
// ERROR_SUCCESS, which is 0.
struct ReadResult {
  DWORD error = 0xFFFFFFFF;
  DWORD bytes = 0;
  int calls = 0;
};
ReadResult g_read;  // completion routines get no context but the OVERLAPPED

void OnRead(DWORD error, DWORD bytes, LPOVERLAPPED) {
  g_read.error = error;
  g_read.bytes = bytes;
  ++g_read.calls;
}

TEST_F(HidTest, ReadsCompleteOnTheIssuingThreadAndUnplugFailsThem) {
  SimulatedPod& pod = bus().AddPod();
  pod.Plug();
  HANDLE handle = Open(pod.Path(Collection::Consumer), GENERIC_READ | GENERIC_WRITE);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  // The result is global, so it is cleared here, and the call counts below run on from zero
  // through the whole test.
  g_read = {};
  // The 0xEE filling shows which bytes a read wrote. The key report is only ten bytes long, so the
  // zero expected in byte 64 proves that the rest of the buffer was cleared.
  std::vector<BYTE> buffer(65, 0xEE);
  OVERLAPPED overlapped{};

  // A short buffer is refused; a report sent before the read waits in the handle's buffer.
  EXPECT_FALSE(ReadFileEx(handle, buffer.data(), 64, &overlapped, OnRead));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_USER_BUFFER);
  pod.PressKey(0xC0);
  ASSERT_TRUE(ReadFileEx(handle, buffer.data(), 65, &overlapped, OnRead));
  EXPECT_EQ(g_read.calls, 0);  // not before an alertable wait
  // Completion routines run only while the issuing thread waits alertably. A wait of 0 ms runs
  // what is already queued and returns WAIT_IO_COMPLETION.
  EXPECT_EQ(SleepEx(0, TRUE), WAIT_IO_COMPLETION);
  EXPECT_EQ(g_read.calls, 1);
  EXPECT_EQ(g_read.error, ERROR_SUCCESS);
  EXPECT_EQ(g_read.bytes, 65u);
  EXPECT_EQ(buffer[7], 0x02);
  EXPECT_EQ(buffer[8], 0xB1);
  EXPECT_EQ(buffer[9], 0xC0);
  EXPECT_EQ(buffer[64], 0x00);

  // A pending read is completed by a report sent from another thread.
  ASSERT_TRUE(ReadFileEx(handle, buffer.data(), 65, &overlapped, OnRead));
  // The join matters: the report must have been delivered before SleepEx, which with a timeout of
  // 0 does not wait for it.
  std::thread([&] { pod.SendStatus({0x0C, 1, 2, 3, 4, 5}); }).join();
  EXPECT_EQ(SleepEx(0, TRUE), WAIT_IO_COMPLETION);
  EXPECT_EQ(g_read.calls, 2);
  EXPECT_EQ(buffer[8], 0xB2);
  EXPECT_EQ(buffer[9], 0x0C);
  EXPECT_EQ(buffer[11], 1);

  ASSERT_TRUE(ReadFileEx(handle, buffer.data(), 65, &overlapped, OnRead));
  // The read is still pending when the device goes away. It must complete with an error through
  // the same routine, not be left hanging, and later reads and writes then fail at once.
  pod.Unplug();
  EXPECT_EQ(SleepEx(0, TRUE), WAIT_IO_COMPLETION);
  EXPECT_EQ(g_read.calls, 3);
  EXPECT_EQ(g_read.error, ERROR_DEVICE_NOT_CONNECTED);
  EXPECT_FALSE(ReadFileEx(handle, buffer.data(), 65, &overlapped, OnRead));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  EXPECT_FALSE(HidD_SetOutputReport(handle, buffer.data(), 65));
  EXPECT_EQ(GetLastError(), ERROR_DEVICE_NOT_CONNECTED);
  // The handle outlives the device and counts as open until it is closed.
  EXPECT_EQ(pod.OpenHandles(), 1);
  CloseHandle(handle);
  EXPECT_EQ(pod.OpenHandles(), 0);
  EXPECT_EQ(Open(pod.Path(Collection::Consumer), GENERIC_READ), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(HidTest, OutputReportsAreRecordedOrFailAsTheTestSays) {
  SimulatedPod& pod = bus().AddPod();
  pod.Plug();
  HANDLE handle = Open(pod.Path(Collection::Consumer), GENERIC_READ | GENERIC_WRITE);
  std::vector<BYTE> report(65, 0);
  report[0] = 1;
  report[2] = 0x5F;
  EXPECT_TRUE(HidD_SetOutputReport(handle, report.data(), 65));
  // The length must match the device's 65-byte output report, so 64 is refused even though the
  // device would accept a write.
  EXPECT_FALSE(HidD_SetOutputReport(handle, report.data(), 64));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  pod.FailWrites(ERROR_GEN_FAILURE);
  EXPECT_FALSE(HidD_SetOutputReport(handle, report.data(), 65));
  EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
  // Neither the report of the wrong length nor the one that was made to fail is recorded, so only
  // the first remains.
  ASSERT_EQ(pod.OutputReports().size(), 1u);
  EXPECT_EQ(pod.OutputReports()[0], report);
  CloseHandle(handle);

  HANDLE desktop = Open(pod.Path(Collection::GenericDesktop), GENERIC_READ | GENERIC_WRITE);
  // The Generic Desktop collection takes no output reports. The failure set above also applies to
  // this collection, yet ERROR_INVALID_FUNCTION is expected, so the missing output support must be
  // noticed first.
  EXPECT_FALSE(HidD_SetOutputReport(desktop, report.data(), 65));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
  CloseHandle(desktop);
}

// Collected by the window procedure, which has no access to the fixture. Each entry pairs the
// event with the interface path.
std::vector<std::pair<WPARAM, std::u16string>> g_changes;

LRESULT NotifiedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DEVICECHANGE) {
    const auto* header = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lParam);
    EXPECT_EQ(header->dbcc_devicetype, DBT_DEVTYP_DEVICEINTERFACE);
    std::u16string name(header->dbcc_name);
    // The size counts the fixed fields, three DWORDs and a 16-byte GUID or 28 bytes, plus the name
    // with its terminator.
    EXPECT_EQ(header->dbcc_size, 28 + (name.size() + 1) * 2);
    // The name is stored as a copy, since the broadcast block can only be relied on while the
    // message is being handled.
    g_changes.emplace_back(wParam, name);
    return TRUE;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(HidTest, RegisteredWindowsHearArrivalAndRemovalOfTheirClass) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = NotifiedWindowProc;
  windowClass.lpszClassName = u"HidTestWindow";
  ASSERT_NE(RegisterClassExW(&windowClass), 0);
  HWND window = CreateWindowExW(0, u"HidTestWindow", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  // The list is global and may hold entries from an earlier run of a test in the same process.
  g_changes.clear();

  DEV_BROADCAST_DEVICEINTERFACE_W filter{};
  filter.dbcc_size = sizeof filter;
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  HidD_GetHidGuid(&filter.dbcc_classguid);
  HDEVNOTIFY notify = RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
  ASSERT_NE(notify, nullptr);
  // Another class hears nothing of HID.
  DEV_BROADCAST_DEVICEINTERFACE_W other = filter;
  // Flipping one bit of the class GUID is enough to make it a different class.
  other.dbcc_classguid.Data1 ^= 1;
  HDEVNOTIFY otherNotify = RegisterDeviceNotificationW(window, &other, DEVICE_NOTIFY_WINDOW_HANDLE);
  ASSERT_NE(otherNotify, nullptr);

  SimulatedPod& pod = bus().AddPod();
  pod.Plug();
  pod.Unplug();
  // Two arrivals and two removals. The test runs no message loop, so the changes must reach the
  // window procedure during Plug and Unplug themselves. A fifth entry would mean that the
  // registration for the other class had heard them too.
  ASSERT_EQ(g_changes.size(), 4u);
  EXPECT_EQ(g_changes[0], std::make_pair(DBT_DEVICEARRIVAL, pod.Path(Collection::Consumer)));
  EXPECT_EQ(g_changes[1], std::make_pair(DBT_DEVICEARRIVAL, pod.Path(Collection::GenericDesktop)));
  EXPECT_EQ(g_changes[2].first, DBT_DEVICEREMOVECOMPLETE);
  EXPECT_EQ(g_changes[3].first, DBT_DEVICEREMOVECOMPLETE);

  EXPECT_TRUE(UnregisterDeviceNotification(notify));
  EXPECT_FALSE(UnregisterDeviceNotification(notify));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // With the HID registration gone, another plug adds nothing, although the window still holds its
  // registration for the other class.
  pod.Plug();
  EXPECT_EQ(g_changes.size(), 4u);

  // Filters that are not device-interface filters, or too short, are refused.
  DEV_BROADCAST_HDR volume{sizeof(DEV_BROADCAST_HDR), DBT_DEVTYP_VOLUME, 0};
  EXPECT_EQ(RegisterDeviceNotificationW(window, &volume, DEVICE_NOTIFY_WINDOW_HANDLE), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  // Everything else in the filter is still valid, so only the size of 12, too small to reach the
  // class GUID, can cause the refusal.
  filter.dbcc_size = 12;
  EXPECT_EQ(RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
  EXPECT_EQ(RegisterDeviceNotificationW(nullptr, &filter, DEVICE_NOTIFY_WINDOW_HANDLE), nullptr);
  EXPECT_TRUE(UnregisterDeviceNotification(otherNotify));
  DestroyWindow(window);
}

}  // namespace
