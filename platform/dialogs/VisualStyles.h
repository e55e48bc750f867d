// Visual styles on the machine: every standard control of XP and later is drawn themed unless its
// theme was turned off (SetWindowTheme with empty lists). A themed check box or radio button draws
// its text in the button-text colour whatever its parent chose. The calls are kept for tests.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/machine/Machine.h"
#include "win/types.h"

namespace platform {

class VisualStyles : public Machine::Component {
 public:
  struct Call {
    HWND window = nullptr;
    bool themeOff = false;  // both lists empty
  };

  explicit VisualStyles(Machine&) {}

  static bool Themed(HWND window);
  void Set(HWND window, LPCWSTR appName, LPCWSTR idList);
  // Test control: the SetWindowTheme calls, in order.
  std::vector<Call> Calls() const;

 private:
  mutable std::mutex mutex_;
  std::set<HWND> off_;
  std::vector<Call> calls_;
};

}  // namespace platform
