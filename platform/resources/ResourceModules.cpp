/*
 * Keeps a list of module and ResFile pairs and answers look-ups by scanning it in registration
 * order under one mutex. The files belong to whoever registers them; the list stores only their
 * addresses. Entry pointers and data views handed out therefore point into those files and last
 * only as long as they do.
 */
#include "platform/resources/ResourceModules.h"

#include <algorithm>
#include <cstdint>

#include "win/errors.h"

namespace platform {

ResourceModules& ResourceModules::Instance() {
  static ResourceModules instance;
  return instance;
}

void ResourceModules::Add(HMODULE module, const ResFile& file) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The file must stay at this address, with its entries unchanged, until Remove is called with
  // the same object.
  registrations_.push_back({module, &file});
}

void ResourceModules::Remove(const ResFile& file) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(registrations_, [&](const Registration& r) { return r.file == &file; });
}

// Matches are gathered from all of the module's files before languages are weighed, so a preferred
// language in a later file beats a lesser one in an earlier file.
ResourceModules::Found ResourceModules::Find(HMODULE module, const ResourceName& type, const ResourceName& name,
                                             std::span<const LANGID> languages) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<const ResEntry*> named;
  bool moduleSeen = false;
  bool typeSeen = false;
  for (const Registration& r : registrations_) {
    if (r.module != module) continue;
    moduleSeen = true;
    for (const ResEntry& entry : r.file->Entries()) {
      if (!entry.type.Matches(type)) continue;
      typeSeen = true;
      if (entry.name.Matches(name)) named.push_back(&entry);
    }
  }
  // The error tells how far the search got: no such module, no such type in it, or the type
  // without the name.
  if (named.empty()) {
    return {nullptr, !moduleSeen ? ERROR_RESOURCE_DATA_NOT_FOUND
                     : typeSeen  ? ERROR_RESOURCE_NAME_NOT_FOUND
                                 : ERROR_RESOURCE_TYPE_NOT_FOUND};
  }
  for (LANGID language : languages) {
    auto it = std::find_if(named.begin(), named.end(), [&](const ResEntry* e) { return e->language == language; });
    if (it != named.end()) return {*it, 0};
  }
  return {named.front(), 0};
}

// Returns copies of the entries, so the caller can walk them without the lock. Their data spans
// still view the registered files.
std::vector<ResEntry> ResourceModules::Entries(HMODULE module) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<ResEntry> entries;
  for (const Registration& r : registrations_)
    if (r.module == module) entries.insert(entries.end(), r.file->Entries().begin(), r.file->Entries().end());
  return entries;
}

std::span<const BYTE> ResourceModules::DataFrom(const void* address) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  for (const Registration& r : registrations_) {
    for (const ResEntry& e : r.file->Entries()) {
      const auto begin = reinterpret_cast<std::uintptr_t>(e.data.data());
      // The end is exclusive. An address 40 bytes into a 100-byte resource yields the remaining 60
      // bytes, and an empty resource holds no address.
      if (at >= begin && at < begin + e.data.size()) return e.data.subspan(at - begin);
    }
  }
  return {};
}

// Only addresses are compared; `entry` is not dereferenced, so a pointer to an entry that is gone
// may be passed.
bool ResourceModules::Holds(const ResEntry* entry) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Registration& r : registrations_) {
    for (const ResEntry& e : r.file->Entries())
      if (&e == entry) return true;
  }
  return false;
}

}  // namespace platform
