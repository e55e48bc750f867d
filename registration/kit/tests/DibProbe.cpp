// Reads "<mode> <path of a BMP file>" lines (mode "drawdib", or "plain" for a machine whose
// version query fails) and answers each with the RGB bytes, in hex and top row first, of the
// picture CDIB draws at its own size, or "refused", for dib_check.py to compare with Pillow.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/machine/TestMachine.h"
#include "registration/kit/CDIB.h"
#include "win/gdi.h"

namespace {

std::string Decode(const std::string& bytes) {
  CDIB dib;
  if (!dib.LoadFromMemory(std::span(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()))) return "refused";
  const SIZE size = dib.GetSize();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = size.cx;
  info.bmiHeader.biHeight = -size.cy;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  dib.Draw(dc, size.cx, size.cy);
  std::string hex;
  char pair[3];
  const auto* pixels = static_cast<const BYTE*>(bits);
  for (long i = 0; i < static_cast<long>(size.cx) * size.cy; ++i)
    for (int channel : {2, 1, 0}) {
      std::snprintf(pair, sizeof(pair), "%02x", pixels[i * 4 + channel]);
      hex += pair;
    }
  SelectObject(dc, previous);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return hex;
}

}  // namespace

int main() {
  std::string mode, path;
  while (std::cin >> mode >> path) {
    platform::TestMachine machine;
    machine->SetVersionQueryFails(mode == "plain");
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::cout << Decode(bytes) << '\n';
  }
  return 0;
}
