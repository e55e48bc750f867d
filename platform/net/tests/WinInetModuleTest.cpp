/*
 * Checks that wininet.dll is absent until loaded, resolves to the very functions the program links
 * against, and can lose one export or the whole module through SystemModules.
 */
#include <gtest/gtest.h>

#include "platform/machine/TestMachine.h"
#include "platform/modules/SystemModules.h"
#include "win/errors.h"
#include "win/libloader.h"
#include "win/wininet.h"

namespace {

TEST(WinInetModule, LoadsOnDemandWithItsExportsAndCanBeTakenAway) {
  platform::TestMachine machine;
  EXPECT_EQ(GetModuleHandleW(u"wininet.dll"), nullptr);
  const HMODULE module = LoadLibraryW(u"WININET");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(reinterpret_cast<decltype(&InternetCrackUrlW)>(GetProcAddress(module, "InternetCrackUrlW")), &InternetCrackUrlW);
  EXPECT_EQ(reinterpret_cast<decltype(&HttpSendRequestW)>(GetProcAddress(module, "HttpSendRequestW")), &HttpSendRequestW);
  // The ANSI entry point is not among the exports, so looking it up gives null.
  EXPECT_EQ(GetProcAddress(module, "InternetOpenA"), nullptr);

  auto& modules = machine->Get<platform::SystemModules>();
  modules.RemoveExport(u"wininet", "InternetErrorDlg");
  EXPECT_EQ(GetProcAddress(module, "InternetErrorDlg"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  // The handle is freed before the module is removed, so the next load has to find the module
  // anew.
  EXPECT_TRUE(FreeLibrary(module));
  modules.RemoveModule(u"wininet.dll");
  EXPECT_EQ(LoadLibraryW(u"wininet"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

}  // namespace
