/*
 * Holds a queue of user actions to play and a record of the menus shown, both guarded by one mutex
 * so that a test thread and the menu's loop can share them. Readers get copies.
 */
#include "platform/menus/Menus.h"

namespace platform {

void Menus::QueueChoice(UINT id, int button) {
  std::lock_guard<std::mutex> lock(mutex_);
  actions_.push_back(Action{false, id, button});
}

void Menus::QueueDismissal() {
  std::lock_guard<std::mutex> lock(mutex_);
  actions_.push_back(Action{true, 0, VK_LBUTTON});
}

void Menus::SetManual(bool manual) {
  std::lock_guard<std::mutex> lock(mutex_);
  manual_ = manual;
}

bool Menus::Manual() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return manual_;
}

std::vector<ShownMenu> Menus::Shown() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return shown_;
}

std::optional<ShownMenu> Menus::Last() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (shown_.empty()) return std::nullopt;
  return shown_.back();
}

// Manual mode is left as it was.
void Menus::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  shown_.clear();
  actions_.clear();
}

void Menus::Record(ShownMenu menu) {
  std::lock_guard<std::mutex> lock(mutex_);
  shown_.push_back(std::move(menu));
}

std::optional<Menus::Action> Menus::TakeAction() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Manual mode holds actions back without discarding them: they are handed out, oldest first,
  // once it is switched off.
  if (manual_ || actions_.empty()) return std::nullopt;
  Action action = actions_.front();
  actions_.pop_front();
  return action;
}

}  // namespace platform
