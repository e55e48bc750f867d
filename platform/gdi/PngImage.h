// PNG files through libpng: any colour type, bit depth and interlacing read as 8-bit straight
// RGBA; written back as 8-bit RGBA.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "win/types.h"

namespace platform {

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<BYTE> rgba;  // rows top-down, 4 bytes per pixel: red, green, blue, alpha (straight)
};

// The largest picture either way that the reader accepts.
constexpr int kPngLargestSide = 4096;

bool HasPngSignature(std::span<const BYTE> data);

// Nothing for a file that is not a whole, valid PNG of an accepted size; `error` then says why.
std::optional<PngImage> DecodePng(std::span<const BYTE> data, std::string* error = nullptr);

// Empty when the image's size and pixels disagree.
std::vector<BYTE> EncodePng(const PngImage& image);

}  // namespace platform
