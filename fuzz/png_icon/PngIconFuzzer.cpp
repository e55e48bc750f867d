// PNG files and icon images from outside through their readers: a picture that decodes has the
// size it claims within the limits, writes and reads back the same, and an icon's pixels are
// properly premultiplied.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/common/FuzzCheck.h"
#include "platform/gdi/IconImage.h"
#include "platform/gdi/PngImage.h"

namespace {

void CheckPng(std::span<const BYTE> data) {
  const auto image = platform::DecodePng(data);
  if (!image) return;
  fuzz::Check(image->width > 0 && image->height > 0 && image->width <= platform::kPngLargestSide &&
                  image->height <= platform::kPngLargestSide,
              "a decoded PNG's size is outside the limits");
  fuzz::Check(image->rgba.size() == static_cast<std::size_t>(image->width) * image->height * 4,
              "a decoded PNG's pixels disagree with its size");
  const auto again = platform::DecodePng(platform::EncodePng(*image));
  fuzz::Check(again && again->rgba == image->rgba, "a decoded PNG does not survive being written again");
}

void CheckIcon(std::span<const BYTE> data) {
  const auto surface = platform::DecodeIconImage(data);
  if (!surface) return;
  for (int y = 0; y < surface->Height(); ++y)
    for (int x = 0; x < surface->Width(); ++x) {
      const platform::Bgra& p = surface->At(x, y);
      fuzz::Check(p.b <= p.a && p.g <= p.a && p.r <= p.a, "an icon pixel's colour exceeds its alpha");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const BYTE> bytes(data, size);
  CheckPng(bytes);
  CheckIcon(bytes);
  return 0;
}
