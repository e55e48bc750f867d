// Skin art from outside through the panel's PNG decoder: whatever the bytes, a load either fails
// and leaves no bitmap, or gives a bitmap of the size it reports within the limit, whose pixels
// are premultiplied (no colour above its alpha).
#include <cstddef>
#include <cstdint>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzMachine.h"
#include "speaker/panel/PngBitmap.h"
#include "win/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzMachine();
  PngBitmap png;
  const HRESULT result = png.LoadPNGFromBuffer(data, nullptr, size);
  if (FAILED(result)) {
    fuzz::Check(png.bitmap == nullptr && png.width == 0 && png.Pixels() == nullptr, "a failed load left an image");
    return 0;
  }
  fuzz::Check(png.bitmap != nullptr && png.width > 0 && png.height > 0 &&
                  png.width <= static_cast<std::int32_t>(PngBitmap::kLargestSide) &&
                  png.height <= static_cast<std::int32_t>(PngBitmap::kLargestSide),
              "a decoded image's size is outside the limits");
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(png.Pixels());
  const std::size_t count = static_cast<std::size_t>(png.width) * png.height;
  for (std::size_t i = 0; i < count; ++i, bytes += 4)
    fuzz::Check(bytes[0] <= bytes[3] && bytes[1] <= bytes[3] && bytes[2] <= bytes[3],
                "a pixel's colour exceeds its alpha");
  return 0;
}
