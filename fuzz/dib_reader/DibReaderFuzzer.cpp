// BMP files from outside ("file:" pictures) and bitmap resources through the DIB reader: whatever
// the bytes, a decode either fails or gives a picture of the size its header states, whose
// colours come from its table when it has one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/common/FuzzCheck.h"
#include "platform/gdi/DibReader.h"

namespace {

void CheckPicture(const platform::DibPicture& picture) {
  const platform::BitmapInfo& info = picture.info;
  fuzz::Check(picture.pixels.Width() == info.width && picture.pixels.Height() == info.height,
              "a picture's size differs from its header");
  if (picture.colours.empty()) return;
  for (int y = 0; y < picture.pixels.Height(); ++y)
    for (int x = 0; x < picture.pixels.Width(); ++x) {
      const platform::Bgra& p = picture.pixels.At(x, y);
      fuzz::Check(p == platform::Bgra{} || std::find(picture.colours.begin(), picture.colours.end(), p) != picture.colours.end(),
                  "an indexed pixel is neither a table colour nor black");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const BYTE> bytes(data, size);
  if (auto picture = platform::DecodeBmpFile(bytes)) CheckPicture(*picture);
  if (auto picture = platform::DecodePackedDib(bytes)) CheckPicture(*picture);
  return 0;
}
