// The message box shown last on the test's machine, taken so the next check starts afresh.
#pragma once

#include <optional>

#include "platform/machine/Machine.h"
#include "platform/user/MessageBoxes.h"

inline std::optional<platform::MessageBoxRecord> TakeLastMessageBox(platform::Machine& machine) {
  auto& boxes = machine.Get<platform::MessageBoxes>();
  auto last = boxes.Last();
  boxes.Clear();
  return last;
}
