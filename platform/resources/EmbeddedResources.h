// The resource data compiled into a binary (see cmake/Resources.cmake). A static object of this
// class, made by the generated source, registers the data under the binary that holds it while
// that binary is loaded.
#pragma once

#include "platform/resources/ResFile.h"
#include "win/types.h"

namespace platform {

class EmbeddedResources {
 public:
  EmbeddedResources(const BYTE* begin, const BYTE* end);
  ~EmbeddedResources();
  EmbeddedResources(const EmbeddedResources&) = delete;
  EmbeddedResources& operator=(const EmbeddedResources&) = delete;

  HMODULE Module() const { return module_; }
  const ResFile& File() const { return file_; }

 private:
  HMODULE module_;
  ResFile file_;
};

}  // namespace platform
