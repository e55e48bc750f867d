// GDI+ images over the PNG reader and the blending of AlphaBlend.
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PngImage.h"
#include "platform/gdi/Raster.h"
#include "platform/machine/Machine.h"
#include "win/gdiplus.h"

namespace platform {
namespace {

// Who started GDI+ on this machine and has not shut it down.
class GdiPlusSessions : public Machine::Component {
 public:
  // Counts one more open session. Tokens start at 1 and differ from call to call, but Stop does
  // not ask for them.
  ULONG_PTR Start() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++open_;
    return next_++;
  }
  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    // A shutdown without a matching start is ignored, so it cannot cancel a later start.
    if (open_ > 0) --open_;
  }
  bool Started() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_ > 0;
  }

 private:
  mutable std::mutex mutex_;
  int open_ = 0;
  ULONG_PTR next_ = 1;
};

bool Started() { return Machine::Current().Get<GdiPlusSessions>().Started(); }

// A stream's remaining bytes; nothing when it fails to read.
std::optional<std::vector<BYTE>> ReadAll(IStream* stream) {
  std::vector<BYTE> bytes;
  constexpr ULONG kChunk = 64 * 1024;
  BYTE chunk[kChunk];
  while (true) {
    ULONG read = 0;
    // Only a negative result is a failure. A short read is kept and the loop goes on until a read
    // brings no bytes; an error drops what was read so far.
    if (stream->Read(chunk, kChunk, &read) < 0) return std::nullopt;
    if (read == 0) return bytes;
    bytes.insert(bytes.end(), chunk, chunk + read);
  }
}

}  // namespace
}  // namespace platform

namespace Gdiplus {

// An Image without one of these failed to load, and the other methods test for that.
struct Image::Pixels {
  platform::Surface surface;  // premultiplied, as AlphaBlend takes it
};

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
  (void)output;  // no background thread to hook
  // Both checks come before Start, so a refused call opens no session and leaves the token
  // unwritten.
  if (token == nullptr || input == nullptr) return InvalidParameter;
  if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  *token = platform::Machine::Current().Get<platform::GdiPlusSessions>().Start();
  return Ok;
}

void GdiplusShutdown(ULONG_PTR token) {
  (void)token;
  // Ends one session, whichever token is given: after two starts and one shutdown GDI+ is still
  // running.
  platform::Machine::Current().Get<platform::GdiPlusSessions>().Stop();
}

// Failure is reported through lastStatus_, with pixels_ left null. The session is checked first,
// so the stream is not read when GDI+ has not been started.
Image::Image(IStream* stream, BOOL useEmbeddedColorManagement) {
  (void)useEmbeddedColorManagement;
  if (!platform::Started()) {
    lastStatus_ = GdiplusNotInitialized;
    return;
  }
  if (stream == nullptr) {
    lastStatus_ = InvalidParameter;
    return;
  }
  const auto bytes = platform::ReadAll(stream);
  if (!bytes) {
    lastStatus_ = Win32Error;
    return;
  }
  const auto png = platform::DecodePng(*bytes);
  if (!png) {
    lastStatus_ = UnknownImageFormat;
    return;
  }
  pixels_ = std::make_unique<Pixels>(Pixels{platform::PremultipliedSurface(*png)});
}

Image::~Image() = default;

UINT Image::GetWidth() {
  // This replaces the status the constructor left, so a caller who wants the reason for a failed
  // load must ask GetLastStatus before the size.
  if (!pixels_) {
    lastStatus_ = InvalidParameter;
    return 0;
  }
  return static_cast<UINT>(pixels_->surface.Width());
}

UINT Image::GetHeight() {
  if (!pixels_) {
    lastStatus_ = InvalidParameter;
    return 0;
  }
  return static_cast<UINT>(pixels_->surface.Height());
}

// Reading the status resets it: a second call in a row gives Ok.
Status Image::GetLastStatus() const { return std::exchange(lastStatus_, Ok); }

Graphics::Graphics(HDC hdc) : hdc_(hdc) {
  if (!platform::Started())
    lastStatus_ = GdiplusNotInitialized;
  else if (!platform::FindDc(hdc))
    lastStatus_ = InvalidParameter;
}

Graphics::~Graphics() = default;

Status Graphics::DrawImage(Image* image, INT x, INT y) {
  // The handle is looked up again on each call, because the device context may have been deleted
  // since the constructor ran.
  auto dc = platform::FindDc(hdc_);
  Status status = Ok;
  if (!platform::Started())
    status = GdiplusNotInitialized;
  else if (!dc || image == nullptr || !image->pixels_)
    status = InvalidParameter;
  // A failure is both returned and stored; a successful draw leaves an earlier stored status in
  // place.
  if (status != Ok) return lastStatus_ = status;
  dc->Blend(POINT{x, y}, image->pixels_->surface);
  return Ok;
}

Status Graphics::GetLastStatus() const { return std::exchange(lastStatus_, Ok); }

}  // namespace Gdiplus
