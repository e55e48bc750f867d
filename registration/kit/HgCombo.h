// A drop-down combo box (COMBO) offering the items of a named list; in values mode an item
// "shown^value" shows its first part and reports the value as its data. The check state holds
// the selected index; the empty value (the first item's text after filling) counts as no choice.
#pragma once

#include <string>

#include "afx/CComboBox.h"
#include "registration/kit/HgControl.h"
#include "registration/kit/HgStringList.h"
#include "registration/kit/ListSwapAttachment.h"

struct PageScriptArguments;

class HgCombo : public CComboBox, public HgControl, public ListSwapTarget {
 public:
  // Flags.
  static constexpr DWORD kEditable = 0x1;
  static constexpr DWORD kKeepEmptyValue = 0x2;
  static constexpr DWORD kValuesMode = 0x4;
  static constexpr DWORD kCreatedHidden = 0x100000;

  // A script's combo box, its flags ORed with the script's default flags.
  HgCombo(const PageScriptArguments& arguments, HgWind& parent);
  // A drop-down list of a scaled rectangle; the two values are not used.
  HgCombo(const FourCharCode& code, const RECT& rect, LONG controlId, LONG, LONG, HgWind& parent);
  ~HgCombo() override;

  bool IsCreated() const { return m_hWnd != nullptr; }
  const std::u16string& GetInitialText() const { return initialText_; }
  const std::u16string& GetEmptyValue() const { return emptyValue_; }

  // The list's items replace the combo's; the list's name becomes the label; the first item
  // is selected.
  void FillFromList(const HgStringList& list) override;

  // Selects the index clamped to the items (none in an empty box, state 0).
  LONG SetCheck(LONG index) override;
  // Reads the selection again and sets it, so that the check event is raised. A text typed
  // into an editable box selects no item: it stays, and the state is CB_ERR.
  LONG GetCheck(WCHAR* buffer = nullptr, int max = 0) override;
  // An item's text (without regard to case), else in values mode an item's value, else with
  // kEditable the text in the edit field. The check state follows at the next GetCheck.
  void SetValue(std::u16string_view text) override;
  // The window text: the selected item's, or the edit field's.
  int GetValue(WCHAR* buffer, int max) override;
  void GetValueAndData(WCHAR* buffer, int max, WCHAR** data, int dataMax) override;
  WCHAR* GetData(WCHAR* buffer, int max) override;
  bool Validate() override;

 protected:
  void OnSelChange();
  void OnDropDown();
  HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);

  DECLARE_MESSAGE_MAP()

 private:
  void Make(const FourCharCode& code, RECT rect, LONG controlId, DWORD flags, HgWind& parent);
  bool ValuesMode() { return (GetFlags() & kValuesMode) != 0; }
  // The value-list entry of the selection (GetCheck) in values mode; null otherwise.
  const std::u16string* SelectedValue();

  std::u16string emptyValue_;
  std::u16string initialText_;
  HgStringList values_;
};
