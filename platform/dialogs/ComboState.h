// What a drop-down combo box keeps: its items and selection, and while it is dropped, the
// "ComboLBox" popup that shows them with its own highlighted row.
#pragma once

#include <string>

#include "platform/dialogs/ItemList.h"
#include "win/user.h"

namespace platform {

struct ComboState : ItemList {
  int droppedHeight = 0;  // the window's height as made: the face and the dropped list
  int droppedWidth = 0;   // CB_SETDROPPEDWIDTH's least width of the dropped list
  HWND list = nullptr;    // the dropped list, null while the combo box is closed
  int hot = kNone;        // the dropped list's highlighted row
  HWND edit = nullptr;    // CBS_DROPDOWN's edit field
  WNDPROC editProc = nullptr;
  bool writingEdit = false;  // the combo box sets the edit's text: no typing to notice
  bool Dropped() const { return list != nullptr; }
};

// The dropped list asks its combo box to close, choosing the highlighted row when wParam is TRUE.
constexpr UINT kComboCloseUp = WM_USER + 0x300;

// CBS_DROPDOWN's edit field over the face left of the button, which passes the keys that drop,
// move and close the list to its combo box.
void MakeComboEdit(HWND combo, ComboState& state);
void PlaceComboEdit(HWND combo, const ComboState& state);
// The edit field shows `text` (the chosen item's).
void WriteComboEdit(ComboState& state, const std::u16string& text);

// Opens the dropped list of a combo box below its face (above it where the work area ends
// first), as tall as its items up to the height the combo box was made with, and gives it the
// mouse until it closes.
HWND OpenComboList(HWND combo, ComboState& state);
// Shows the highlighted row, scrolling it into view.
void ShowComboHot(HWND list, ComboState& state);

}  // namespace platform
