// Module handles are load addresses of the binaries of this process.
#include <dlfcn.h>
#include <sys/auxv.h>

#include "win/resources.h"

namespace platform {

HMODULE ModuleOf(const void* address) {
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fbase == nullptr) return nullptr;
  return static_cast<HMODULE>(info.dli_fbase);
}

HMODULE MainModule() {
  // The program headers of the executable lie in its first loaded segment.
  static const HMODULE main = ModuleOf(reinterpret_cast<const void*>(getauxval(AT_PHDR)));
  return main;
}

}  // namespace platform
