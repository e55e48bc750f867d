// Printer DCs: a page's printable area drawn by the ordinary drawing calls, kept by the machine's
// printer as a PNG of the whole sheet when the page ends.
#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PngImage.h"
#include "platform/gdi/Printers.h"
#include "win/errors.h"
#include "win/kernel.h"

namespace {

// Accepts only a handle that names a printer DC. A DC of another kind sets ERROR_INVALID_HANDLE
// and gives null, and a null from FindDc is passed on.
std::shared_ptr<platform::DeviceContext> FindPrinterDc(HDC hdc) {
  auto dc = platform::FindDc(hdc);
  if (dc && dc->kind != platform::DeviceContext::Kind::Printer) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return dc;
}

platform::Printers& MachinePrinters() { return platform::Machine::Current().Get<platform::Printers>(); }

constexpr platform::Bgra kPaper{255, 255, 255, 255};

// The sheet as straight RGBA, the printable area at its offset.
std::vector<BYTE> SheetPng(const platform::DeviceContext& dc) {
  platform::PngImage image;
  image.width = dc.sheet.cx;
  image.height = dc.sheet.cy;
  // Starting at 255 makes the unprintable margins white and every alpha opaque; the loop below
  // writes only the three colour bytes, since drawing may leave the surface's alpha at 0.
  image.rgba.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4, 255);
  const platform::Surface& area = *dc.surface;
  for (int y = 0; y < area.Height(); ++y) {
    const int sheetY = y + dc.printableOffset.y;
    // The surface is at least one pixel in size whatever the offset, so it can reach past the
    // sheet; such rows and columns would index outside the buffer.
    if (sheetY < 0 || sheetY >= image.height) continue;
    for (int x = 0; x < area.Width(); ++x) {
      const int sheetX = x + dc.printableOffset.x;
      if (sheetX < 0 || sheetX >= image.width) continue;
      const platform::Bgra p = area.At(x, y);
      BYTE* out = image.rgba.data() + (static_cast<std::size_t>(sheetY) * static_cast<std::size_t>(image.width) +
                                       static_cast<std::size_t>(sheetX)) * 4;
      out[0] = p.r;
      out[1] = p.g;
      out[2] = p.b;
    }
  }
  return platform::EncodePng(image);
}

}  // namespace

HDC CreateDCW(LPCWSTR, LPCWSTR pwszDevice, LPCWSTR, const DEVMODEW*) {
  const auto printer = MachinePrinters().Default();
  if (!printer || pwszDevice == nullptr || printer->name != pwszDevice) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  auto dc = std::make_shared<platform::DeviceContext>(platform::DeviceContext::Kind::Printer, printer->dpi);
  // Thousandths of an inch times dots per inch: 8500 at 300 dpi gives 2550 pixels, 11000 gives
  // 3300.
  dc->sheet = SIZE{MulDiv(printer->paper.cx, printer->dpi, 1000), MulDiv(printer->paper.cy, printer->dpi, 1000)};
  dc->printableOffset = printer->offset;
  // The margin counts on both sides: 2550 - 2 * 50 leaves 2450 columns. Margins wider than the
  // sheet still leave one pixel.
  const int width = std::max(1, static_cast<int>(dc->sheet.cx - 2 * printer->offset.x));
  const int height = std::max(1, static_cast<int>(dc->sheet.cy - 2 * printer->offset.y));
  dc->surface = std::make_shared<platform::Surface>(width, height);
  dc->surface->Fill(kPaper);
  dc->clip = platform::Region(dc->surface->Bounds());
  return platform::AddDc(std::move(dc));
}

int StartDocW(HDC hdc, const DOCINFOW* lpdi) {
  auto dc = FindPrinterDc(hdc);
  // One document at a time per DC. The error is set only when a DC was found, so the one from
  // FindPrinterDc survives.
  if (!dc || lpdi == nullptr || dc->printJob != 0) {
    if (dc) SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  const auto job = MachinePrinters().StartDocument(lpdi->lpszDocName != nullptr ? lpdi->lpszDocName : u"");
  if (!job) {
    SetLastError(ERROR_PRINT_CANCELLED);
    return SP_ERROR;
  }
  // Job numbers start at 1, which lets 0 stand for "no document open".
  dc->printJob = *job;
  return *job;
}

int StartPage(HDC hdc) {
  auto dc = FindPrinterDc(hdc);
  if (!dc || dc->printJob == 0) return SP_ERROR;
  // Anything drawn before StartPage, the previous page included, is wiped here.
  dc->surface->Fill(kPaper);
  dc->pageStarted = true;
  return 1;
}

int EndPage(HDC hdc) {
  auto dc = FindPrinterDc(hdc);
  if (!dc || dc->printJob == 0 || !dc->pageStarted) return SP_ERROR;
  // Cleared before the page is handed over, so even a failed page needs a new StartPage. The
  // document itself stays open after a failure.
  dc->pageStarted = false;
  if (!MachinePrinters().AddPage(dc->printJob, SheetPng(*dc))) {
    SetLastError(ERROR_PRINT_CANCELLED);
    return SP_ERROR;
  }
  return 1;
}

int EndDoc(HDC hdc) {
  auto dc = FindPrinterDc(hdc);
  if (!dc || dc->printJob == 0) return SP_ERROR;
  const bool finished = MachinePrinters().FinishDocument(dc->printJob);
  // Reset even when finishing failed, so the DC can start another document. A page begun but not
  // ended is not added.
  dc->printJob = 0;
  dc->pageStarted = false;
  return finished ? 1 : SP_ERROR;
}

int AbortDoc(HDC hdc) {
  auto dc = FindPrinterDc(hdc);
  if (!dc || dc->printJob == 0) return SP_ERROR;
  MachinePrinters().AbortDocument(dc->printJob);
  // The number is cleared only after AbortDocument has used it.
  dc->printJob = 0;
  dc->pageStarted = false;
  return 1;
}
