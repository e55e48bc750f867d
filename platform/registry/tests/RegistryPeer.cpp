// Another program on the same machine folder, as a separate OS process: it waits for a line on
// its input, then sets DWORD values <prefix>0, <prefix>1, ... (each holding its number) under
// HKCU\Software\Shared, and prints each number once its call has returned.
//   registry_peer <machine folder> <prefix> <count>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/machine/Machine.h"
#include "platform/registry/RegistryKey.h"
#include "win/errors.h"
#include "win/registry.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: registry_peer <machine folder> <prefix> <count>\n");
    return 2;
  }
  platform::Machine machine(argv[1]);
  platform::Machine::SetCurrent(&machine);
  const std::string prefix = argv[2];
  const long count = std::strtol(argv[3], nullptr, 10);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Shared", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return 1;
  char go[8];
  if (std::fgets(go, sizeof go, stdin) == nullptr) return 1;
  for (long i = 0; i < count; ++i) {
    const std::string name = prefix + std::to_string(i);
    const std::u16string wide(name.begin(), name.end());
    const auto data = platform::DwordValueBytes(static_cast<DWORD>(i));
    if (RegSetValueExW(key, wide.c_str(), 0, REG_DWORD, data.data(), 4) != ERROR_SUCCESS) return 1;
    std::printf("%ld\n", i);
    std::fflush(stdout);
  }
  RegCloseKey(key);
  platform::Machine::SetCurrent(nullptr);
  return 0;
}
