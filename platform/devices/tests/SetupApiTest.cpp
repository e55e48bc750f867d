/*
 * Reads a device's registry property through the setup API calls and runs a co-installer through a
 * list of install steps. The fixture makes one device with one string property and puts it in an
 * info set, which the read tests query. Failed reads return FALSE and leave their code in
 * GetLastError, so each call is followed at once by its check. The installer test uses only the
 * fixture's node and observes the run through a global log of calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/devices/DeviceInstaller.h"
#include "platform/devices/DeviceTree.h"
#include "platform/machine/TestMachine.h"
#include "win/errors.h"
#include "win/registry.h"

namespace {

using platform::DeviceTree;
using platform::TestMachine;

class SetupApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    node_ = tree().AddNode(u"USB\\VID_1B5A&PID_0A0F\\1");
    tree().SetStringProperty(node_, SPDRP_LOCATION_INFORMATION, u"USB Speakers");
    set_ = tree().CreateInfoSet();
    tree().AddToInfoSet(set_, node_);
    data_.cbSize = sizeof(data_);
    data_.DevInst = node_;
  }
  // Runs before the fixture's members are destroyed, so machine_ still exists when the set is
  // released.
  void TearDown() override { SetupDiDestroyDeviceInfoList(set_); }
  DeviceTree& tree() { return machine_->Get<DeviceTree>(); }

  TestMachine machine_;
  DEVINST node_ = 0;
  HDEVINFO set_ = nullptr;
  SP_DEVINFO_DATA data_{};
};

TEST_F(SetupApiTest, SizeProbeThenRead) {
  DWORD type = 0, required = 0;
  EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyW(set_, &data_, SPDRP_LOCATION_INFORMATION, &type, nullptr, 0, &required));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(required, 26u);  // 12 characters and the terminator
  std::vector<BYTE> buffer(required);
  ASSERT_TRUE(SetupDiGetDeviceRegistryPropertyW(set_, &data_, SPDRP_LOCATION_INFORMATION, &type, buffer.data(),
                                                required, &required));
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(buffer[0], 'U');
  // The size is in bytes: 13 UTF-16 units make 26, and the terminator starts at byte 12 * 2 = 24.
  EXPECT_EQ(buffer[24], 0);
}

TEST_F(SetupApiTest, Errors) {
  DWORD required = 0;
  struct Case {
    HDEVINFO set;
    DWORD cbSize;
    DEVINST node;
    DWORD property;
    DWORD error;
  };
  // In the tree but not in set_, so its row tests membership of the set, not existence of the
  // device.
  const DEVINST stranger = tree().AddNode(u"PCI\\OTHER");
  // Each row departs from the valid request in one field, so the expected code can come from that
  // field alone.
  for (const Case& c : {Case{reinterpret_cast<HDEVINFO>(0x1234), sizeof(SP_DEVINFO_DATA), node_, SPDRP_LOCATION_INFORMATION,
                             ERROR_INVALID_HANDLE},
                        Case{set_, 4, node_, SPDRP_LOCATION_INFORMATION, ERROR_INVALID_PARAMETER},
                        Case{set_, sizeof(SP_DEVINFO_DATA), stranger, SPDRP_LOCATION_INFORMATION, ERROR_NO_SUCH_DEVINST},
                        Case{set_, sizeof(SP_DEVINFO_DATA), node_, SPDRP_FRIENDLYNAME, ERROR_INVALID_DATA},
                        Case{set_, sizeof(SP_DEVINFO_DATA), node_, 0x40, 0xE0000209u}}) {
    SP_DEVINFO_DATA data{};
    data.cbSize = c.cbSize;
    data.DevInst = c.node;
    // Cleared so that the code left by the row before cannot satisfy this row's check.
    SetLastError(0);
    EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyW(c.set, &data, c.property, nullptr, nullptr, 0, &required));
    EXPECT_EQ(GetLastError(), c.error);
  }
  // The request that follows is valid; without the injected failure it would end in
  // ERROR_INSUFFICIENT_BUFFER, as in the size probe.
  tree().FailNextPropertyRead(ERROR_GEN_FAILURE);
  EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyW(set_, &data_, SPDRP_LOCATION_INFORMATION, nullptr, nullptr, 0, &required));
  EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
}

// A co-installer that records its calls and asks for post-processing on one step.
std::vector<std::pair<DI_FUNCTION, BOOL>> g_calls;
// The second call for DIF_INSTALLDEVICE has PostProcessing set and gets NO_ERROR, so the request
// is not repeated.
DWORD RecordingCoInstaller(DI_FUNCTION function, HDEVINFO, PSP_DEVINFO_DATA, PCOINSTALLER_CONTEXT_DATA context) {
  g_calls.emplace_back(function, context->PostProcessing);
  if (function == DIF_INSTALLDEVICE && !context->PostProcessing) return ERROR_DI_POSTPROCESSING_REQUIRED;
  return NO_ERROR;
}

TEST_F(SetupApiTest, InstallerCallsEachStepAndPostProcessesOnRequest) {
  // The log is global and would keep entries when the test is repeated in one process.
  g_calls.clear();
  platform::DeviceInstaller installer(RecordingCoInstaller);
  auto steps = installer.Install(node_, {DIF_ALLOW_INSTALL, DIF_INSTALLDEVICE, DIF_NEWDEVICEWIZARD_FINISHINSTALL});
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_TRUE(steps[1].postProcessed);
  EXPECT_FALSE(steps[2].postProcessed);
  // Three steps make four calls: the post-processing call comes right after its own step, before
  // the next one starts.
  const std::vector<std::pair<DI_FUNCTION, BOOL>> expected{{DIF_ALLOW_INSTALL, FALSE},
                                                           {DIF_INSTALLDEVICE, FALSE},
                                                           {DIF_INSTALLDEVICE, TRUE},
                                                           {DIF_NEWDEVICEWIZARD_FINISHINSTALL, FALSE}};
  EXPECT_EQ(g_calls, expected);
}

}  // namespace
