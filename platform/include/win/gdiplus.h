// GDI+ as far as images go: start-up, images read from a stream (PNG), and drawing them on a
// device context at their own size, blending their alpha.
#pragma once

#include <memory>

#include "win/com.h"
#include "win/gdi.h"
#include "win/types.h"

namespace Gdiplus {

enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20,
};

struct GdiplusStartupInput {
  UINT32 GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};

struct GdiplusStartupOutput {
  void* NotificationHook;
  void* NotificationUnhook;
};

// Images and graphics made before start-up (or after the last shutdown) report
// GdiplusNotInitialized.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

class Image {
 public:
  // Reads the stream from its current position to its end.
  explicit Image(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
  virtual ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  UINT GetWidth();
  UINT GetHeight();
  // The status of the most recent failure, then Ok again.
  Status GetLastStatus() const;

  struct Pixels;

 private:
  friend class Graphics;
  std::unique_ptr<Pixels> pixels_;
  mutable Status lastStatus_ = Ok;
};

class Graphics {
 public:
  explicit Graphics(HDC hdc);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // The image at (x, y) in its own size; its straight alpha blends it over what is there.
  Status DrawImage(Image* image, INT x, INT y);
  Status GetLastStatus() const;

 private:
  HDC hdc_;
  mutable Status lastStatus_ = Ok;
};

}  // namespace Gdiplus
