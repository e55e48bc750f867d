/*
 * Decodes PNG bytes to straight RGBA and encodes them back, all in memory. A Session serves libpng
 * as both error and input/output pointer: the callbacks read from it, append to its output and
 * leave the error text in it. Errors leave by longjmp, so each group of libpng calls that may fail
 * has its own small function with a setjmp, while the vectors live in DecodePng and EncodePng.
 * Reading runs in a fixed order: signature, header, allocation, rows.
 */
#include "platform/gdi/PngImage.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

namespace platform {

namespace {

constexpr std::size_t kSignatureSize = 8;
constexpr std::size_t kMessageSize = 128;
// 16 MiB, the most libpng may allocate for a single chunk, so a false length in a file cannot
// claim more.
constexpr png_alloc_size_t kLargestChunk = 16u << 20;

// Everything a libpng callback may touch: plain data only, because an error unwinds with
// longjmp past the frames that hold it.
struct Session {
  const BYTE* data = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;
  std::vector<BYTE>* output = nullptr;
  char message[kMessageSize] = {};
};

Session& SessionOf(png_structp png) { return *static_cast<Session*>(png_get_io_ptr(png)); }

// libpng requires that an error handler does not return. The copy stops one byte short of the
// array, which starts zeroed, so even a cut message ends in a zero.
void OnError(png_structp png, png_const_charp message) {
  auto* session = static_cast<Session*>(png_get_error_ptr(png));
  std::strncpy(session->message, message != nullptr ? message : "libpng error", kMessageSize - 1);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
  Session& session = SessionOf(png);
  // Compares against what is left instead of adding to the position, so a huge count cannot
  // overflow. The position never passes the size, which keeps the subtraction from wrapping.
  if (count > session.size - session.position) png_error(png, "the file ends early");
  std::memcpy(out, session.data + session.position, count);
  session.position += count;
}

void WriteBytes(png_structp png, png_bytep in, png_size_t count) {
  Session& session = SessionOf(png);
  // A C++ exception must not pass through libpng's C frames, so a failed allocation is reported as
  // a libpng error.
  try {
    session.output->insert(session.output->end(), in, in + count);
  } catch (const std::bad_alloc&) {
    png_error(png, "out of memory");
  }
}

void Flush(png_structp) {}

// Reads the header and asks for 8-bit RGBA rows; false after a libpng error. No C++ object
// lives in this frame.
bool ReadHeader(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height) {
  // An error in a later call of this function comes back here with a non-zero value. The jump
  // target belongs to this frame, so ReadRows sets its own.
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_user_limits(png, kPngLargestSide, kPngLargestSide);
  png_set_chunk_malloc_max(png, kLargestChunk);
  png_read_info(png, info);
  const png_byte type = png_get_color_type(png, info);
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // Fully opaque alpha is added just where the file has none. A tRNS chunk was already turned into
  // alpha by the expansion above.
  if ((type & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  // Has libpng merge the passes of an interlaced file. It must precede the update call, which
  // settles the transformations and the row size.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  // DecodePng allocates width * 4 bytes per row, 40 for a width of 10. A longer row would be
  // written past the end of the buffer, so any other size is an error.
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(*width) * 4) png_error(png, "unexpected row layout");
  return true;
}

bool ReadRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_read_image(png, rows);
  // Reads on to the end of the file, so damage after the last row also fails the decode.
  png_read_end(png, info);
  return true;
}

bool WriteRows(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

}  // namespace

bool HasPngSignature(std::span<const BYTE> data) {
  return data.size() >= kSignatureSize && png_sig_cmp(data.data(), 0, kSignatureSize) == 0;
}

std::optional<PngImage> DecodePng(std::span<const BYTE> data, std::string* error) {
  auto fail = [error](const char* why) -> std::optional<PngImage> {
    if (error != nullptr) *error = why;
    return std::nullopt;
  };
  // Checked before any libpng structure exists, so foreign data leaves with nothing to free.
  if (!HasPngSignature(data)) return fail("not a PNG file");
  Session session;
  session.data = data.data();
  session.size = data.size();
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning);
  if (png == nullptr) return fail("out of memory");
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return fail("out of memory");
  }
  png_set_read_fn(png, &session, ReadBytes);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  std::optional<PngImage> image;
  if (ReadHeader(png, info, &width, &height)) {
    PngImage decoded;
    decoded.width = static_cast<int>(width);
    decoded.height = static_cast<int>(height);
    // The size is computed in size_t. The limit of 4096 a side keeps it to 64 MiB at most.
    decoded.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = decoded.rgba.data() + static_cast<std::size_t>(y) * width * 4;
    // The picture is handed over after a complete read alone, so rows decoded before an error are
    // never returned.
    if (ReadRows(png, info, rows.data())) image = std::move(decoded);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  // The session outlives the libpng structures, so the message is still readable after they are
  // destroyed.
  if (!image) return fail(session.message[0] != 0 ? session.message : "libpng error");
  return image;
}

std::vector<BYTE> EncodePng(const PngImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
    return {};
  std::vector<BYTE> output;
  Session session;
  session.output = &output;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &session, OnError, OnWarning);
  if (png == nullptr) return {};
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &session, WriteBytes, Flush);
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  // The const is cast away because libpng takes mutable row pointers; writing an image does not
  // change the pixels.
  for (int y = 0; y < image.height; ++y)
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(image.rgba.data()) + static_cast<std::size_t>(y) * image.width * 4;
  // A failed info structure is caught here and not earlier, so success and failure share the one
  // destroy call below.
  const bool ok = info != nullptr && WriteRows(png, info, static_cast<png_uint_32>(image.width),
                                               static_cast<png_uint_32>(image.height), rows.data());
  png_destroy_write_struct(&png, &info);
  // The output may already hold part of a file when an error strikes, so it is dropped.
  if (!ok) return {};
  return output;
}

}  // namespace platform
