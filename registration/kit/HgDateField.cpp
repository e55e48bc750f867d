/*
 * Builds a date from three popups for month, day and year, and presents it as one value of the
 * form month/day/year. In each popup index 0 stands for no choice, so a day's index equals its
 * number. A new month or year leads to AdjustDays, which refits the day list and then reports the
 * change. Validation first looks for an incomplete part, then for a future date, and remembers the
 * failing part so that focus can go there. Events may delete the field, so a life token is checked
 * after them.
 */
#include "registration/kit/HgDateField.h"

#include <algorithm>
#include <optional>

#include "registration/kit/AccessibilitySettings.h"
#include "registration/kit/Constraint.h"
#include "registration/kit/ConstraintTexts.h"
#include "registration/kit/HgPopup.h"
#include "registration/kit/KitEvents.h"
#include "registration/kit/PageScriptArguments.h"
#include "registration/kit/StringTableMgr.h"
#include "registration/kit/ValidationMode.h"
#include "win/format.h"
#include "win/time.h"
#include "win/user.h"

namespace {

constexpr FourCharCode kPartCode("abcd");
constexpr FourCharCode kDateFieldSection("DFLD");
constexpr std::size_t kMaxDateText = 99;
constexpr int kDatePartText = 32;
constexpr int kLongMonthDays = 31;

// 2024 and 2000 are leap years, 1900 is not.
bool IsLeapYear(long year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysIn(int month, long year) {
  switch (month) {
    case 2: return IsLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    default: return kLongMonthDays;
  }
}

// A decimal number at the start of a text, as the runtime's wcstol reads it; nothing when none.
std::optional<long> NumberIn(const std::u16string& text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  if (at >= text.size() || text[at] < u'0' || text[at] > u'9') return std::nullopt;
  long value = 0;
  // The bound stops the loop after at most nine significant digits, so the value stays below
  // 1000000000 and fits a 32-bit long.
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9' && value < 100000000; ++at)
    value = value * 10 + (text[at] - u'0');
  return negative ? -value : value;
}

// Days since 1 March of year 0 of the proleptic Gregorian calendar.
long DayNumber(long year, int month, int day) {
  // Years are counted from March, which puts the leap day last: January and February belong to the
  // year before.
  if (month <= 2) --year;
  // The subtraction of 399 makes the division round down for negative years as well.
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long yearOfEra = year - era * 400;
  // 1 March gives 0, 31 December (153 * 9 + 2) / 5 + 30 = 305, and 29 February (153 * 11 + 2) / 5
  // + 28 = 365.
  const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 400 Gregorian years have 146097 days, so 1 March 2000 is 5 * 146097 = 730485.
  return era * 146097 + dayOfEra;
}

// The calendar's years.
constexpr long kFirstYear = 100;
constexpr long kLastYear = 9999;

}  // namespace

BEGIN_MESSAGE_MAP(HgDateField, HgBasicWindow)
  ON_WM_SETFOCUS()
  ON_MESSAGE(WM_ENABLE, &HgDateField::OnEnableMessage)
END_MESSAGE_MAP()

HgDateField::HgDateField(const PageScriptArguments& arguments, HgWind& parent) : HgBasicWindow(arguments, parent) {
  SetFlags(arguments.flags | kDateFieldFlag);
  // Without a window no parts are made, which is why other methods test them for null.
  if (!IsCreated()) return;
  RECT part{0, 0, kPartWidth, 0};
  ScaleRectForDpi(part);
  const int width = part.right;
  CRect client;
  GetClientRect(&client);
  for (int i = 0; i < 3; ++i) {
    // With a width of 100 and a gap of 4 the parts span 0 to 96, 100 to 196 and 200 to 296.
    const RECT place{i * width, 0, i * width + width - kPartGap, client.bottom};
    parts_[static_cast<std::size_t>(i)] = new HgPopup(kPartCode, place, i + 1, 1, GetFlags(), *this, false);
  }
  // The count includes the caption at index 0, so this offers the days 1 to 31.
  SetDayCount(kLongMonthDays + 1);
  ModifyStyle(0, WS_TABSTOP);
  // This style lets dialog navigation step into the popups inside the field.
  ModifyStyleEx(0, WS_EX_CONTROLPARENT);
  SetWindowText(arguments.title.c_str());
  if (arguments.list != nullptr && arguments.secondList != nullptr) {
    parts_[kMonth]->FillFromList(*arguments.list);
    parts_[kYear]->FillFromList(*arguments.secondList);
  }
}

HgDateField::~HgDateField() = default;

// Refills the day popup with a caption and the days 1 to count - 1: a count of 29 offers 28 days.
void HgDateField::SetDayCount(int count) {
  HgPopup* day = parts_[kDay];
  if (day == nullptr) return;
  const std::u16string caption = GetTableString(u"Day", 1, kDateFieldSection);
  HgStringList days(caption);
  days.AddString(caption);
  for (int i = 1; i < count; ++i) days.AddString(platform::FormatChecked(u"%d", i));
  day->FillFromList(days);
  // A selection past the new end moves to the last day offered.
  if (day->GetCheck() > count - 1) day->SetCheck(count - 1);
}

std::u16string HgDateField::PartText(Part part) const {
  WCHAR text[kDatePartText] = {};
  if (parts_[part] != nullptr) parts_[part]->GetText(text, kDatePartText);
  return text;
}

// A part whose text does not start with a number, such as a caption, counts as 0.
int HgDateField::PartNumber(Part part) const {
  return static_cast<int>(NumberIn(PartText(part)).value_or(0));
}

bool HgDateField::AnyChosen() const {
  for (HgPopup* part : parts_)
    if (part != nullptr && part->GetCheck() > 0) return true;
  return false;
}

// Fits the day list to the chosen month and year, then raises the check event whether or not the
// list changed.
void HgDateField::AdjustDays() {
  const auto life = Life();
  HgPopup* day = parts_[kDay];
  if (day == nullptr) return;
  const int month = static_cast<int>(parts_[kMonth]->GetCheck());
  // The chosen day is read before the refill, which replaces the items and may move the selection.
  const int chosen = PartNumber(kDay);
  if (month >= 1 && month <= 12) {
    // With no year chosen the number is 0, which counts as a leap year, so February offers 29 days
    // until a year says otherwise.
    const int wanted = DaysIn(month, PartNumber(kYear)) + 1;
    if (wanted != day->GetItemCount()) {
      SetDayCount(wanted);
      if (life.expired()) return;
      const int count = day->GetItemCount();
      // Going from 31 to February 2023 gives 29 items; 31 is not below 29, so index 28, the 28th,
      // is chosen.
      day->SetCheck(chosen < count ? chosen : count - 1);
    }
  }
  if (!life.expired()) RaiseEvent(WindEvent::kCheckChanged, 0);
}

void HgDateField::SetValue(std::u16string_view text) {
  const std::u16string date(text.substr(0, kMaxDateText));
  std::u16string pieces[3];
  std::size_t from = 0;
  for (int i = 0; i < 3; ++i) {
    // Only the first two slashes split, and the third piece takes the rest: "2/14/1990" gives "2",
    // "14" and "1990".
    const std::size_t slash = i < 2 ? date.find(u'/', from) : std::u16string::npos;
    // After the last piece the start lies one past the end, where substr would throw; the minimum
    // turns that into an empty piece.
    pieces[i] = date.substr(std::min(from, date.size()), slash == std::u16string::npos ? std::u16string::npos : slash - from);
    from = slash == std::u16string::npos ? date.size() + 1 : slash + 1;
  }
  // The day list offers every day while the day is looked up, so a day the list did not hold
  // (the 31st after a February) is not lost; the adjustment then fits it to the month.
  const auto life = Life();
  // The month is set by its number as an index, while day and year are looked up by text.
  parts_[kMonth]->SetCheckFromText(pieces[0].c_str());
  if (life.expired()) return;
  if (parts_[kDay]->GetItemCount() != kLongMonthDays + 1) SetDayCount(kLongMonthDays + 1);
  parts_[kDay]->SetValue(pieces[1]);
  if (life.expired()) return;
  parts_[kYear]->SetValue(pieces[2]);
  if (life.expired()) return;
  AdjustDays();
}

int HgDateField::GetValue(WCHAR* buffer, int max) {
  if (buffer == nullptr || max <= 0) return 0;
  std::u16string value;
  // With no part chosen the value is empty. Once one is, the other parts add their text as it
  // stands, so a partly chosen date is not empty.
  if (AnyChosen())
    value = platform::FormatChecked(u"%ld", parts_[kMonth]->GetCheck()) + u"/" + PartText(kDay) + u"/" + PartText(kYear);
  const std::size_t copied = value.copy(buffer, static_cast<std::size_t>(max - 1));
  buffer[copied] = 0;
  return static_cast<int>(copied);
}

void HgDateField::SetConstraint(Constraint* constraint) {
  // The parts share the field's constraint, since validation asks each of them to check itself
  // against it.
  HgWind::SetConstraint(constraint);
  for (HgPopup* part : parts_)
    if (part != nullptr) part->SetConstraint(constraint);
}

void HgDateField::SetFont(const HgFont* font) {
  for (HgPopup* part : parts_)
    if (part != nullptr) static_cast<HgWind*>(part)->SetFont(font);
}

LRESULT HgDateField::OnEvent(HgWind* source, int event, LPARAM data) {
  // Events of the field itself or of other nodes go straight to the base class.
  const bool fromPart = source != this && std::find(parts_.begin(), parts_.end(), source) != parts_.end();
  if (!fromPart) return HgWind::OnEvent(source, event, data);
  const auto life = Life();
  if (event == WindEvent::kCheckChanged) {
    const LRESULT result = HgWind::OnEvent(source, event, data);
    // A check event from any part counts as a change of the whole date, announced after the base
    // class has handled it.
    if (!life.expired()) PerformEvent(AttachEvent::kValueChanged);
    return result;
  }
  if (event == WindEvent::kChoiceChanged) {
    // The days are adjusted before the choice is passed on, so its receivers find a day that fits
    // the month.
    AdjustDays();
    if (life.expired()) return 0;
  }
  return HgWind::OnEvent(source, event, data);
}

BOOL HgDateField::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // These are the control ids the constructor gave the three parts.
  if (id >= 1 && id <= 3) {
    AdjustDays();
    return TRUE;
  }
  return HgBasicWindow::OnCommand(wParam, lParam);
}

void HgDateField::OnSetFocus(CWnd*) {
  // After a failed validation the focus given to the field goes on to the part at fault.
  if (failing_ >= 0 && failing_ < 3 && parts_[static_cast<std::size_t>(failing_)] != nullptr)
    parts_[static_cast<std::size_t>(failing_)]->SetFocus();
}

LRESULT HgDateField::OnEnableMessage(WPARAM enabled, LPARAM) {
  // The popups are windows of their own, so the field's enabled state has to be passed on to them.
  for (HgPopup* part : parts_)
    if (part != nullptr) part->EnableWindow(enabled != 0 ? TRUE : FALSE);
  return 0;
}

// Returns the index of the first part that fails its own validation, or -1. The constraint's flags
// and the global validation mode are changed for the loop and put back before returning.
int HgDateField::FirstIncompletePart(Constraint& constraint) {
  // A partly chosen date must be complete.
  const bool madeRequired = (constraint.GetFlags() & Constraint::kRequired) == 0 && AnyChosen();
  // The parts hold this same constraint, so the added flag makes each of them demand a choice.
  if (madeRequired) constraint.ModifyFlags(Constraint::kRequired, 0);
  const DWORD mode = ValidationMode::Get();
  // Silent mode keeps the parts from reporting, as the caller shows one message for the whole
  // field.
  ValidationMode::Set(mode | ValidationMode::kSilent);
  int failing = -1;
  for (int i = 0; i < 3 && failing < 0; ++i)
    if (!parts_[static_cast<std::size_t>(i)]->Validate()) failing = i;
  ValidationMode::Set(mode);
  if (madeRequired) constraint.ModifyFlags(0, Constraint::kRequired);
  return failing;
}

bool HgDateField::Validate() {
  failing_ = -1;
  Constraint* constraint = GetConstraint();
  if (constraint == nullptr || parts_[kMonth] == nullptr) return PerformEvent(AttachEvent::kValidate);
  const auto life = Life();
  const int failing = FirstIncompletePart(*constraint);
  // Validating the parts may have deleted this field, so the result is stored only after this
  // test.
  if (life.expired()) return false;
  failing_ = failing;
  if (failing >= 0) {
    const ConstraintText text = failing == kMonth ? ConstraintText::DateMonthRequired
                                : failing == kDay ? ConstraintText::DateDayRequired
                                                  : ConstraintText::DateYearRequired;
    constraint->ShowError(FormatConstraintText(text, GetLabel()), GetConstraintText(ConstraintText::Caption));
    return false;
  }
  if ((constraint->GetFlags() & Constraint::kNoFutureDate) != 0 && InFuture()) {
    // A future date is no single part's fault; the month is taken as the one to receive focus.
    failing_ = kMonth;
    constraint->ReportError(Constraint::kNoFutureDate, 0, GetLabel());
    return false;
  }
  return PerformEvent(AttachEvent::kValidate);
}

// Parts without a choice, and a year that is no number, are today's; a date the calendar does
// not have (30 February) is never in the future.
bool HgDateField::InFuture() const {
  SYSTEMTIME today{};
  ::GetLocalTime(&today);
  const int monthChoice = static_cast<int>(parts_[kMonth]->GetCheck());
  const int dayChoice = static_cast<int>(parts_[kDay]->GetCheck());
  const int month = monthChoice > 0 ? monthChoice : today.wMonth;
  const int day = dayChoice > 0 ? dayChoice : today.wDay;
  const long year = NumberIn(PartText(kYear)).value_or(today.wYear);
  // This must come before the day numbers are compared: the formula would quietly turn 30 February
  // into a day in March.
  if (month < 1 || month > 12 || year < kFirstYear || year > kLastYear || day < 1 || day > DaysIn(month, year))
    return false;
  // The comparison is strict, so today itself is not in the future.
  return DayNumber(year, month, day) > DayNumber(today.wYear, today.wMonth, today.wDay);
}
