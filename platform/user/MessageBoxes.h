// The message boxes programs show on the machine: each one is recorded, and tests script
// the buttons the user presses. A box is a real modal dialog (platform/dialogs): when it first
// waits for input, a queued answer clicks that button and no answer presses Enter, which
// chooses the default button. In manual mode nothing is pressed for the box: a test thread
// finds it and drives it with the machine's Input.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/Machine.h"
#include "platform/user/UiScript.h"
#include "win/types.h"

namespace platform {

struct MessageBoxRecord {
  HWND owner = nullptr;
  std::u16string text;
  std::u16string caption;
  UINT type = 0;
};

// Each box shown is recorded, and takes the next queued answer (TakeAction) unless the machine
// is in manual mode.
class MessageBoxes : public Machine::Component, public UiScript<MessageBoxRecord, int> {
 public:
  // The next box answers with this button id; boxes left unscripted press their default button.
  void QueueAnswer(int answer) { Queue(answer); }

  // The sounds MessageBeep played, by type, oldest first.
  void NoteBeep(UINT type);
  std::vector<UINT> Beeps() const;

  // The button that Enter would press: the one MB_DEFBUTTONn names, the first when there is no
  // such button; 0 for an unknown set of buttons.
  static int DefaultAnswer(UINT type);

 private:
  mutable std::mutex mutex_;
  std::vector<UINT> beeps_;
};

}  // namespace platform
