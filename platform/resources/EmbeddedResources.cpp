#include "platform/resources/EmbeddedResources.h"

#include <cstdio>

#include "platform/resources/ResourceModules.h"
#include "win/resources.h"

namespace platform {

EmbeddedResources::EmbeddedResources(const BYTE* begin, const BYTE* end)
    : module_(ModuleOf(begin)), file_(ResFile::Parse(std::span<const BYTE>(begin, end))) {
  // Runs before main: a build that embedded broken data can only say so on stderr.
  if (!file_.Ok()) std::fprintf(stderr, "embedded resources unreadable: %s\n", file_.Error().c_str());
  ResourceModules::Instance().Add(module_, file_);
}

EmbeddedResources::~EmbeddedResources() { ResourceModules::Instance().Remove(file_); }

}  // namespace platform
