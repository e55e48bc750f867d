/*
 * Turns PNG bytes from a file or a resource into a 32-bit DIB section with premultiplied alpha.
 * Both loaders first copy their source into a heap buffer and pass it to LoadPNGFromBuffer, which
 * checks the signature, lets RunDecode drive libpng, then premultiplies the pixels and builds the
 * bitmap. Errors inside libpng leave by a long jump, so the decode's state sits in a record that
 * RunDecode's caller owns and cleans up. The object takes the new image only once the bitmap is
 * complete.
 */
#include "speaker/panel/PngBitmap.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "afx/AfxTrace.h"
#include "speaker/panel/PanelResources.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/resources.h"

namespace {

constexpr std::size_t kSignatureBytes = 8;

// Everything a decode touches, kept outside the frame that libpng's errors jump back to, so no
// object with a destructor is skipped by the jump. The pixels and rows are malloc'd; whoever
// holds the record frees them.
struct Decode {
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_infop end = nullptr;
  const BYTE* data = nullptr;
  std::size_t size = 0;
  // Stays at or below size, so size - position cannot wrap round.
  std::size_t position = 0;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  std::uint32_t* pixels = nullptr;
  png_bytep* rows = nullptr;
};

// The caller's clean-up depends on these: HeaderFailed and TooLarge leave an already loaded image
// alone, while NoMemory and ImageFailed release it.
enum class DecodeResult { Decoded, HeaderFailed, TooLarge, NoMemory, ImageFailed };

// libpng requires that its error handler does not return; the jump lands at RunDecode's setjmp.
void PngError(png_structp png, png_const_charp message) {
  TRACE(u"PNG ERROR (0x%p, >%hs<).\n", static_cast<void*>(png), message);
  png_longjmp(png, 1);
}

void PngWarning(png_structp png, png_const_charp message) {
  TRACE(u"PNG WARNING (0x%p, >%hs<).\n", static_cast<void*>(png), message);
}

// Serves the buffer; a request past its end is a truncated file, which libpng must not decode.
void ReadFromBuffer(png_structp png, png_bytep out, png_size_t length) {
  auto* decode = static_cast<Decode*>(png_get_io_ptr(png));
  // Compares with the bytes left instead of adding to position, so a huge length cannot overflow
  // the test. With size 100 and position 90, a request for 10 passes and one for 11 is an error,
  // which does not return here.
  if (length > decode->size - decode->position) png_error(png, "read past the end of the data");
  std::memcpy(out, decode->data + decode->position, length);
  decode->position += length;
}

// The frame setjmp marks: plain data only, so the error jump skips no destructor. Every colour
// type comes out as 8-bit red, green, blue and alpha.
DecodeResult RunDecode(Decode& d) {
  // Zero on the first pass, non-zero when PngError jumps back. The pixels are allocated only after
  // the header is accepted, so a null pointer means the header failed. It is read through the
  // record because a local changed after setjmp would have no reliable value after the jump.
  if (setjmp(png_jmpbuf(d.png)) != 0) return d.pixels != nullptr ? DecodeResult::ImageFailed : DecodeResult::HeaderFailed;
  png_set_read_fn(d.png, &d, ReadFromBuffer);
  png_read_info(d.png, d.info);
  const int colourType = png_get_color_type(d.png, d.info);
  const int depth = png_get_bit_depth(d.png, d.info);
  // The conversions depend on the file's own colour type and depth, and all have to be requested
  // before png_read_update_info.
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(d.png);
  if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(d.png);
  if (png_get_valid(d.png, d.info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(d.png);
  if (depth == 16) png_set_strip_16(d.png);
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(d.png);
  // Gives images without alpha an opaque fourth byte; those that already have an alpha channel
  // keep it.
  png_set_filler(d.png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(d.png);
  // Applies the requested conversions to the image information, so the row size checked below is
  // that of the converted pixels.
  png_read_update_info(d.png, d.info);

  d.width = png_get_image_width(d.png, d.info);
  d.height = png_get_image_height(d.png, d.info);
  // At the limit, 16384 x 16384 pixels of 4 bytes make 1073741824 bytes, which still fits the
  // 32-bit biSizeImage.
  if (d.width > PngBitmap::kLargestSide || d.height > PngBitmap::kLargestSide) return DecodeResult::TooLarge;
  // The rows are laid over an array of 32-bit pixels, so each must be exactly four bytes a pixel:
  // 400 bytes for a width of 100. A longer row would be written past its place.
  if (png_get_rowbytes(d.png, d.info) != std::size_t{d.width} * 4) return DecodeResult::HeaderFailed;
  const std::uint64_t pixelCount = std::uint64_t{d.width} * d.height;
  d.rows = static_cast<png_bytep*>(std::malloc(std::size_t{d.height} * sizeof(png_bytep)));
  d.pixels = static_cast<std::uint32_t*>(std::malloc(pixelCount * sizeof(std::uint32_t)));
  if (d.pixels == nullptr || d.rows == nullptr) return DecodeResult::NoMemory;
  // The file's top row goes to the end of the block. With height 3, rows 0, 1 and 2 point at pixel
  // rows 2, 1 and 0.
  for (png_uint_32 i = 0; i < d.height; ++i)
    d.rows[i] = reinterpret_cast<png_bytep>(d.pixels + std::size_t{d.height - 1 - i} * d.width);
  png_read_image(d.png, d.rows);
  return DecodeResult::Decoded;
}

// Red, green, blue, alpha in memory to premultiplied blue, green, red, alpha.
void Premultiply(std::uint32_t* pixels, std::size_t count) {
  BYTE* p = reinterpret_cast<BYTE*>(pixels);
  for (std::size_t i = 0; i < count; ++i, p += 4) {
    // The channels are read before anything is written, because red and blue change places in the
    // same four bytes.
    const unsigned red = p[0], green = p[1], blue = p[2], alpha = p[3];
    // The division rounds down: a channel of 200 at alpha 128 becomes 25600 / 255 = 100. Alpha 255
    // keeps the value and alpha 0 gives 0.
    p[0] = static_cast<BYTE>(blue * alpha / 255);
    p[1] = static_cast<BYTE>(green * alpha / 255);
    p[2] = static_cast<BYTE>(red * alpha / 255);
  }
}

}  // namespace

PngBitmap::~PngBitmap() { Release(); }

void PngBitmap::Release() {
  if (bitmap != nullptr) DeleteObject(bitmap);
  // Forgetting the handle lets Release run again, as the destructor does after an explicit call,
  // without deleting the bitmap twice.
  bitmap = nullptr;
  width = 0;
  height = 0;
  pixels_.reset();
}

HRESULT PngBitmap::LoadPNGFromFile(LPCWSTR path, HDC dc) {
  std::unique_ptr<BYTE[]> buffer;
  DWORD size = 0;
  HRESULT result = LoadFileToBuffer(path, buffer, size);
  if (SUCCEEDED(result)) result = LoadPNGFromBuffer(buffer.get(), dc, size);
  if (FAILED(result)) TRACE(u"PngBitmap::LoadPNGFromFile(0x%p, >%s<): failed to load.\n", static_cast<void*>(dc), path);
  return result;
}

HRESULT PngBitmap::LoadFromResource(HINSTANCE instance, HDC dc) {
  std::unique_ptr<BYTE[]> buffer;
  DWORD size = 0;
  HRESULT result = LoadResourceToBuffer(instance, buffer, size);
  if (SUCCEEDED(result)) result = LoadPNGFromBuffer(buffer.get(), dc, size);
  if (FAILED(result)) TRACE(u"PngBitmap::LoadFromResource(): failed to load.\n");
  return result;
}

HRESULT PngBitmap::LoadFileToBuffer(LPCWSTR path, std::unique_ptr<BYTE[]>& buffer, DWORD& size) {
  buffer.reset();
  size = 0;
  // Sharing for reading only means the open fails while another handle has the file open for
  // writing.
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    TRACE(u"PngBitmap::LoadFileToBuffer(): failed to open >%s<.\n", path);
    return E_FAIL;
  }
  DWORD high = 0;
  const DWORD length = GetFileSize(file, &high);
  // A non-zero high half means a file of 4 GB or more, whose length does not fit the DWORD size.
  if (high != 0) {
    TRACE(u"PngBitmap::LoadFileToBuffer(): file >%s< is too big.\n", path);
    CloseHandle(file);
    return E_INVALIDARG;
  }
  // An empty file still gets a one-byte buffer, but its size stays 0, so LoadPNGFromBuffer refuses
  // it as shorter than a signature.
  std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[length == 0 ? 1 : length]);
  if (!bytes) {
    TRACE(u"PngBitmap::LoadFileToBuffer(): failed to allocate %d bytes to load >%s<.\n", length, path);
    CloseHandle(file);
    return E_OUTOFMEMORY;
  }
  DWORD read = 0;
  if (!ReadFile(file, bytes.get(), length, &read, nullptr)) {
    TRACE(u"PngBitmap::LoadFileToBuffer(): failed to read bytes.\n");
    CloseHandle(file);
    return E_FAIL;
  }
  CloseHandle(file);
  if (read != length) {
    TRACE(u"PngBitmap::LoadFileToBuffer(): could only read %d bytes out of %d bytes of file >%s<.\n", read, length,
          path);
    return E_FAIL;
  }
  // The outputs are filled only after a complete read; on every failure they stay empty and 0, as
  // set on entry.
  buffer = std::move(bytes);
  size = length;
  return S_OK;
}

HRESULT PngBitmap::LoadResourceToBuffer(HINSTANCE instance, std::unique_ptr<BYTE[]>& buffer, DWORD& size) {
  buffer.reset();
  size = 0;
  const WCHAR* type = u"PNG";
  const auto id = static_cast<unsigned>(IDR_LOGO_PNG);
  HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(IDR_LOGO_PNG), type);
  if (found == nullptr) {
    TRACE(u"PngBitmap::LoadResourceToBuffer(): failed to locate resource 0x%x (type: 0x%p) in instance 0x%p.\n", id,
          type, instance);
    return E_FAIL;
  }
  HGLOBAL loaded = LoadResource(instance, found);
  if (loaded == nullptr) {
    TRACE(u"PngBitmap::LoadResourceToBuffer(): failed to load resource 0x%x (type: 0x%p) in instance 0x%p.\n", id, type,
          instance);
    return E_FAIL;
  }
  const void* data = LockResource(loaded);
  if (data == nullptr) {
    TRACE(u"PngBitmap::LoadResourceToBuffer(): failed to lock resource 0x%x (type: 0x%p) in instance 0x%p.\n", id, type,
          instance);
    return E_FAIL;
  }
  const DWORD length = SizeofResource(instance, found);
  std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[length == 0 ? 1 : length]);
  if (!bytes) {
    TRACE(u"PngBitmap::LoadResourceToBuffer(): failed to allocate %d bytes to load resource 0x%x (type: 0x%p) in "
          u"instance 0x%p.\n",
          length, id, type, instance);
    return E_OUTOFMEMORY;
  }
  // The resource's memory belongs to the module, so the caller gets a copy that it can own and
  // free like a file's bytes.
  std::memcpy(bytes.get(), data, length);
  buffer = std::move(bytes);
  size = length;
  return S_OK;
}

HRESULT PngBitmap::LoadPNGFromBuffer(const BYTE* buffer, HDC dc, std::size_t size) {
  // The size is tested first because png_sig_cmp reads all eight bytes.
  if (buffer == nullptr || size < kSignatureBytes || png_sig_cmp(buffer, 0, kSignatureBytes) != 0) {
    TRACE(u"PngBitmap::LoadPNGFromBuffer(): not a png file.\n");
    return E_FAIL;
  }
  Decode d;
  d.data = buffer;
  d.size = size;
  d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (d.png == nullptr) {
    TRACE(u"PngBitmap::LoadPNGFromBuffer(): failed to allocate PNG structure.\n");
    return E_OUTOFMEMORY;
  }
  d.info = png_create_info_struct(d.png);
  d.end = png_create_info_struct(d.png);
  if (d.info == nullptr || d.end == nullptr) {
    // Either information structure may be the one that failed, so only those that exist are passed
    // for destruction.
    png_destroy_read_struct(&d.png, d.info != nullptr ? &d.info : nullptr, d.end != nullptr ? &d.end : nullptr);
    return E_FAIL;
  }

  const DecodeResult decoded = RunDecode(d);
  // Clean-up runs for every result before the switch: libpng's structures and the row table go
  // now, and the pixels pass to an owner that frees them on each early return.
  png_destroy_read_struct(&d.png, &d.info, &d.end);
  std::free(d.rows);
  std::unique_ptr<std::uint32_t[], FreeMemory> pixels(d.pixels);
  switch (decoded) {
    case DecodeResult::HeaderFailed:
      return E_FAIL;
    case DecodeResult::TooLarge:
      TRACE(u"PngBitmap::LoadPNGFromBuffer(): an image of %u x %u pixels is too large.\n", d.width, d.height);
      return E_OUTOFMEMORY;
    case DecodeResult::NoMemory:
      TRACE(u"PngBitmap::LoadPNGFromBuffer(): failed to allocate %u x %u pixels.\n", d.width, d.height);
      Release();
      return E_OUTOFMEMORY;
    case DecodeResult::ImageFailed:
      Release();
      return E_FAIL;
    case DecodeResult::Decoded:
      break;
  }

  // The old image is gone from here on, so a failure below leaves the object with no image.
  Release();
  Premultiply(pixels.get(), std::size_t{d.width} * d.height);

  // The header with room for one colour-table entry, as the bitmap's readers expect.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[1];
  } info{};
  static_assert(sizeof(info) == 44);
  info.header.biSize = sizeof(info);
  info.header.biWidth = static_cast<LONG>(d.width);
  // A positive height declares the rows bottom-up, which is the order RunDecode stored them in.
  info.header.biHeight = static_cast<LONG>(d.height);
  info.header.biPlanes = 1;
  info.header.biBitCount = 32;
  info.header.biCompression = BI_RGB;
  info.header.biSizeImage = d.width * d.height * 4;
  info.header.biXPelsPerMeter = 3200;
  info.header.biYPelsPerMeter = 3200;
  const auto* asInfo = reinterpret_cast<const BITMAPINFO*>(&info);
  void* bits = nullptr;
  HBITMAP made = CreateDIBSection(dc, asInfo, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (made == nullptr) return E_FAIL;
  // SetDIBits returns the number of rows it copied; anything but the full height is a failure, and
  // the new bitmap, which nobody else holds yet, is deleted.
  if (SetDIBits(dc, made, 0, d.height, pixels.get(), asInfo, DIB_RGB_COLORS) != static_cast<int>(d.height)) {
    DeleteObject(made);
    return E_FAIL;
  }
  bitmap = made;
  width = static_cast<std::int32_t>(d.width);
  height = static_cast<std::int32_t>(d.height);
  pixels_ = std::move(pixels);
  return S_OK;
}
