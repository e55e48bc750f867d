// A date as three popups for month, day and year (DATEFIELD). The day list always offers the
// days of the chosen month; a constraint makes a partly chosen date incomplete and can refuse a
// date after today.
#pragma once

#include <array>
#include <string>

#include "registration/kit/HgBasicWindow.h"
#include "registration/kit/HgStringList.h"

class HgPopup;

class HgDateField : public HgBasicWindow {
 public:
  // Flags: always set on a date field.
  static constexpr DWORD kDateFieldFlag = 0x100;
  // Part width before scaling; each popup is this less a gap wide.
  static constexpr int kPartWidth = 64;
  static constexpr int kPartGap = 5;
  enum Part { kMonth = 0, kDay = 1, kYear = 2 };

  // The month and year popups are filled when the arguments bring both lists.
  HgDateField(const PageScriptArguments& arguments, HgWind& parent);
  ~HgDateField() override;

  // The day popup offers count - 1 days after its caption; a later choice falls back to the last.
  void SetDayCount(int count);
  // Keeps the day list right for the chosen month (and, for February, year), then raises 1001.
  void AdjustDays();

  // "month/day/year", the month by number.
  void SetValue(std::u16string_view text) override;
  // Empty when nothing is chosen, else "5/17/1970".
  int GetValue(WCHAR* buffer, int max) override;
  void SetConstraint(Constraint* constraint) override;
  void SetFont(const HgFont* font) override;
  LRESULT OnEvent(HgWind* source, int event, LPARAM data) override;
  bool Validate() override;

  HgPopup* GetPart(Part part) const { return parts_[part]; }
  // The part the last validation stopped at, or -1.
  int GetFailingPart() const { return failing_; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSetFocus(CWnd* pOldWnd);
  LRESULT OnEnableMessage(WPARAM enabled, LPARAM);

  DECLARE_MESSAGE_MAP()

 private:
  bool AnyChosen() const;
  std::u16string PartText(Part part) const;
  int PartNumber(Part part) const;
  // Whether the chosen date, completed with today's parts, lies after today.
  bool InFuture() const;
  // The popups' checks, each silent, with the constraint required for the while; -1 when all pass.
  int FirstIncompletePart(Constraint& constraint);

  std::array<HgPopup*, 3> parts_{};
  // Kept with the field and never filled.
  std::array<HgStringList, 3> spareLists_;
  int failing_ = -1;
};
