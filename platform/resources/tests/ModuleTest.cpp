/*
 * Tests how addresses map to modules and that each module answers for its own resources. The
 * second test loads a plugin library, gets its module from the address of a symbol in it, and
 * repeats the look-ups after unloading.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "platform/machine/TestMachine.h"
#include "ResourceData.h"
#include "win/errors.h"

namespace {

using platform::test::ResourceData;

TEST(Modules, TheProgramIsTheMainModule) {
  HMODULE main = platform::MainModule();
  ASSERT_NE(main, nullptr);
  // Static storage lies inside the program's image; a local on the stack would belong to no
  // module.
  static const int inProgram = 0;
  EXPECT_EQ(platform::ModuleOf(&inProgram), main);
  EXPECT_NE(platform::ModuleOf(reinterpret_cast<const void*>(&FindResourceW)), main);  // the platform's own library
  EXPECT_EQ(platform::ModuleOf(nullptr), nullptr);
  EXPECT_NE(FindResourceW(main, u"PAGESEN", u"TEXT"), nullptr);
}

TEST(Modules, LoadedLibraryHasItsOwnResourcesUntilUnloaded) {
  platform::TestMachine machine;
  // The library must stay open while its module handle and the views of its data are in use.
  void* library = dlopen(RESOURCES_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  HMODULE plugin = platform::ModuleOf(dlsym(library, "PluginAnchor"));
  ASSERT_NE(plugin, nullptr);
  ASSERT_NE(plugin, platform::MainModule());

  std::span<const BYTE> text = ResourceData(u"plugintext", u"TEXT", plugin);
  EXPECT_EQ(text.size(), 12u);
  WCHAR buffer[32];
  EXPECT_EQ(LoadStringW(plugin, 1, buffer, 32), 13);
  EXPECT_EQ(std::u16string(buffer), u"Plugin string");
  // Each module answers for its own resources only.
  EXPECT_EQ(FindResourceW(nullptr, u"PLUGINTEXT", u"TEXT"), nullptr);
  EXPECT_EQ(FindResourceW(plugin, u"PAGESEN", u"TEXT"), nullptr);
  // Loading takes the entry whatever module the caller names with it.
  EXPECT_EQ(SizeofResource(nullptr, FindResourceW(plugin, u"PLUGINTEXT", u"TEXT")), 12u);

  // Taken before unloading, so the last check has a handle whose entry has gone.
  HRSRC stale = FindResourceW(plugin, u"PLUGINTEXT", u"TEXT");
  ASSERT_EQ(dlclose(library), 0);
  EXPECT_EQ(FindResourceW(plugin, u"PLUGINTEXT", u"TEXT"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
  // The stale handle must be recognised without reading the unloaded memory.
  EXPECT_EQ(SizeofResource(plugin, stale), 0u);
}

}  // namespace
