// A PNG image, from a file or the program's logo resource, as a 32-bit DIB section of
// premultiplied blue, green, red and alpha, bottom-up, that AlphaBlend draws as it is.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "win/gdi.h"
#include "win/types.h"

class PngBitmap {
 public:
  // Larger images are refused before anything is allocated for them.
  static constexpr std::uint32_t kLargestSide = 16384;

  PngBitmap() = default;
  virtual ~PngBitmap();
  PngBitmap(const PngBitmap&) = delete;
  PngBitmap& operator=(const PngBitmap&) = delete;

  HRESULT LoadPNGFromFile(LPCWSTR path, HDC dc);
  // Always the logo, resource 145 of type "PNG".
  HRESULT LoadFromResource(HINSTANCE instance, HDC dc);
  static HRESULT LoadFileToBuffer(LPCWSTR path, std::unique_ptr<BYTE[]>& buffer, DWORD& size);
  static HRESULT LoadResourceToBuffer(HINSTANCE instance, std::unique_ptr<BYTE[]>& buffer, DWORD& size);
  HRESULT LoadPNGFromBuffer(const BYTE* buffer, HDC dc, std::size_t size);

  HBITMAP bitmap = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  // width x height pixels, bottom-up, as in the bitmap.
  const std::uint32_t* Pixels() const { return pixels_.get(); }
  // Back to no image; a failed load leaves the previous image in place, this does not.
  void Release();

 private:
  struct FreeMemory {
    void operator()(void* memory) const { std::free(memory); }
  };

  std::unique_ptr<std::uint32_t[], FreeMemory> pixels_;
};
