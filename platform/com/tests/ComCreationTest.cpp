/*
 * Drives CoCreateInstance from the registry to a live object and back. The fixture initialises
 * COM, serves a module whose function makes a TextStore, and registers its class, so a test needs
 * only to create, use and release. The count of live objects in ComObjects then shows that a
 * success holds one object and a failure none. Two tests without the fixture cover a thread that
 * has not initialised COM and a Release too many.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/com/ComObjects.h"
#include "platform/com/ComServers.h"
#include "platform/com/ServedObject.h"
#include "platform/com/TaskMemory.h"
#include "platform/machine/TestMachine.h"
#include "platform/process/ProcessLauncher.h"
#include "platform/registry/Registry.h"
#include "win/propidl.h"

namespace {

using platform::ComObjects;
using platform::ComServers;
using platform::TestMachine;

// {5B1E53D1-0C44-4E58-9C1A-1B0F2A3C4D01}
constexpr CLSID kClass{0x5B1E53D1, 0x0C44, 0x4E58, {0x9C, 0x1A, 0x1B, 0x0F, 0x2A, 0x3C, 0x4D, 0x01}};
// {5B1E53D1-0C44-4E58-9C1A-1B0F2A3C4D02}
constexpr CLSID kOtherClass{0x5B1E53D1, 0x0C44, 0x4E58, {0x9C, 0x1A, 0x1B, 0x0F, 0x2A, 0x3C, 0x4D, 0x02}};
constexpr const char16_t* kModule = u"C:\\Windows\\System32\\Served.dll";

// A property store that holds one text under one key.
class TextStore final : public platform::Served<IPropertyStore> {
 public:
  static constexpr PROPERTYKEY kKey{{0x11111111, 0x2222, 0x3333, {0, 1, 2, 3, 4, 5, 6, 7}}, 5};
  TextStore() : Served("TextStore") {}
  // An unknown key is a success with VT_EMPTY, so the PROPVARIANT is initialised before the key is
  // compared. For kKey the text is task memory that passes to the caller, who frees it with
  // PropVariantClear.
  HRESULT GetValue(REFPROPERTYKEY key, PROPVARIANT* pv) override {
    PropVariantInit(pv);
    if (!IsEqualGUID(key.fmtid, kKey.fmtid) || key.pid != kKey.pid) return S_OK;
    pv->vt = VT_LPWSTR;
    pv->pwszVal = platform::TaskMemoryText(u"Speakers");
    return S_OK;
  }
};

class ComCreationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    servers().Serve({kModule, {kClass}, [](REFCLSID, REFIID riid, void** object) {
                       auto* store = new TextStore;
                       // The new object starts with one reference. A successful query adds the
                       // caller's and the Release below drops the first, leaving 1; a failed query
                       // adds none, so the same Release destroys the object and nothing stays
                       // live.
                       HRESULT hr = store->QueryInterface(riid, object);
                       store->Release();
                       return hr;
                     }});
    // The path differs from kModule in case only, so creation succeeds only if module paths are
    // compared without regard to case.
    servers().Register(kClass, u"c:\\windows\\system32\\SERVED.DLL");
  }
  void TearDown() override { CoUninitialize(); }
  ComServers& servers() { return m->Get<ComServers>(); }
  int Live() { return m->Get<ComObjects>().Live(); }

  TestMachine m;
};

TEST_F(ComCreationTest, CreatesARegisteredClassAndCountsItsObjectsWhileReferenced) {
  IPropertyStore* store = nullptr;
  ASSERT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_ALL, IID_IPropertyStore, reinterpret_cast<void**>(&store)), S_OK);
  EXPECT_EQ(Live(), 1);
  PROPVARIANT value;
  ASSERT_EQ(store->GetValue(TextStore::kKey, &value), S_OK);
  ASSERT_EQ(value.vt, VT_LPWSTR);
  EXPECT_EQ(std::u16string(value.pwszVal), u"Speakers");
  EXPECT_EQ(PropVariantClear(&value), S_OK);
  EXPECT_EQ(value.vt, VT_EMPTY);

  IUnknown* unknown = nullptr;
  ASSERT_EQ(store->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  // Two references are held here, the store's and the query's, so the object outlives the first
  // Release and goes with the second.
  EXPECT_EQ(store->Release(), 1u);
  EXPECT_EQ(Live(), 1);
  EXPECT_EQ(unknown->Release(), 0u);
  EXPECT_EQ(Live(), 0);
}

TEST_F(ComCreationTest, EveryContextTriesTheInProcessServerBeforeALocalOne) {
  m->Get<platform::Registry>().SetValueAt(
      u"HKLM\\SOFTWARE\\Classes\\CLSID\\{" + platform::GuidToText(kClass, true) + u"}\\LocalServer32", u"", REG_SZ,
      platform::StringValueBytes(u"C:\\Servers\\store.exe"));
  IPropertyStore* store = nullptr;
  ASSERT_EQ(CoCreateInstance(kClass, nullptr, 0x17, IID_IPropertyStore, reinterpret_cast<void**>(&store)), S_OK);
  EXPECT_EQ(Live(), 1);
  // Both kinds of server are registered by now; an empty list of starts shows that the local one
  // was not launched.
  EXPECT_TRUE(platform::ProcessLauncher::Current().Starts().empty());
  store->Release();

  // The machine has no in-process handlers.
  void* object = nullptr;
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_HANDLER, IID_IPropertyStore, &object), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
}

TEST_F(ComCreationTest, FailuresLeaveNoObjectBehind) {
  // {00000000-0000-0000-0000-000000000001}: a class key with no InprocServer32.
  m->Get<platform::Registry>().SetValueAt(u"HKLM\\SOFTWARE\\Classes\\CLSID\\{00000000-0000-0000-0000-000000000001}", u"",
                                          REG_SZ, platform::StringValueBytes(u"no server"));
  constexpr CLSID kNoServer{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
  servers().Register(kOtherClass, u"C:\\Windows\\System32\\Missing.dll");
  int stale = 0;
  struct Case {
    const char* what;
    CLSID clsid;
    bool aggregate;
    DWORD context;
    IID iid;
    HRESULT expected;
  } cases[] = {
      {"unregistered class", {1, 2, 3, {4}}, false, CLSCTX_ALL, IID_IPropertyStore, REGDB_E_CLASSNOTREG},
      {"class key without a server", kNoServer, false, CLSCTX_ALL, IID_IPropertyStore, REGDB_E_CLASSNOTREG},
      {"local servers only", kClass, false, CLSCTX_LOCAL_SERVER, IID_IPropertyStore, REGDB_E_CLASSNOTREG},
      {"module not served", kOtherClass, false, CLSCTX_ALL, IID_IPropertyStore, HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND)},
      {"outer object", kClass, true, CLSCTX_INPROC_SERVER, IID_IPropertyStore, CLASS_E_NOAGGREGATION},
      {"interface the object lacks", kClass, false, CLSCTX_INPROC_SERVER, kOtherClass, E_NOINTERFACE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The out pointer starts at a stale address, so the null check below proves that the failing
    // call cleared it.
    void* object = &stale;
    // A non-null outer asks for aggregation. This one is no real object, so the row relies on the
    // refusal coming before the outer is used.
    IUnknown* outer = c.aggregate ? reinterpret_cast<IUnknown*>(&stale) : nullptr;
    EXPECT_EQ(CoCreateInstance(c.clsid, outer, c.context, c.iid, &object),
              c.expected);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(Live(), 0);
  }
}

TEST(ComCreation, NeedsCoInitializeOnTheCallingThread) {
  TestMachine m;
  void* object = &m;
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_ALL, IID_IPropertyStore, &object), CO_E_NOTINITIALIZED);
  EXPECT_EQ(object, nullptr);
}

TEST(ComObjects, AReleasePastZeroIsAFaultThatFailsTheTest) {
  // The machine reports its faults when it ends, so it is built inside the statement; if it
  // outlived the braces, the failure would come too late to be caught here.
  EXPECT_NONFATAL_FAILURE(
      {
        TestMachine m;
        auto* store = new TextStore;
        EXPECT_EQ(store->Release(), 0u);
        EXPECT_EQ(store->Release(), 0u);
        EXPECT_EQ(m->Get<ComObjects>().OverReleases(), 1);
      },
      "Release of a TextStore object that has no reference left");
}

}  // namespace
