// The render tool's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ambr_library/AmbrPropertySet.h"

namespace ambr::render {

struct RenderOptions {
  std::string input;   // empty: the demonstration signal
  std::string output;  // empty: ambr-demo.wav, or the input's name with "-ambr" added
  std::string library;  // empty: ambr4_kern.so beside the tool
  double bufferMilliseconds = 10.0;  // the host's buffer
  bool quiet = false;                // no progress
  bool help = false;
  // Effect settings in the order given, each as the property request that carries it.
  struct Setting {
    std::string option;  // as given, for messages
    AmbrPropertyId id;
    LONG value;
  };
  std::vector<Setting> settings;

  std::string OutputPath() const;
};

// The options, or nullopt with a message in error.
std::optional<RenderOptions> ParseRenderOptions(const std::vector<std::string>& arguments, std::string& error);

std::string RenderUsage();

// The name of an output layout (an OutputMode index), as the options spell it.
std::string OutputLayoutName(LONG index);

}  // namespace ambr::render
