/*
 * Works out which button a message box chooses by default and keeps a log of beeps, which
 * MessageBeep fills on the current machine.
 */
#include "platform/user/MessageBoxes.h"

#include <array>

#include "win/errors.h"
#include "win/user.h"

namespace platform {

namespace {
// Buttons of each MB_ type in the order they stand in the box; 0 ends a row.
constexpr std::array<std::array<int, 3>, 7> kButtons{{
    {IDOK, 0, 0},
    {IDOK, IDCANCEL, 0},
    {IDABORT, IDRETRY, IDIGNORE},
    {IDYES, IDNO, IDCANCEL},
    {IDYES, IDNO, 0},
    {IDRETRY, IDCANCEL, 0},
    {IDCANCEL, IDTRYAGAIN, IDCONTINUE},
}};
}  // namespace

// MB_YESNOCANCEL with MB_DEFBUTTON2 gives index 1 and so IDNO. MB_OK with MB_DEFBUTTON2 meets the
// 0 that ends the row and falls back to IDOK.
int MessageBoxes::DefaultAnswer(UINT type) {
  const UINT buttons = type & MB_TYPEMASK;
  if (buttons >= kButtons.size()) return 0;
  const auto& row = kButtons[buttons];
  const UINT index = (type & MB_DEFMASK) >> 8;
  if (index < row.size() && row[index] != 0) return row[index];
  return row[0];
}

void MessageBoxes::NoteBeep(UINT type) {
  std::lock_guard<std::mutex> lock(mutex_);
  beeps_.push_back(type);
}

// Returns a copy, so the caller can read it while other threads add beeps.
std::vector<UINT> MessageBoxes::Beeps() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return beeps_;
}

}  // namespace platform

BOOL MessageBeep(UINT uType) {
  platform::Machine::Current().Get<platform::MessageBoxes>().NoteBeep(uType);
  return TRUE;
}
