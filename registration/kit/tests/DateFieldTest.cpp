// The date field made by a page script: its popups, the days of the chosen month, its value and
// its validation against a machine date the test sets.
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/MachineClock.h"
#include "platform/menus/Menus.h"
#include "platform/user/Input.h"
#include "registration/kit/HgDateField.h"
#include "registration/kit/HgPopup.h"
#include "registration/kit/ValidationMode.h"
#include "registration/kit/tests/KitFixture.h"
#include "win/time.h"
#include "win/user.h"

namespace {

constexpr char16_t kFragment[] =
    u">FONT Shell MS_Shell_Dlg 10 L\r\n"
    u">LIST Months\r\nMonth\r\nJanuary\r\nFebruary\r\nMarch\r\nApril\r\nMay\r\nJune\r\nJuly\r\nAugust\r\n"
    u"September\r\nOctober\r\nNovember\r\nDecember\r\n"
    u">LIST Years\r\nYear\r\n1900\r\n1970\r\n2000\r\n2004\r\n2005\r\n"
    u">CONSTRAINT NOFU 20 0 0\r\n"
    u">PAGE -PG1 0 0 616 480 1201 Page\r\n"
    u">DATEFIELD Months Years BDAY 10 10 300 20 -1 0 \"Birthday\"\r\n"
    u">SETCONSTRAINT BDAY NOFU\r\n"
    u">DATEFIELD Months Nope DAT2 10 40 300 20 -1 0\r\n";

class DateFields : public kittest::KitFixture {
 protected:
  HgDateField* Field(const char* code = "BDAY") { return Find<HgDateField>(code); }
  HgPopup* Part(HgDateField::Part part, const char* code = "BDAY") { return Field(code)->GetPart(part); }
  std::u16string Shown(HgDateField::Part part) {
    WCHAR text[32] = {};
    Part(part)->GetText(text, 32);
    return text;
  }
  std::u16string Value() {
    WCHAR value[64] = {};
    Field()->GetValue(value, 64);
    return value;
  }
  int Days() { return Part(HgDateField::kDay)->GetItemCount() - 1; }
  // A choice from a part's menu, by hand: Space opens it; the item's command id is its index
  // plus one.
  void Choose(HgDateField::Part part, int index) {
    ::SetFocus(Part(part)->m_hWnd);
    Pump();
    machine_->Get<platform::Menus>().QueueChoice(static_cast<UINT>(index + 1));
    Press(VK_SPACE);
  }
  // The machine's local date, at noon.
  void SetToday(WORD year, WORD month, WORD day) {
    auto& clock = machine_->Get<platform::MachineClock>();
    clock.SetMode(platform::MachineClock::Mode::Manual);
    clock.SetTimeZoneBiasMinutes(0);
    const SYSTEMTIME noon{year, month, 0, day, 12, 0, 0, 0};
    FILETIME time{};
    SystemTimeToFileTime(&noon, &time);
    clock.SetSystemTime(static_cast<LONGLONG>((ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime));
  }
};

TEST_F(DateFields, ThreePopupsFilledFromTheListsWithTheDaysOfAMonth) {
  Show(kFragment);
  HgDateField* field = Field();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetFlags(), HgDateField::kDateFieldFlag);
  EXPECT_NE(field->GetStyle() & WS_TABSTOP, 0u);
  EXPECT_NE(field->GetExStyle() & WS_EX_CONTROLPARENT, 0u);
  CString title;
  field->GetWindowText(title);
  EXPECT_EQ(std::u16string(static_cast<LPCWSTR>(title)), u"Birthday");
  EXPECT_EQ(Part(HgDateField::kMonth)->GetItemCount(), 13);
  EXPECT_EQ(Part(HgDateField::kYear)->GetItemCount(), 6);
  EXPECT_EQ(Days(), 31);
  EXPECT_EQ(Shown(HgDateField::kDay), u"Day");
  for (int i = 0; i < 3; ++i) {
    HgPopup* part = Part(static_cast<HgDateField::Part>(i));
    EXPECT_EQ(::GetDlgCtrlID(part->m_hWnd), i + 1);
    EXPECT_EQ(part->GetCode(), FourCharCode("abcd"));
    EXPECT_EQ(part->GetConstraint(), field->GetConstraint());
  }
  // Without its year list the other field's month and year stay empty.
  EXPECT_EQ(Part(HgDateField::kMonth, "DAT2")->GetItemCount(), 0);
  EXPECT_EQ(Part(HgDateField::kYear, "DAT2")->GetItemCount(), 0);
  EXPECT_EQ(Value(), u"");

  field->SetValue(u"5/17/1970");
  EXPECT_EQ(Value(), u"5/17/1970");
  EXPECT_EQ(Shown(HgDateField::kMonth), u"May");

  // Disabling the field disables its parts.
  field->EnableWindow(FALSE);
  EXPECT_FALSE(::IsWindowEnabled(Part(HgDateField::kDay)->m_hWnd));
  field->EnableWindow(TRUE);
  EXPECT_TRUE(::IsWindowEnabled(Part(HgDateField::kDay)->m_hWnd));
}

TEST_F(DateFields, TheDayListFollowsTheMonthAndTheYear) {
  Show(kFragment);
  const struct {
    const char16_t* date;
    int days;
    const char16_t* shown;
  } cases[] = {
      {u"2/1/1900", 28, u"1"},   {u"2/1/2000", 29, u"1"},   {u"2/29/2004", 29, u"29"},
      {u"2/29/2005", 28, u"28"}, {u"1/31/2004", 31, u"31"}, {u"6//", 30, u"Day"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.date, c.date + std::char_traits<char16_t>::length(c.date)));
    Field()->SetValue(c.date);
    EXPECT_EQ(Days(), c.days);
    EXPECT_EQ(Shown(HgDateField::kDay), c.shown);
  }
  // The 31st, then April by hand: the day falls back to the 30th, and the wizard hears of it.
  Field()->SetValue(u"1/31/2004");
  controller_->Take();
  Choose(HgDateField::kMonth, 4);
  const auto shown = machine_->Get<platform::Menus>().Last();
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->owner, Part(HgDateField::kMonth)->m_hWnd);
  EXPECT_EQ(Shown(HgDateField::kMonth), u"April");
  EXPECT_EQ(Days(), 30);
  EXPECT_EQ(Shown(HgDateField::kDay), u"30");
  const auto events = Events();
  EXPECT_NE(std::find(events.begin(), events.end(), "Event BDAY 1001"), events.end());
  EXPECT_EQ(Value(), u"4/30/2004");
}

TEST_F(DateFields, ValidationAsksForEveryPartAndRefusesTheFuture) {
  Show(kFragment);
  SetToday(2004, 3, 15);
  HgDateField* field = Field();
  Constraint* constraint = field->GetConstraint();
  ASSERT_NE(constraint, nullptr);

  // Nothing chosen is fine for a constraint that does not require the field.
  EXPECT_TRUE(field->Validate());
  EXPECT_EQ(field->GetFailingPart(), -1);

  const struct {
    const char16_t* date;
    bool valid;
    int failing;
    const char16_t* message;
  } cases[] = {
      {u"3/15/2004", true, -1, nullptr},
      {u"3/14/2004", true, -1, nullptr},
      {u"3/16/2004", false, 0, u"You may not use a future date for BDAY."},
      {u"4/1/2000", true, -1, nullptr},
      {u"/15/2004", false, 0, u"A selection must be made from the month list of BDAY."},
      {u"3//2004", false, 1, u"A selection must be made from the day list of BDAY."},
      {u"3/15/", false, 2, u"A selection must be made from the year list of BDAY."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.date, c.date + std::char_traits<char16_t>::length(c.date)));
    field->SetValue(c.date);
    machine_->Get<platform::MessageBoxes>().Clear();
    EXPECT_EQ(field->Validate(), c.valid);
    EXPECT_EQ(field->GetFailingPart(), c.failing);
    const auto box = LastBox();
    EXPECT_EQ(box.has_value(), c.message != nullptr);
    if (box && c.message != nullptr) {
      EXPECT_EQ(box->text, c.message);
      EXPECT_EQ(box->caption, u"Required");
    }
    // The constraint is itself again, and silent validation is off as it was.
    EXPECT_EQ(constraint->GetFlags(), Constraint::kNoFutureDate);
    EXPECT_EQ(ValidationMode::Get(), 0u);
  }

  // The keyboard input goes to the part that failed.
  field->SetValue(u"3//2004");
  EXPECT_FALSE(field->Validate());
  ::SetFocus(field->m_hWnd);
  Pump();
  EXPECT_EQ(::GetFocus(), Part(HgDateField::kDay)->m_hWnd);

  // Silent validation already on stays on, and shows nothing.
  machine_->Get<platform::MessageBoxes>().Clear();
  ValidationMode::Set(ValidationMode::kSilent);
  field->SetValue(u"3/16/2004");
  EXPECT_FALSE(field->Validate());
  EXPECT_EQ(ValidationMode::Get(), ValidationMode::kSilent);
  EXPECT_FALSE(LastBox().has_value());
  ValidationMode::Set(0);
}

// The parts as the screen shows them, with scaling on.
class DateFieldPictures : public kittest::KitPictureFixture {};

TEST_P(DateFieldPictures, ThePartsStandOnePartWidthApart) {
  Show(std::u16string(u">ACCESSIBILITY -all, +scaling\r\n>SETPAGECOLOR 255 255 255\r\n") + kFragment);
  auto* field = Find<HgDateField>("BDAY");
  ASSERT_NE(field, nullptr);
  const int w = Scaled(HgDateField::kPartWidth);
  EXPECT_EQ(w, GetParam() == 96 ? 64 : 80);
  RECT client{};
  field->GetClientRect(&client);
  for (int i = 0; i < 3; ++i) {
    RECT place{};
    field->GetPart(static_cast<HgDateField::Part>(i))->GetRect(place);
    EXPECT_EQ(place.left, i * w) << i;
    EXPECT_EQ(place.right - place.left, w - HgDateField::kPartGap) << i;
    EXPECT_EQ(place.top, 0) << i;
    EXPECT_EQ(place.bottom, client.bottom) << i;
  }
  // The parts are drawn where they stand: each shows its caption inside its own place.
  const platform::Surface shot = Shot("datefield-" + std::to_string(GetParam()));
  RECT fieldRect{};
  field->GetRect(fieldRect);
  for (int i = 0; i < 3; ++i) {
    RECT place{};
    field->GetPart(static_cast<HgDateField::Part>(i))->GetRect(place);
    OffsetRect(&place, fieldRect.left, fieldRect.top);
    const platform::Bgra face = shot.At(place.left + 2, (place.top + place.bottom) / 2);
    EXPECT_EQ(RGB(face.r, face.g, face.b), GetSysColor(COLOR_BTNFACE)) << i;
    const platform::Bgra gap = shot.At(place.right + 1, (place.top + place.bottom) / 2);
    EXPECT_EQ(RGB(gap.r, gap.g, gap.b), RGB(255, 255, 255)) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Dpi, DateFieldPictures, ::testing::Values(96, 120));

}  // namespace
