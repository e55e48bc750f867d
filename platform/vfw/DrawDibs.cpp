/*
 * Keeps the set of open DrawDib handles under one mutex and draws device-independent bitmaps
 * through StretchDIBits. The DrawDib functions at the end look up the current machine's DrawDibs,
 * so each machine has its own handles. A draw checks the handle, the header and the bits before it
 * does the row arithmetic.
 */
#include "platform/vfw/DrawDibs.h"

#include <climits>
#include <cstdlib>

#include "platform/gdi/DibReader.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace platform {

void DrawDibs::FailOpen(bool fail) {
  std::lock_guard<std::mutex> lock(mutex_);
  failOpen_ = fail;
}

std::size_t DrawDibs::OpenCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return open_.size();
}

HDRAWDIB DrawDibs::Open() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (failOpen_) return nullptr;
  // Stepping before use makes the first handle 0x00D0D004. Close never winds the counter back, so
  // a closed handle does not come back as a later one.
  next_ += 4;
  const auto handle = reinterpret_cast<HDRAWDIB>(next_);
  open_.insert(handle);
  return handle;
}

bool DrawDibs::Close(HDRAWDIB handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  return open_.erase(handle) != 0;
}

bool DrawDibs::IsOpen(HDRAWDIB handle) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return open_.count(handle) != 0;
}

}  // namespace platform

namespace {

platform::DrawDibs& Handles() { return platform::Machine::Current().Get<platform::DrawDibs>(); }

// The picture's rows, read from a header the DIB reader accepts; 0 for any other.
long long Rows(const BITMAPINFOHEADER* header) {
  if (platform::DibHeaderBytes(header) == 0) return 0;
  if (header->biSize == sizeof(BITMAPCOREHEADER)) return reinterpret_cast<const BITMAPCOREHEADER*>(header)->bcHeight;
  // Widened first, because the absolute value of the lowest 32-bit height does not fit in 32 bits.
  return std::llabs(static_cast<long long>(header->biHeight));
}

// Reads the header unchecked, so the caller must first have got a non-zero count from Rows.
bool BottomUp(const BITMAPINFOHEADER* header) {
  return header->biSize == sizeof(BITMAPCOREHEADER) || header->biHeight > 0;
}

}  // namespace

HDRAWDIB DrawDibOpen() { return Handles().Open(); }

BOOL DrawDibClose(HDRAWDIB hdd) { return Handles().Close(hdd) ? TRUE : FALSE; }

// A 32-bit screen has no palette to realize.
UINT DrawDibRealize(HDRAWDIB, HDC, BOOL) { return 0; }

BOOL DrawDibDraw(HDRAWDIB hdd, HDC hdc, int xDst, int yDst, int dxDst, int dyDst, LPBITMAPINFOHEADER lpbi,
                 LPVOID lpBits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT wFlags) {
  (void)wFlags;  // the background palette changes nothing on a 32-bit screen
  const long long rows = Rows(lpbi);
  if (!Handles().IsOpen(hdd) || rows == 0 || lpBits == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // StretchDIBits counts a bottom-up picture's rows from its bottom.
  const long long from = BottomUp(lpbi) ? rows - static_cast<long long>(ySrc) - dySrc : ySrc;
  // With 2 rows, ySrc 1 and dySrc 1, a bottom-up picture gives 2 - 1 - 1 = 0 and a top-down one
  // gives 1. The sum is done in 64 bits, so an extreme ySrc is refused here and not cut short by
  // the cast.
  if (from < INT_MIN || from > INT_MAX) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return StretchDIBits(hdc, xDst, yDst, dxDst, dyDst, xSrc, static_cast<int>(from), dxSrc, dySrc, lpBits,
                       reinterpret_cast<const BITMAPINFO*>(lpbi), DIB_RGB_COLORS, SRCCOPY) != 0
             ? TRUE
             : FALSE;
}
