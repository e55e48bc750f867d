/*
 * Exercises PrintDlgW against a fresh machine whose printer, if any, is installed by the test.
 * Answers are queued before the call because it blocks until the dialog ends, and the recorded
 * dialogs then tell what was shown. The request is shared by the calls within a test, so flags and
 * a DC left by one call are still there for the next.
 */
#include <gtest/gtest.h>

#include "platform/commdlg/PrintDialogs.h"
#include "platform/gdi/Printers.h"
#include "platform/machine/TestMachine.h"
#include "win/commdlg.h"
#include "win/gdi.h"
#include "win/user.h"

namespace {

class PrintDlg : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"PrintOwner";
    ASSERT_NE(RegisterClassW(&wc), 0);
    owner = CreateWindowExW(0, u"PrintOwner", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                            nullptr);
    SetForegroundWindow(owner);
    request.lStructSize = sizeof(request);
    request.hwndOwner = owner;
    request.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION;
  }
  void TearDown() override {
    // A DC handed back through PD_RETURNDC belongs to the caller, so it is deleted here even when
    // an assertion ended the test early.
    if (request.hDC != nullptr) DeleteDC(request.hDC);
    DestroyWindow(owner);
  }

  platform::PrintDialogs& dialogs() { return machine->Get<platform::PrintDialogs>(); }
  platform::Printers& printers() { return machine->Get<platform::Printers>(); }

  platform::TestMachine machine;
  HWND owner = nullptr;
  PRINTDLGW request{};
};

TEST_F(PrintDlg, PrintGivesADcOfThePrinterOfferedWhileTheOwnerWaited) {
  printers().Install(platform::PrinterSettings{});
  dialogs().QueuePrint();
  ASSERT_TRUE(PrintDlgW(&request));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  ASSERT_NE(request.hDC, nullptr);
  EXPECT_EQ(GetDeviceCaps(request.hDC, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(request.hDC, LOGPIXELSX), 300);
  const auto shown = dialogs().Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].owner, owner);
  EXPECT_EQ(shown[0].printer, u"Office Printer");
  EXPECT_FALSE(shown[0].ownerEnabled) << "modal to its owner";
  EXPECT_TRUE(IsWindowEnabled(owner));
  // The recorded handle outlives its window, which must be gone once the call returns.
  EXPECT_FALSE(IsWindow(shown[0].window));
}

TEST_F(PrintDlg, CancelOrNoAnswerGivesFalseWithoutAnErrorOrDc) {
  printers().Install(platform::PrinterSettings{});
  dialogs().QueueCancel();
  EXPECT_FALSE(PrintDlgW(&request));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_EQ(request.hDC, nullptr);
  // The first call used up the only queued answer.
  EXPECT_FALSE(PrintDlgW(&request)) << "nothing queued cancels";
  EXPECT_EQ(dialogs().Shown().size(), 2u);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(PrintDlg, WithoutAPrinterOrWithABadRequestNoDialogShows) {
  // This answer is never taken, since each call below fails or finishes before a dialog opens. If
  // one did open, it would be recorded and the checks for an empty list would fail.
  dialogs().QueuePrint();
  EXPECT_FALSE(PrintDlgW(&request));
  EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEFAULTPRN);
  printers().Install(platform::PrinterSettings{});
  // Works on a copy so that the shared request keeps its valid size for the last call.
  PRINTDLGW small = request;
  small.lStructSize = sizeof(small) - 8;
  EXPECT_FALSE(PrintDlgW(&small));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
  EXPECT_FALSE(PrintDlgW(nullptr));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
  EXPECT_TRUE(dialogs().Shown().empty());

  request.Flags |= PD_RETURNDEFAULT;
  ASSERT_TRUE(PrintDlgW(&request)) << "the default printer is taken without a dialog";
  EXPECT_NE(request.hDC, nullptr);
  EXPECT_TRUE(dialogs().Shown().empty());
}

}  // namespace
