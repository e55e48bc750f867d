// A recording wizard controller whose window is a real top-level dialog (the test resources'
// "KITWIND"): the commands that reach it are recorded as "Command <id>", and showing the first
// page sizes the window to the WIND rectangle (scaled), shows that page alone and restores its
// default button. Events that reach the controller are recorded too.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "afx/CDialog.h"
#include "registration/kit/AccessibilitySettings.h"
#include "registration/kit/HgBasicDialog.h"
#include "registration/kit/tests/RecordingController.h"

namespace kittest {

class DialogController : public RecordingController {
 public:
  explicit DialogController(const RECT& rect) : rect_(rect), window_(*this) {
    window_.Create(u"KITWIND");
    SetWindow(&window_);
  }

  void ShowFirstPage() override {
    RecordingController::ShowFirstPage();
    RECT rect = rect_;
    ScaleRectForDpi(rect);
    window_.SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
    HgList<HgWind*>& pages = GetChildren();
    for (int i = 0; i < pages.GetCount(); ++i) (*pages.GetAt(i))->Show(i == 0);
    window_.SetForegroundWindow();
    if (pages.GetCount() > 0)
      if (auto* first = dynamic_cast<HgBasicDialog*>(*pages.GetAt(0))) first->RestoreDefaultButton();
  }

  // Events that climb the tree to the controller, recorded as "Event <source code> <event>",
  // their data in eventData; then onEvent runs, when set.
  LRESULT OnEvent(HgWind* source, int event, LPARAM data) override {
    calls.push_back("Event " + (source != nullptr ? Narrow(source->GetCode()) : std::string("-")) + " " +
                    std::to_string(event));
    eventData.push_back(data);
    if (onEvent) onEvent(source, event, data);
    return 0;
  }

  std::vector<LPARAM> eventData;
  std::function<void(HgWind* source, int event, LPARAM data)> onEvent;

  CDialog& Dialog() { return window_; }

 private:
  class TopDialog : public CDialog {
   public:
    explicit TopDialog(DialogController& owner) : owner_(owner) {}
    ~TopDialog() override { DestroyWindow(); }

   protected:
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
      owner_.calls.push_back("Command " + std::to_string(LOWORD(wParam)));
      return TRUE;
    }
    void OnOK() override {}
    void OnCancel() override {}

   private:
    DialogController& owner_;
  };

  RECT rect_;
  TopDialog window_;
};

}  // namespace kittest
