// The kit node of every control with a check state or an index (buttons, the combo box, the
// popup): a check state, a user value (the event a push-type control raises) and a group link.
// In check-value mode the value is the text while checked and empty while not.
#pragma once

#include "registration/kit/HgWind.h"

class HgControl : public HgWind {
 public:
  // Flags.
  static constexpr DWORD kToggleStaysDown = 0x1;
  static constexpr DWORD kCheckValue = 0x2;

  explicit HgControl(HgWind* parent) : HgWind(parent) {}

  // The operations after HgWind's, in their slot order.
  // Null gives 0; otherwise SetCheck with the text's decimal value.
  virtual LONG SetCheckFromText(const WCHAR* text);
  // Raises the check-changed event with the new state (not while muted), then stores the state;
  // the groups rely on hearing it before it changes. A control the event deleted stores nothing.
  // Returns the previous state.
  virtual LONG SetCheck(LONG state);
  // The state, also as decimal text in a buffer of max characters when one is given.
  virtual LONG GetCheck(WCHAR* buffer = nullptr, int max = 0);
  virtual void SetGroupLink(HgWind* link) { groupLink_ = link; }
  // Returns the previous value.
  virtual LONG SetUserValue(LONG value);
  virtual LONG GetUserValue() { return userValue_; }

  // In check-value mode: checked by a text beginning with '1' or 'T', else unchecked.
  void SetValue(std::u16string_view text) override;
  // GetValueAndData reads the value through this too.
  int GetValue(WCHAR* buffer, int max) override;

  HgWind* GetGroupLink() const { return groupLink_; }
  // The state as stored, read without an event (a combo box's GetCheck raises one).
  LONG GetStoredCheck() const { return checkState_; }

 protected:
  // The state itself, whose address a click hands on as its event data.
  LONG& CheckState() { return checkState_; }
  bool CheckValueMode() { return (GetFlags() & kCheckValue) != 0; }

 private:
  HgWind* groupLink_ = nullptr;
  LONG userValue_ = 0;
  LONG checkState_ = 0;
};
