/*
 * Drives the built co-installer library through its exported entry point and checks what it did to
 * a test machine's sound devices, COM state and device properties. The fixture loads the library,
 * adds two sound devices and one device node; a test then stores a location text or arms a
 * failure, runs the install steps and looks at the outcome. The order matters, because the text is
 * read during the install. The last test leaves the install path and reads the library's version
 * resource instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/DirectSoundDevices.h"
#include "platform/com/ComApartments.h"
#include "platform/devices/DeviceInstaller.h"
#include "platform/devices/DeviceTree.h"
#include "platform/machine/TestMachine.h"
#include "platform/registry/RegistryKey.h"
#include "platform/resources/VersionFile.h"
#include "win/errors.h"
#include "win/registry.h"
#include "win/resources.h"

namespace {

using platform::ComApartments;
using platform::DeviceTree;
using platform::DirectSoundDevices;

constexpr GUID kOnboard{0x0A0A0A0A, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID kSpeakers{0x0B0B0B0B, 2, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID kTwin{0x0C0C0C0C, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8}};
// The speakers' DirectSound description.
constexpr const char16_t* kDescription = u"Sonavel USB Speakers";

// StringValueBytes ends the text with a terminator; without terminate that last WCHAR is cut off
// again, which gives a registry string that was stored unterminated.
std::vector<BYTE> Utf16Bytes(const std::u16string& text, bool terminate) {
  std::vector<BYTE> bytes = platform::StringValueBytes(text);
  if (!terminate) bytes.resize(bytes.size() - sizeof(WCHAR));
  return bytes;
}

class CoInstallerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    library_ = platform::CoInstallerLibrary::Load(COINST_LIBRARY_PATH, "Sonavel_CoInstaller", &error);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use library_
    // without checking it.
    ASSERT_NE(library_, nullptr) << error;
    sound().AddDevice(kOnboard, u"Onboard Audio");
    sound().AddDevice(kSpeakers, kDescription);
    // The node starts without location text, so a test that wants a match has to store it before
    // Install.
    node_ = tree().AddNode(u"USB\\VID_1B5A&PID_0A0F&MI_00\\7&1");
  }

  DeviceTree& tree() { return machine_->Get<DeviceTree>(); }
  DirectSoundDevices& sound() { return machine_->Get<DirectSoundDevices>(); }
  ComApartments& com() { return machine_->Get<ComApartments>(); }

  // Runs the new-device steps; every step must answer NO_ERROR without asking for post-processing.
  void Install() {
    platform::DeviceInstaller installer(library_->Entry());
    for (const auto& step : installer.Install(node_, platform::DeviceInstaller::NewDeviceSteps())) {
      EXPECT_EQ(step.result, NO_ERROR) << "step " << step.function;
      EXPECT_FALSE(step.postProcessed);
    }
  }
  DWORD Config(const GUID& guid) { return sound().SpeakerConfig(guid).value(); }
  // The full no-effect check: the devices are still stereo, no DirectSound object is left
  // unreleased and COM is back at depth 0.
  void ExpectUnchanged() {
    for (const auto& device : sound().Devices()) EXPECT_EQ(device.speakerConfig, DSSPEAKER_STEREO);
    EXPECT_EQ(sound().ObjectsAlive(), 0);
    EXPECT_EQ(com().Depth(), 0);
  }

  // Declared before library_ and so destroyed after it: the machine outlives the loaded library.
  platform::TestMachine machine_;
  std::unique_ptr<platform::CoInstallerLibrary> library_;
  DEVINST node_ = 0;
};

TEST_F(CoInstallerTest, MatchingDeviceGetsFivePointOneIgnoringCase) {
  // Differs from kDescription only in case, so a case-sensitive comparison would fail here.
  tree().SetStringProperty(node_, SPDRP_LOCATION_INFORMATION, u"SONAVEL usb speakers");
  Install();
  EXPECT_EQ(Config(kSpeakers), DSSPEAKER_5POINT1);
  EXPECT_EQ(Config(kOnboard), DSSPEAKER_STEREO);
  EXPECT_EQ(sound().ObjectsAlive(), 0);
  EXPECT_EQ(com().Depth(), 0);
  EXPECT_EQ(com().UnbalancedUninitializeCount(), 0);
}

TEST_F(CoInstallerTest, OnlyTheFirstOfTwoEqualDescriptionsIsConfigured) {
  // Added after kSpeakers under the same description. The search stops at its first match, so the
  // twin must stay stereo.
  sound().AddDevice(kTwin, kDescription);
  tree().SetStringProperty(node_, SPDRP_LOCATION_INFORMATION, kDescription);
  Install();
  EXPECT_EQ(Config(kSpeakers), DSSPEAKER_5POINT1);
  EXPECT_EQ(Config(kTwin), DSSPEAKER_STEREO);
}

TEST_F(CoInstallerTest, TextStoredWithoutTerminatorStillMatches) {
  // The description has 20 characters, so 40 bytes are stored. The reader allocates 42, and the
  // two spare zero bytes end the string; without them the comparison would run past the text.
  tree().SetProperty(node_, SPDRP_LOCATION_INFORMATION, REG_SZ, Utf16Bytes(kDescription, false));
  Install();
  EXPECT_EQ(Config(kSpeakers), DSSPEAKER_5POINT1);
}

// One way for an install to change nothing. Location and arrange are applied in that order, so
// arrange can arm a failure on top of a text that would otherwise match.
struct NoChangeCase {
  const char* name;
  const char16_t* location;  // stored as the location text first; null for none
  void (*arrange)(DeviceTree&, DirectSoundDevices&, DEVINST);  // then this, when given
  // Tells how far the co-installer got: COM is initialised at the start of ConfigureSpeakersFor,
  // which is reached only with a non-empty text.
  bool comInitialised;
};

class CoInstallerNoChange : public CoInstallerTest, public ::testing::WithParamInterface<NoChangeCase> {};

// The unchanged devices alone would not show where the run stopped; the count of COM
// initialisations separates a refused text from a failed search or open.
TEST_P(CoInstallerNoChange, LeavesEveryDeviceAloneAndStillSucceeds) {
  const NoChangeCase& c = GetParam();
  if (c.location != nullptr) tree().SetStringProperty(node_, SPDRP_LOCATION_INFORMATION, c.location);
  if (c.arrange != nullptr) c.arrange(tree(), sound(), node_);
  Install();
  ExpectUnchanged();
  EXPECT_EQ(com().InitializeCount(), c.comInitialised ? 1 : 0);
  EXPECT_EQ(com().UnbalancedUninitializeCount(), 0);
}

// The cases expecting false end while the text is read or found empty; those expecting true end in
// the search for the device or in opening it.
INSTANTIATE_TEST_SUITE_P(
    Failures, CoInstallerNoChange,
    ::testing::Values(
        NoChangeCase{"NoProperty", nullptr, nullptr, false},
        NoChangeCase{"ProbeFailsOtherwise", kDescription,
                     [](DeviceTree& t, DirectSoundDevices&, DEVINST) { t.FailNextPropertyRead(ERROR_GEN_FAILURE); },
                     false},
        NoChangeCase{"EmptyText", u"", nullptr, false},
        NoChangeCase{"NotAString", nullptr,
                     [](DeviceTree& t, DirectSoundDevices&, DEVINST n) {
                       // The bytes are a terminated copy of the matching description, so the type
                       // check is the one thing that can refuse them.
                       t.SetProperty(n, SPDRP_LOCATION_INFORMATION, REG_BINARY, Utf16Bytes(kDescription, true));
                     },
                     false},
        NoChangeCase{"OnlyPartOfADescription", u"USB Speakers", nullptr, true},
        NoChangeCase{"EnumerationFails", kDescription,
                     [](DeviceTree&, DirectSoundDevices& s, DEVINST) { s.FailNextEnumerate(DSERR_GENERIC); }, true},
        NoChangeCase{"CreateFails", kDescription,
                     [](DeviceTree&, DirectSoundDevices& s, DEVINST) { s.FailNextCreate(E_OUTOFMEMORY); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoInstallerTest, FailedComInitialisationIsNotUndone) {
  // DirectSound does not need COM here: the device is still configured, and only a successful
  // initialisation is balanced.
  tree().SetStringProperty(node_, SPDRP_LOCATION_INFORMATION, kDescription);
  // ComScope remembers the failure, and its destructor then skips CoUninitialize, which would
  // otherwise show up as an unbalanced call.
  com().FailNextInitialize(E_OUTOFMEMORY);
  Install();
  EXPECT_EQ(Config(kSpeakers), DSSPEAKER_5POINT1);
  EXPECT_EQ(com().UnbalancedUninitializeCount(), 0);
  EXPECT_EQ(com().Depth(), 0);
}

TEST_F(CoInstallerTest, OtherInstallStepsTouchNothing) {
  tree().SetStringProperty(node_, SPDRP_LOCATION_INFORMATION, kDescription);
  tree().FailNextPropertyRead(ERROR_GEN_FAILURE);  // stays armed unless a property is read
  std::vector<DI_FUNCTION> others;
  // Covers the function codes from the first to the last named here, leaving out the single one
  // the co-installer acts on.
  for (DI_FUNCTION f = DIF_SELECTDEVICE; f <= DIF_FINISHINSTALL_ACTION; ++f)
    if (f != DIF_NEWDEVICEWIZARD_FINISHINSTALL) others.push_back(f);
  platform::DeviceInstaller installer(library_->Entry());
  for (const auto& step : installer.Install(node_, others)) EXPECT_EQ(step.result, NO_ERROR);
  // Getting the armed error back proves that no step read a property; the unchanged speakers alone
  // would not prove it.
  EXPECT_EQ(tree().TakePropertyReadFailure(), ERROR_GEN_FAILURE);
  EXPECT_EQ(com().InitializeCount(), 0);
  ExpectUnchanged();
}

TEST_F(CoInstallerTest, CarriesItsVersionInformation) {
  const std::u16string path = u"C:\\WINDOWS\\system32\\SonavelCoinst.dll";
  // The module is found from the address of its entry point, then written out as a program file,
  // because the version functions below take a path.
  HMODULE module = platform::ModuleOf(reinterpret_cast<const void*>(library_->Entry()));
  ASSERT_NE(module, nullptr);
  ASSERT_EQ(platform::WriteProgramFile(path, module), ERROR_SUCCESS);

  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), handle, size, block.data()));

  // VerQueryValueW hands out pointers into block, so block must stay alive and unresized while
  // fixed is in use.
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", reinterpret_cast<LPVOID*>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000000u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010004u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00020000u);

  const auto text = [&](const char16_t* name) {
    LPWSTR value = nullptr;
    UINT chars = 0;
    std::u16string query = std::u16string(u"\\StringFileInfo\\040904b0\\") + name;
    // 040904b0 names the string table by language, 0409 for US English, and code page, 04b0 for
    // Unicode. A name missing from it gives an empty string, which fails the comparison.
    if (!VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<LPVOID*>(&value), &chars)) return std::u16string();
    return std::u16string(value);
  };
  EXPECT_EQ(text(u"FileDescription"), u"Sonavel Coinstaller for XP");
  EXPECT_EQ(text(u"ProductVersion"), u"1.4.2.0");
  EXPECT_EQ(text(u"FileVersion"), u"1.0.0.0");
}

}  // namespace
