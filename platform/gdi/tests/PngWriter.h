// Writes PNG files of any colour type with libpng itself, so the reader is checked against bytes
// the test made.
#pragma once

#include <png.h>

#include <vector>

namespace gditest {

// Rows hold samples exactly as PNG stores them: packed below 8 bits, high byte first at 16. There
// must be at least `height` rows, each long enough for the width, because libpng reads that many
// without checking.
struct PngPicture {
  int width = 1;
  int height = 1;
  int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
  int bitDepth = 8;
  int interlace = PNG_INTERLACE_NONE;
  std::vector<png_color> palette;
  std::vector<png_byte> paletteAlpha;  // tRNS for palette images
  std::vector<std::vector<png_byte>> rows;
};

inline std::vector<unsigned char> WritePngFile(const PngPicture& picture) {
  std::vector<unsigned char> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng hands over the file in pieces, which are appended to `out` in order; memory needs no
  // flushing.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t size) {
        auto* sink = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(p));
        sink->insert(sink->end(), data, data + size);
      },
      [](png_structp) {});
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), picture.bitDepth,
               picture.colourType, picture.interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Palette and transparency must be set before png_write_info, which writes those chunks ahead of
  // the pixels.
  if (!picture.palette.empty()) png_set_PLTE(png, info, picture.palette.data(), static_cast<int>(picture.palette.size()));
  if (!picture.paletteAlpha.empty())
    png_set_tRNS(png, info, picture.paletteAlpha.data(), static_cast<int>(picture.paletteAlpha.size()), nullptr);
  png_write_info(png, info);
  std::vector<png_bytep> rows;
  // libpng's signature wants non-const row pointers.
  for (const auto& row : picture.rows) rows.push_back(const_cast<png_bytep>(row.data()));
  // Makes the extra passes itself when the picture is interlaced.
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace gditest
