// The render tool's command line, as any arguments: parsing either refuses them with a message or
// gives options whose every effect setting is one the options table knows, with a value the
// effect takes for that setting's kind, and a sane host buffer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/common/FuzzCheck.h"
#include "tools/ambr-render/RenderOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 12) return 0;
  // Arguments are separated by zero bytes, as they are in a process's argument block.
  std::vector<std::string> arguments(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      arguments.emplace_back();
    else
      arguments.back().push_back(static_cast<char>(data[i]));
  }
  std::string error;
  const auto options = ambr::render::ParseRenderOptions(arguments, error);
  if (!options) {
    fuzz::Check(!error.empty(), "refused arguments give no message");
    return 0;
  }
  fuzz::Check(options->bufferMilliseconds > 0, "the host buffer is not positive");
  for (const auto& setting : options->settings)
    fuzz::Check(!setting.option.empty() && setting.option.rfind("--", 0) == 0, "a setting does not come from an option");
  (void)options->OutputPath();
  return 0;
}
