// What the test control of a modal piece of user interface (message boxes, menus, file
// dialogs) keeps: each one shown, oldest first, the actions a test queued for the next ones, and
// the manual mode, in which none is played and a test thread drives the interface itself.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

template <class ShownT, class ActionT>
class UiScript {
 public:
  void SetManual(bool manual) {
    std::lock_guard<std::mutex> lock(mutex_);
    manual_ = manual;
  }
  bool Manual() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return manual_;
  }

  std::vector<ShownT> Shown() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return shown_;
  }
  std::optional<ShownT> Last() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (shown_.empty()) return std::nullopt;
    return shown_.back();
  }
  // Forgets what was shown and what was queued.
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    shown_.clear();
    actions_.clear();
  }

  // The interface's side.
  void Record(ShownT shown) {
    std::lock_guard<std::mutex> lock(mutex_);
    shown_.push_back(std::move(shown));
  }
  // The next queued action; nothing in manual mode or when none waits.
  std::optional<ActionT> TakeAction() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (manual_ || actions_.empty()) return std::nullopt;
    ActionT action = std::move(actions_.front());
    actions_.pop_front();
    return action;
  }

 protected:
  void Queue(ActionT action) {
    std::lock_guard<std::mutex> lock(mutex_);
    actions_.push_back(std::move(action));
  }

 private:
  mutable std::mutex mutex_;
  std::deque<ActionT> actions_;
  bool manual_ = false;
  std::vector<ShownT> shown_;
};

}  // namespace platform
