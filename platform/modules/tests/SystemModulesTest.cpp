// System libraries as a program finds them: linked ones from the start, others once loaded, with
// the references counted and the machine able to lack a library or an export.
#include <gtest/gtest.h>

#include "platform/machine/TestMachine.h"
#include "platform/modules/SystemModules.h"
#include "win/errors.h"
#include "win/hid.h"
#include "win/libloader.h"
#include "win/uxtheme.h"

namespace {

// The value lets a test prove that the address it got back can really be called.
int FakeExport() { return 42; }

// A new fixture, and with it a new machine, is built for each test, so libraries removed or added
// in one do not show in another. modules() must reach the same component the Win32 functions use.
class SystemModulesTest : public ::testing::Test {
 protected:
  platform::SystemModules& modules() { return machine_->Get<platform::SystemModules>(); }
  platform::TestMachine machine_;
};

// No LoadLibraryW comes first, because hid.dll is registered as Linked.
TEST_F(SystemModulesTest, LinkedLibraryIsFoundByNameWithoutCaseExtensionOrFolder) {
  HMODULE hid = GetModuleHandleW(u"HID.DLL");
  ASSERT_NE(hid, nullptr);
  EXPECT_EQ(GetModuleHandleW(u"hid"), hid);
  EXPECT_EQ(GetModuleHandleW(u"C:\\WINDOWS\\system32\\Hid.dll"), hid);
  EXPECT_EQ(GetModuleHandleW(u"nothere.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(GetModuleHandleW(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);

  auto setOutputReport = reinterpret_cast<PHidD_SetOutputReport>(GetProcAddress(hid, "HidD_SetOutputReport"));
  EXPECT_EQ(setOutputReport, &HidD_SetOutputReport);
  // This name is not in the export list that the constructor gives hid.dll.
  EXPECT_EQ(GetProcAddress(hid, "HidD_GetInputReport"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  // 5 lies below 0x10000, so it counts as an ordinal and is refused without being read as a
  // string.
  EXPECT_EQ(GetProcAddress(hid, reinterpret_cast<LPCSTR>(ULONG_PTR{5})), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);

  // The handle was taken before the removal, which shows that exports are looked up afresh on
  // every call.
  modules().RemoveExport(u"hid.dll", "HidD_SetOutputReport");
  EXPECT_EQ(GetProcAddress(hid, "HidD_SetOutputReport"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
}

TEST_F(SystemModulesTest, OnDemandLibraryIsMappedWhileLoadedAndCounted) {
  modules().AddModule(u"extra.dll", {{"FakeExport", reinterpret_cast<FARPROC>(&FakeExport)}});
  // AddModule defaults to OnDemand, so the library is known but not yet mapped.
  EXPECT_EQ(GetModuleHandleW(u"extra.dll"), nullptr);

  HMODULE first = LoadLibraryW(u"EXTRA");
  ASSERT_NE(first, nullptr);
  HMODULE second = LoadLibraryW(u"C:\\WINDOWS\\system32\\extra.dll");
  EXPECT_EQ(second, first);
  // Two loads under different spellings reach one record, so the count is 2 and two frees are
  // needed.
  EXPECT_EQ(modules().LoadCount(u"extra.dll"), 2);
  EXPECT_EQ(GetModuleHandleW(u"extra.dll"), first);
  auto fake = reinterpret_cast<int (*)()>(GetProcAddress(first, "FakeExport"));
  ASSERT_NE(fake, nullptr);
  EXPECT_EQ(fake(), 42);

  EXPECT_TRUE(FreeLibrary(first));
  // One reference is left after the first free, so the exports still resolve.
  EXPECT_NE(GetProcAddress(first, "FakeExport"), nullptr);
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(modules().LoadCount(u"extra.dll"), 0);
  // Unmapped: the handle no longer names a library.
  EXPECT_EQ(GetModuleHandleW(u"extra.dll"), nullptr);
  EXPECT_EQ(GetProcAddress(first, "FakeExport"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  // With the count at 0 the record still exists but is not mapped, so a further free is refused.
  EXPECT_FALSE(FreeLibrary(first));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(SystemModulesTest, RemovedLibraryCannotBeLoadedButAHeldOneStays) {
  modules().AddModule(u"extra.dll", {{"FakeExport", reinterpret_cast<FARPROC>(&FakeExport)}});
  HMODULE held = LoadLibraryW(u"extra.dll");
  ASSERT_NE(held, nullptr);
  modules().RemoveModule(u"extra.dll");
  // This load succeeds because the first reference keeps the library mapped. It raises the count
  // to 2, hence the two frees below.
  EXPECT_EQ(LoadLibraryW(u"extra.dll"), held);
  EXPECT_TRUE(FreeLibrary(held));
  EXPECT_TRUE(FreeLibrary(held));

  // Now the library is neither installed nor mapped, and both must fail for a known name to be
  // refused.
  EXPECT_EQ(LoadLibraryW(u"extra.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(LoadLibraryW(u"nothere.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(LoadLibraryW(u""), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Null matches no record, so it gets the same error as a handle already freed.
  EXPECT_FALSE(FreeLibrary(nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  // Offered again, it loads as the same handle.
  modules().AddModule(u"extra.dll", {});
  EXPECT_EQ(LoadLibraryW(u"extra.dll"), held);
  // The empty export list replaced the old one, so the earlier export is gone although the handle
  // is unchanged.
  EXPECT_EQ(GetProcAddress(held, "FakeExport"), nullptr);
}

TEST_F(SystemModulesTest, TheThemeLibraryIsLoadedOnDemandAndCanBeTakenAway) {
  EXPECT_EQ(GetModuleHandleW(u"uxtheme.dll"), nullptr);
  const HMODULE themes = LoadLibraryW(u"UxTheme.dll");
  ASSERT_NE(themes, nullptr);
  EXPECT_EQ(reinterpret_cast<decltype(&SetWindowTheme)>(GetProcAddress(themes, "SetWindowTheme")), &SetWindowTheme);
  EXPECT_TRUE(FreeLibrary(themes));
  EXPECT_EQ(GetModuleHandleW(u"uxtheme.dll"), nullptr);

  // The library is unmapped at this point; exports are removed from the record whether or not it
  // is loaded.
  modules().RemoveExport(u"uxtheme.dll", "SetWindowTheme");
  const HMODULE without = LoadLibraryW(u"uxtheme.dll");
  ASSERT_NE(without, nullptr);
  EXPECT_EQ(GetProcAddress(without, "SetWindowTheme"), nullptr);
  // The reference must go before RemoveModule, or the load below would still succeed on the mapped
  // library.
  FreeLibrary(without);
  modules().RemoveModule(u"uxtheme.dll");
  EXPECT_EQ(LoadLibraryW(u"uxtheme.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

}  // namespace
