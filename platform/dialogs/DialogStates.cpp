/*
 * Maps each dialog window to its DialogState under one mutex. Find and Remove hand out copies, so
 * a changed copy has no effect on the map; changes go through Update or a new Add.
 */
#include "platform/dialogs/DialogStates.h"

namespace platform {

DialogStates& DialogStates::Current() { return Machine::Current().Get<DialogStates>(); }

void DialogStates::Add(HWND dialog, DialogState state) {
  std::lock_guard<std::mutex> lock(mutex_);
  states_[dialog] = state;
}

std::optional<DialogState> DialogStates::Find(HWND dialog) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = states_.find(dialog);
  if (it == states_.end()) return std::nullopt;
  return it->second;
}

// The callback runs with the non-recursive mutex held, so it must not call back into this object.
bool DialogStates::Update(HWND dialog, const std::function<void(DialogState&)>& change) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = states_.find(dialog);
  if (it == states_.end()) return false;
  change(it->second);
  return true;
}

std::optional<DialogState> DialogStates::Remove(HWND dialog) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = states_.find(dialog);
  if (it == states_.end()) return std::nullopt;
  DialogState state = it->second;
  states_.erase(it);
  return state;
}

}  // namespace platform
