// A push button that opens a popup menu of a named list's items (POPUP; the date field's
// parts). Items "-|text" start a menu column, "->text" a submenu and "--" end it; in values
// mode an item "shown^value" reports the value as its data. The check state holds the chosen
// index; choosing item i (command id i + 1) shows its text.
#pragma once

#include <string>

#include "afx/CMenu.h"
#include "registration/kit/HgPushButton.h"
#include "registration/kit/HgStringList.h"

class HgPopup : public HgPushButton {
 public:
  static constexpr DWORD kValuesMode = 0x4;
  // The highest command id a choice may carry.
  static constexpr UINT kMaxCommand = 800;

  // A script's popup: the caption shown before a choice, split at '^'.
  HgPopup(const PageScriptArguments& arguments, HgWind& parent);
  // An empty caption.
  HgPopup(const FourCharCode& code, const RECT& rect, LONG controlId, LONG userValue, DWORD flags, HgWind& parent,
          bool scale);

  HMENU GetMenu() const { return menu_.m_hMenu; }
  const std::u16string& GetEmptyValue() const { return emptyValue_; }
  int GetItemCount() const { return itemCount_; }

  void FillFromList(const HgStringList& list);

  // Also shows the text of that item.
  LONG SetCheck(LONG index) override;
  // The first item whose value (values mode) or text equals the text exactly; in values mode
  // then the last whose text does; else the first item.
  void SetValue(std::u16string_view text) override;
  int GetValue(WCHAR* buffer, int max) override;
  void GetValueAndData(WCHAR* buffer, int max, WCHAR** data, int dataMax) override;
  bool Validate() override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnLButtonDown(UINT flags, CPoint point);
  void OnKeyUp(UINT key, UINT repeat, UINT flags);
  UINT OnGetDlgCode();

  DECLARE_MESSAGE_MAP()

 private:
  void MakeMenu();
  void Open();
  bool ValuesMode() { return (GetFlags() & kValuesMode) != 0; }
  std::u16string MenuText(UINT id);

  CMenu menu_;
  std::u16string emptyValue_;
  HgStringList values_;
  int itemCount_ = 0;
};
