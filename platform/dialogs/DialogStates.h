// What the dialog manager keeps about each dialog beside its window: the font the template
// asked for, the base units its dialog units are measured in, the default button, the modal
// end and the keyboard cues.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/machine/Machine.h"
#include "win/user.h"

namespace platform {

struct DialogState {
  HFONT font = nullptr;  // the dialog's font (WM_SETFONT)
  bool ownsFont = false;  // made from the template, deleted with the dialog
  SIZE baseUnits{};       // average character width and height in pixels
  int defaultId = 0;      // DM_SETDEFID's id; 0: the first default push button's
  HWND focus = nullptr;   // the control to give the focus back to on activation
  bool ended = false;     // EndDialog was called
  bool enableOwner = false;  // the modal loop disabled the owner: EndDialog enables it again
  INT_PTR result = 0;
  WORD uiState = UISF_HIDEFOCUS | UISF_HIDEACCEL;
};

class DialogStates : public Machine::Component {
 public:
  static DialogStates& Current();

  void Add(HWND dialog, DialogState state);
  std::optional<DialogState> Find(HWND dialog) const;
  // Runs `change` on the state of a dialog; false when the window is no dialog.
  bool Update(HWND dialog, const std::function<void(DialogState&)>& change);
  std::optional<DialogState> Remove(HWND dialog);

 private:
  mutable std::mutex mutex_;
  std::unordered_map<HWND, DialogState> states_;
};

}  // namespace platform
