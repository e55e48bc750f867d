// The resources of the binaries loaded in this process, by module. Process-wide, like the
// binaries themselves: a binary's resources register when it loads (EmbeddedResources) and
// leave when it unloads. Thread-safe.
#pragma once

#include <mutex>
#include <span>
#include <vector>

#include "platform/resources/ResFile.h"
#include "win/types.h"

namespace platform {

class ResourceModules {
 public:
  static ResourceModules& Instance();

  void Add(HMODULE module, const ResFile& file);
  void Remove(const ResFile& file);

  struct Found {
    const ResEntry* entry = nullptr;
    DWORD error = 0;  // why nothing was found
  };
  // The entry of that type and name in the first of the languages that has one, else in any
  // language. Entries of one module are searched in the order their binaries registered.
  Found Find(HMODULE module, const ResourceName& type, const ResourceName& name, std::span<const LANGID> languages) const;
  // Every entry of a module, in registration order; their data stays valid while it is loaded.
  std::vector<ResEntry> Entries(HMODULE module) const;
  // The resource data from `address` to the end of the resource that holds it; empty when no
  // loaded resource holds it.
  std::span<const BYTE> DataFrom(const void* address) const;
  // Whether the entry belongs to a module that is still loaded.
  bool Holds(const ResEntry* entry) const;

 private:
  struct Registration {
    HMODULE module;
    const ResFile* file;
  };
  mutable std::mutex mutex_;
  std::vector<Registration> registrations_;
};

}  // namespace platform
