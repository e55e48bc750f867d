// Test control: the machine's printer and what it printed. A machine starts without a printer;
// a test installs one (the default printer) with its paper, resolution and the offset of the
// printable area, and may make StartDocW or EndPage fail. Every page a document finishes
// (EndPage) is kept as a PNG of the whole sheet, white where nothing was drawn; a document ended
// by AbortDoc, or one whose EndDoc failed, keeps none.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/Machine.h"
#include "win/gdi.h"

namespace platform {

class DeviceContext;

struct PrinterSettings {
  std::u16string name = u"Office Printer";
  int dpi = 300;
  // Letter paper, in thousandths of an inch.
  SIZE paper{8500, 11000};
  // Where the printable area starts on the sheet, in device pixels; it ends as far from the
  // opposite edges.
  POINT offset{50, 50};
};

struct PrintedPage {
  std::u16string document;
  int number = 0;  // 1-based, within its document
  std::vector<BYTE> png;
};

class Printers : public Machine::Component {
 public:
  void Install(PrinterSettings settings);
  void Remove();
  std::optional<PrinterSettings> Default() const;

  // The next StartDocW or EndPage fails (once each time it is asked for).
  void FailNextStartDoc();
  void FailNextEndPage();

  // The pages of every document printed to its end, oldest first.
  std::vector<PrintedPage> Pages() const;
  // Documents started, whether or not they printed.
  int DocumentsStarted() const;

  // The printer's side.
  std::optional<int> StartDocument(const std::u16string& name);  // the job, or nothing on failure
  bool AddPage(int job, std::vector<BYTE> png);
  bool FinishDocument(int job);
  void AbortDocument(int job);

 private:
  struct Job {
    std::u16string name;
    std::vector<std::vector<BYTE>> pages;
    bool finished = false;
  };

  mutable std::mutex mutex_;
  std::optional<PrinterSettings> printer_;
  bool failStartDoc_ = false;
  bool failEndPage_ = false;
  std::vector<Job> jobs_;  // job n is jobs_[n - 1]
};

// GetDeviceCaps of a printer DC.
int PrinterDeviceCaps(const DeviceContext& dc, int index);

}  // namespace platform
