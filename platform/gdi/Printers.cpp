/*
 * Keeps at most one installed printer and a record of the jobs sent to it, all in memory and
 * guarded by one mutex. A job starts with StartDocument, whose number the later calls pass back,
 * gains a PNG per page through AddPage, and shows up in Pages once FinishDocument has marked it.
 * Removing the printer leaves the jobs in place.
 */
#include "platform/gdi/Printers.h"

#include <utility>

#include "platform/gdi/DeviceContext.h"

namespace platform {

void Printers::Install(PrinterSettings settings) {
  std::lock_guard<std::mutex> lock(mutex_);
  printer_ = std::move(settings);
}

void Printers::Remove() {
  std::lock_guard<std::mutex> lock(mutex_);
  printer_.reset();
}

std::optional<PrinterSettings> Printers::Default() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return printer_;
}

// Arms a single failure: the next StartDocument clears the flag and fails, and the one after that
// works again.
void Printers::FailNextStartDoc() {
  std::lock_guard<std::mutex> lock(mutex_);
  failStartDoc_ = true;
}

void Printers::FailNextEndPage() {
  std::lock_guard<std::mutex> lock(mutex_);
  failEndPage_ = true;
}

// Pages come in the order their jobs were started, and numbering begins again at 1 in each job.
// The images are copied, so the result stays valid after the lock is released.
std::vector<PrintedPage> Printers::Pages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<PrintedPage> pages;
  for (const Job& job : jobs_) {
    if (!job.finished) continue;
    for (std::size_t i = 0; i < job.pages.size(); ++i)
      pages.push_back(PrintedPage{job.name, static_cast<int>(i + 1), job.pages[i]});
  }
  return pages;
}

int Printers::DocumentsStarted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(jobs_.size());
}

std::optional<int> Printers::StartDocument(const std::u16string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The flag is exchanged first, so an armed failure is used up even when no printer is installed.
  if (std::exchange(failStartDoc_, false) || !printer_) return std::nullopt;
  jobs_.push_back(Job{name, {}, false});
  // The number is the new size of the list, so it counts from 1 and job 3 is jobs_[2].
  return static_cast<int>(jobs_.size());
}

bool Printers::AddPage(int job, std::vector<BYTE> png) {
  std::lock_guard<std::mutex> lock(mutex_);
  // An armed failure is spent on this call even if the job number is out of range.
  if (std::exchange(failEndPage_, false) || job < 1 || job > static_cast<int>(jobs_.size())) return false;
  jobs_[static_cast<std::size_t>(job - 1)].pages.push_back(std::move(png));
  return true;
}

bool Printers::FinishDocument(int job) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (job < 1 || job > static_cast<int>(jobs_.size())) return false;
  jobs_[static_cast<std::size_t>(job - 1)].finished = true;
  return true;
}

void Printers::AbortDocument(int job) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (job < 1 || job > static_cast<int>(jobs_.size())) return;
  // The job itself stays in the list, since removing it would shift the numbers of later jobs.
  // DocumentsStarted goes on counting it.
  jobs_[static_cast<std::size_t>(job - 1)].pages.clear();
}

int PrinterDeviceCaps(const DeviceContext& dc, int index) {
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return dc.dpi;
    case HORZRES:
      // The surface covers the printable area; the PHYSICAL values describe the whole sheet and
      // where that area begins on it.
      return dc.surface->Width();
    case VERTRES:
      return dc.surface->Height();
    case PHYSICALWIDTH:
      return dc.sheet.cx;
    case PHYSICALHEIGHT:
      return dc.sheet.cy;
    case PHYSICALOFFSETX:
      return dc.printableOffset.x;
    case PHYSICALOFFSETY:
      return dc.printableOffset.y;
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case TECHNOLOGY:
      return DT_RASPRINTER;
    default:
      return 0;
  }
}

}  // namespace platform
