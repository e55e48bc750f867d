// The panel's dialog made on the test's own thread, modeless, on an installed panel's machine:
// the test pumps its messages and moves the manual clock step by step.
#pragma once

#include <chrono>
#include <memory>

#include "speaker/panel/CQuenbyDlg.h"
#include "speaker/panel/tests/PanelSession.h"

namespace panel_test {

class PanelHere {
 public:
  PanelHere();
  ~PanelHere();
  PanelHere(const PanelHere&) = delete;
  PanelHere& operator=(const PanelHere&) = delete;

  void Create();
  void Pump();
  void Advance(std::chrono::milliseconds by);

  PanelSession session;
  std::unique_ptr<CQuenbyDlg> dialog;

 private:
  ULONG_PTR gdiplus_ = 0;
};

}  // namespace panel_test
