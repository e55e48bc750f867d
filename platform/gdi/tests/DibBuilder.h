// Packed DIBs and BMP files written byte by byte for tests: any header size, depth and table,
// with each pixel's raw value (an index, or the packed colour) given by the test.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "win/byteorder.h"
#include "win/gdi.h"

namespace gditest {

struct DibLayout {
  DibLayout(DWORD header, int w, int h, WORD bits, DWORD compressionUsed = BI_RGB, DWORD used = 0,
          std::vector<DWORD> entries = {}, std::array<DWORD, 3> fields = {})
      : headerSize(header), width(w), height(h), bitCount(bits), compression(compressionUsed), colorsUsed(used),
        table(std::move(entries)), masks(fields) {}

  DWORD headerSize = 40;  // 12 writes a core header
  int width = 1;
  int height = 1;  // negative: top-down
  WORD bitCount = 24;
  DWORD compression = BI_RGB;
  DWORD colorsUsed = 0;
  std::vector<DWORD> table;          // 0xRRGGBB entries, written in full
  std::array<DWORD, 3> masks{};      // BI_BITFIELDS: after a 40-byte header, else inside it
};

// Raw value of the pixel at (x, row counted from the top).
using PixelValue = std::function<DWORD(int x, int row)>;

inline std::size_t Stride(const DibLayout& s) { return (static_cast<std::size_t>(s.width) * s.bitCount + 31) / 32 * 4; }

inline std::vector<BYTE> PackedDib(const DibLayout& s, const PixelValue& value) {
  const bool core = s.headerSize == 12;
  // Written in full, then cut to the header's size (and the masks after a 40-byte header).
  std::vector<BYTE> out(std::max<std::size_t>(s.headerSize, 52));
  platform::PutLittleEndian<DWORD>(out.data(), s.headerSize);
  if (core) {
    platform::PutLittleEndian<WORD>(out.data() + 4, static_cast<WORD>(s.width));
    platform::PutLittleEndian<WORD>(out.data() + 6, static_cast<WORD>(s.height));
    platform::PutLittleEndian<WORD>(out.data() + 8, 1);
    platform::PutLittleEndian<WORD>(out.data() + 10, s.bitCount);
  } else {
    platform::PutLittleEndian<LONG>(out.data() + 4, s.width);
    platform::PutLittleEndian<LONG>(out.data() + 8, s.height);
    platform::PutLittleEndian<WORD>(out.data() + 12, 1);
    platform::PutLittleEndian<WORD>(out.data() + 14, s.bitCount);
    platform::PutLittleEndian<DWORD>(out.data() + 16, s.compression);
    platform::PutLittleEndian<DWORD>(out.data() + 32, s.colorsUsed);
    for (int i = 0; i < 3; ++i) platform::PutLittleEndian<DWORD>(out.data() + 40 + 4 * i, s.masks[i]);
  }
  out.resize(s.headerSize + (s.headerSize == 40 && s.compression == BI_BITFIELDS ? 12 : 0));
  for (DWORD c : s.table) {
    out.push_back(static_cast<BYTE>(c));
    out.push_back(static_cast<BYTE>(c >> 8));
    out.push_back(static_cast<BYTE>(c >> 16));
    if (!core) out.push_back(0);
  }
  const int rows = s.height < 0 ? -s.height : s.height;
  const std::size_t stride = Stride(s);
  for (int line = 0; line < rows; ++line) {
    const int row = s.height < 0 ? line : rows - 1 - line;
    std::vector<BYTE> bytes(stride);
    for (int x = 0; x < s.width; ++x) {
      const DWORD v = value(x, row);
      if (s.bitCount < 8) {
        const int perByte = 8 / s.bitCount;
        bytes[x / perByte] |= static_cast<BYTE>(v << (8 - s.bitCount * (x % perByte + 1)));
      } else {
        platform::PutLittleEndian<DWORD>(bytes.data() + static_cast<std::size_t>(x) * s.bitCount / 8, v, s.bitCount / 8);
      }
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

inline std::vector<BYTE> BmpFile(const std::vector<BYTE>& dib) {
  std::vector<BYTE> out(14);
  out[0] = 'B';
  out[1] = 'M';
  platform::PutLittleEndian<DWORD>(out.data() + 2, static_cast<DWORD>(out.size() + dib.size()));
  out.insert(out.end(), dib.begin(), dib.end());
  return out;
}

}  // namespace gditest
