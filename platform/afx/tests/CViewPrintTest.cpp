// The view's print command on the machine's printer: the printing steps in order around one
// page, the print dialog's answer, and jobs that fail after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afx/CView.h"
#include "platform/commdlg/PrintDialogs.h"
#include "platform/gdi/PngImage.h"
#include "platform/gdi/Printers.h"
#include "platform/machine/TestMachine.h"

namespace {

// Each override appends a word to steps, so one comparison checks both which hooks ran and in what
// order.
class RecordingView : public CView {
 public:
  std::vector<std::string> steps;
  BOOL jobFailed = FALSE;
  // BOOL is an integer type, so -1 can stand beside TRUE and FALSE as a third state.
  BOOL prepareAnswer = -1;  // -1: the framework's own preparation
  LOGFONTW pointFont{};

 protected:
  void OnDraw(CDC*) override { steps.push_back("draw"); }
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
    steps.push_back("prepare");
    return prepareAnswer == -1 ? CView::OnPreparePrinting(pInfo) : prepareAnswer;
  }
  // The text depends on the device context, so "begin printing" also proves that the hook received
  // one in printing state.
  void OnBeginPrinting(CDC* pDC, CPrintInfo*) override { steps.push_back(pDC->IsPrinting() ? "begin printing" : "begin"); }
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override {
    // The base goes first because it settles m_bContinuePrinting, which the recorded text reads.
    CView::OnPrepareDC(pDC, pInfo);
    steps.push_back("page " + std::to_string(pInfo->m_nCurPage) + (pInfo->m_bContinuePrinting ? "" : " stop"));
  }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    steps.push_back("print");
    // Units are hundredths of an inch with y growing upwards, hence the negative y values below.
    // The mode must be set before the font is made, since the point size is converted to logical
    // units through this device context.
    pDC->SetMapMode(MM_LOENGLISH);
    CFont font;
    LOGFONTW log{};
    log.lfHeight = 120;  // 12 points
    font.CreatePointFontIndirect(&log, pDC);
    font.GetLogFont(&pointFont);
    pDC->SelectObject(CBrush::FromHandle(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    pDC->Rectangle(100, -100, 200, -200);
    // The base implementation calls OnDraw, which is why "draw" follows "print" in the steps.
    CView::OnPrint(pDC, pInfo);
  }
  void OnEndPrinting(CDC*, CPrintInfo* pInfo) override {
    steps.push_back("end");
    jobFailed = pInfo->m_bJobFailed;
  }
};

class ViewPrinting : public ::testing::Test {
 protected:
  ViewPrinting() {
    printers().Install(platform::PrinterSettings{});
    // The window title becomes the name of the printed document.
    view.CreateEx(0, nullptr, u"Registration Form", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0);
  }
  platform::Printers& printers() { return machine->Get<platform::Printers>(); }
  platform::PrintDialogs& dialogs() { return machine->Get<platform::PrintDialogs>(); }

  // Declared before the view, so the machine exists when the view's window is made and outlives
  // the view.
  platform::TestMachine machine;
  RecordingView view;
};

TEST_F(ViewPrinting, ThePrintCommandPrintsOnePageThroughEveryStep) {
  // The answer is queued first because SendMessage returns only after the whole print command has
  // run.
  dialogs().QueuePrint();
  view.SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  // Page 2 is prepared only to learn that printing stops, so it gets no "print" or "draw".
  const std::vector<std::string> expected = {"prepare", "begin printing", "page 1", "print", "draw", "page 2 stop", "end"};
  EXPECT_EQ(view.steps, expected);
  EXPECT_FALSE(view.jobFailed);
  ASSERT_EQ(dialogs().Shown().size(), 1u);
  EXPECT_EQ(dialogs().Shown()[0].owner, view.GetSafeHwnd());

  const auto pages = printers().Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].document, u"Registration Form");
  const auto sheet = platform::DecodePng(pages[0].png);
  ASSERT_TRUE(sheet.has_value());
  // (100, -100) in hundredths of an inch is 300 pixels into the printable area, 50 from the edge.
  auto at = [&](int x, int y) { return sheet->rgba[(static_cast<size_t>(y) * static_cast<size_t>(sheet->width) + static_cast<size_t>(x)) * 4]; };
  // The square's left edge is at pixel 350. This sample lies 10 pixels inside it and is black; the
  // next lies 10 pixels outside on the same row and is white.
  EXPECT_EQ(at(50 + 310, 50 + 310), 0);
  EXPECT_EQ(at(50 + 290, 50 + 310), 255);
  // 12 points at 300 dpi are 50 pixels, a sixth of an inch: 17 hundredths.
  EXPECT_EQ(view.pointFont.lfHeight, -17);
}

// A cancelled dialog and a refused preparation both stop before the begin hook, so the end hook
// does not run either. The refusal comes before the dialog, which leaves the shown count at 1 from
// the first attempt.
TEST_F(ViewPrinting, ACancelledDialogOrARefusedPreparationPrintsNothing) {
  dialogs().QueueCancel();
  view.OnFilePrint();
  EXPECT_EQ(view.steps, std::vector<std::string>{"prepare"});
  view.steps.clear();
  view.prepareAnswer = FALSE;
  view.OnFilePrint();
  EXPECT_EQ(view.steps, std::vector<std::string>{"prepare"});
  EXPECT_EQ(dialogs().Shown().size(), 1u);
  EXPECT_EQ(printers().DocumentsStarted(), 0);
}

TEST_F(ViewPrinting, AJobFailingAfterTheDialogEndsPrintingWithoutAPage) {
  struct Case {
    const char* what;
    // A pointer to member lets each row choose which failure to arm just before printing.
    void (platform::Printers::*fail)();
    std::vector<std::string> steps;
  };
  // The end hook runs in both cases. When EndPage fails, page 1 has already been drawn, but page 2
  // is not prepared.
  const std::vector<Case> cases = {
      {"StartDoc", &platform::Printers::FailNextStartDoc, {"prepare", "begin printing", "end"}},
      {"EndPage", &platform::Printers::FailNextEndPage, {"prepare", "begin printing", "page 1", "print", "draw", "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view.steps.clear();
    dialogs().QueuePrint();
    (printers().*c.fail)();
    view.OnFilePrint();
    EXPECT_EQ(view.steps, c.steps);
    EXPECT_TRUE(view.jobFailed);
  }
  EXPECT_TRUE(printers().Pages().empty());
}

}  // namespace
