// The strings of a list box or a combo box, each with its item data, in insertion or sorted
// order, and the selected one.
#pragma once

#include <string>
#include <algorithm>
#include <vector>

#include "platform/dialogs/ControlState.h"
#include "win/user.h"

namespace platform {

class ItemList : public ControlState::Object {
 public:
  static constexpr int kNone = -1;  // LB_ERR and CB_ERR

  // The new item's index; `sorted` places it by the case-insensitive order.
  int Add(std::u16string text, bool sorted);
  // At `index`, or at the end for -1; kNone past the end.
  int Insert(int index, std::u16string text);
  // The number left, or kNone for a bad index; the selection follows its item.
  int Delete(int index);
  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  const std::u16string* Text(int index) const;
  LPARAM Data(int index) const;
  bool SetData(int index, LPARAM data);
  // The first item after `start` (from the first for -1), wrapping round, whose text begins with
  // `text` (or equals it when `exact`), without regard to case; kNone when none does.
  int Find(int start, const std::u16string& text, bool exact) const;
  // A typed character: the next item after `from` that begins with it.
  int ByLetter(WCHAR c, int from) const { return c < 0x20 ? kNone : Find(from, std::u16string(1, c), false); }

  // The messages list boxes and combo boxes share, by their list box numbers (LB_ADDSTRING,
  // LB_GETTEXT...); false for others.
  bool Handle(UINT listMessage, WPARAM wParam, LPARAM lParam, bool sorted, LRESULT& result);

  int selection = kNone;
  int top = 0;  // the first item shown

 private:
  struct Item {
    std::u16string text;
    LPARAM data = 0;
  };
  std::vector<Item> items_;
};

}  // namespace platform
