/*
 * Converts float samples to the 32-bit integer scale and words a stream's format for messages.
 */
#include "tools/ambr-render/StreamFormat.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace ambr::render {

std::int32_t FloatToFullScale(float sample) {
  if (std::isnan(sample)) return 0;
  const double scaled = static_cast<double>(sample) * kFullScale;
  // 1.0 scales to 2147483648, one more than the type holds, so the top is cut off before the
  // conversion.
  if (scaled >= kFullScale - 1.0) return std::numeric_limits<std::int32_t>::max();
  if (scaled <= -kFullScale) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(std::lround(scaled));
}

std::string StreamFormat::Describe() const {
  char text[128];
  std::snprintf(text, sizeof text, "%d Hz, %d channels (speaker mask 0x%X), %d-bit %s", rate, channels, channelMask,
                bits, floating ? "float" : "PCM");
  return text;
}

}  // namespace ambr::render
