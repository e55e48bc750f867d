/*
 * Keeps the strings, item data, selection and scroll position behind a list window. Handle turns a
 * message into a call of one of the methods and puts the answer in result, while its return value
 * says only whether the message was one it knows. Insert and Delete shift the selection so that it
 * stays on the same item. The window code also sets selection and top directly.
 */
#include "platform/dialogs/ItemList.h"

#include "win/text.h"

namespace platform {

int ItemList::Add(std::u16string text, bool sorted) {
  int at = Count();
  // The new string goes before the first item that sorts after it, so equal strings keep the order
  // they were added in. The scan relies on the list being sorted already.
  if (sorted)
    for (int i = 0; i < Count(); ++i)
      if (lstrcmpiW(text.c_str(), items_[static_cast<std::size_t>(i)].text.c_str()) < 0) {
        at = i;
        break;
      }
  return Insert(at, std::move(text));
}

int ItemList::Insert(int index, std::u16string text) {
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return kNone;
  items_.insert(items_.begin() + index, Item{std::move(text), 0});
  if (selection >= index) ++selection;
  return index;
}

int ItemList::Delete(int index) {
  if (!Valid(index)) return kNone;
  items_.erase(items_.begin() + index);
  if (selection == index) selection = kNone;
  else if (selection > index) --selection;
  // For an emptied list the inner min gives -1, which the outer max turns into 0.
  top = std::max(0, std::min(top, Count() - 1));
  return Count();
}

void ItemList::Clear() {
  items_.clear();
  selection = kNone;
  top = 0;
}

const std::u16string* ItemList::Text(int index) const {
  return Valid(index) ? &items_[static_cast<std::size_t>(index)].text : nullptr;
}

LPARAM ItemList::Data(int index) const { return Valid(index) ? items_[static_cast<std::size_t>(index)].data : kNone; }

bool ItemList::SetData(int index, LPARAM data) {
  if (!Valid(index)) return false;
  items_[static_cast<std::size_t>(index)].data = data;
  return true;
}

int ItemList::Find(int start, const std::u16string& text, bool exact) const {
  const int count = Count();
  if (!Valid(start)) start = -1;
  for (int step = 1; step <= count; ++step) {
    // With 3 items and start 1 this visits 2, 0 and then 1, so the start item is tried last. An
    // empty list skips the loop, which keeps the modulo from dividing by zero.
    const int i = (start + step) % count;
    const std::u16string& item = items_[static_cast<std::size_t>(i)].text;
    const std::u16string compared = exact ? item : item.substr(0, text.size());
    if (lstrcmpiW(compared.c_str(), text.c_str()) == 0) return i;
  }
  return kNone;
}

bool ItemList::Handle(UINT listMessage, WPARAM wParam, LPARAM lParam, bool sorted, LRESULT& result) {
  const auto index = static_cast<int>(wParam);
  const auto* text = reinterpret_cast<LPCWSTR>(lParam);
  switch (listMessage) {
    case LB_ADDSTRING:
      result = text == nullptr ? kNone : Add(text, sorted);
      return true;
    case LB_INSERTSTRING:
      result = text == nullptr ? kNone : Insert(index, text);
      return true;
    case LB_DELETESTRING:
      result = Delete(index);
      return true;
    case LB_RESETCONTENT:
      Clear();
      result = 0;
      return true;
    case LB_GETCOUNT:
      result = Count();
      return true;
    case LB_GETTEXT:
    case LB_GETTEXTLEN: {
      const std::u16string* item = Text(index);
      result = item == nullptr ? kNone : static_cast<LRESULT>(item->size());
      // The terminator is copied too, so the caller's buffer must hold one unit more than the
      // length returned.
      if (item != nullptr && listMessage == LB_GETTEXT && lParam != 0)
        std::copy(item->c_str(), item->c_str() + item->size() + 1, reinterpret_cast<WCHAR*>(lParam));
      return true;
    }
    case LB_SETCURSEL:
      // An index out of range, -1 included, clears the selection and so answers kNone.
      selection = Valid(index) ? index : kNone;
      result = selection;
      return true;
    case LB_GETCURSEL:
      result = selection;
      return true;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
      result = text == nullptr ? kNone : Find(index, text, listMessage == LB_FINDSTRINGEXACT);
      // Without a match the old selection stays.
      if (listMessage == LB_SELECTSTRING && result != kNone) selection = static_cast<int>(result);
      return true;
    }
    case LB_GETITEMDATA:
      result = Data(index);
      return true;
    case LB_SETITEMDATA:
      result = SetData(index, lParam) ? 0 : kNone;
      return true;
    default:
      return false;
  }
}

}  // namespace platform
