// The wizard's events, commands and window messages, its start and its quit.
#include <algorithm>
#include <cwctype>
#include <optional>
#include <string>
#include <string_view>

#include "registration/kit/HgControl.h"
#include "registration/kit/HgPopup.h"
#include "registration/kit/HgRegPage.h"
#include "registration/kit/HgStrStream.h"
#include "registration/kit/KitEvents.h"
#include "registration/kit/ScriptReading.h"
#include "registration/kit/StringTableMgr.h"
#include "registration/wizard/OpenScriptTarget.h"
#include "registration/wizard/RegWind.h"
#include "win/nls.h"
#include "win/user.h"

namespace {

// Events of the table.
constexpr int kQuitSave = 809;
constexpr int kRegisterUnchecked = 810;
constexpr int kCancel = 811;
constexpr int kCancelNoButton = 812;
constexpr int kDecline = 813;
constexpr int kRemindLater = 819;
constexpr int kNextAndWebSite = 823;
constexpr int kRegisterChecked = 824;
constexpr int kAlreadyRegistered = 825;
constexpr int kBack = 2000;
constexpr int kNext = 2001;
constexpr int kGoToPage = 2002;
constexpr int kGoToPageChecked = 2003;
constexpr int kPrevious = 2006;
constexpr int kNumberStep = 2011;
constexpr int kPageButtonBack = 2012;
constexpr int kPageButtonNext = 2013;
constexpr int kQuit = 2999;
constexpr int kMaxPageText = 20;
constexpr int kMaxLinkText = 2048;
constexpr int kMaxLanguageText = 100;

// The relative moves: the event and its step.
struct RelativeMove {
  int event;
  int step;
};
// Steps count from the current page. Events missing from the table, such as 2006 and 2011 to 2013,
// have their own cases in HandleEvent.
constexpr RelativeMove kRelativeMoves[] = {
    {2004, -2}, {2005, 2}, {2007, -3}, {2008, 3},  {2009, -5}, {2010, 5},  {2014, -4}, {2015, 4},
    {2018, -6}, {2020, 6}, {2021, -7}, {2022, 7},  {2023, -8}, {2024, 8},  {2025, -9}, {2026, 9},
    {2027, -10}, {2028, 10},
};

// The process-wide flags: an update check may still start; the automatic language choice may
// still run.
bool g_updateCheckAllowed = true;
bool g_autoLanguageAllowed = true;

std::u16string UpperCase(std::u16string text) {
  for (auto& c : text) c = static_cast<char16_t>(std::towupper(static_cast<wint_t>(c)));
  return text;
}

// The user's language as Windows abbreviates it, upper-cased; empty when unknown.
std::u16string UserLanguageAbbreviation() {
  WCHAR text[256] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, text, 256) == 0) return {};
  return UpperCase(text);
}

bool IsDecimal(std::u16string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// A page number of any length: past the page slots every number means the last page.
int PageNumber(std::u16string_view digits) {
  int number = 0;
  // Capping after each digit keeps a long number from overflowing: "135" runs 1, 13, then 20
  // instead of 135, and further digits stay at 20.
  for (char16_t c : digits) number = std::min(number * 10 + (c - u'0'), RegWind::kMaxPages);
  return number;
}

// The value, or the data value when the control has one, at most max - 1 characters.
std::u16string DataOrValue(HgWind& control, int max) {
  std::u16string value(static_cast<std::size_t>(max), u'\0');
  std::u16string data(static_cast<std::size_t>(max), u'\0');
  WCHAR* dataPointer = data.data();
  // The pointer goes in by address, so the control may set it to null; null or empty data falls
  // back to the value.
  control.GetValueAndData(value.data(), max, &dataPointer, max);
  const std::u16string& chosen = dataPointer != nullptr && dataPointer[0] != u'\0' ? data : value;
  // Both strings were made at full length to serve as buffers, so the result is cut at the first
  // NUL to drop the padding.
  return chosen.substr(0, chosen.find(u'\0'));
}

}  // namespace

void RegWind::AllowUpdateCheck(bool allowed) { g_updateCheckAllowed = allowed; }
void RegWind::AllowAutoLanguage(bool allowed) { g_autoLanguageAllowed = allowed; }

LRESULT RegWind::OnEvent(HgWind* source, int event, LPARAM data) {
  HandleEvent(source, event, data);
  // A quit requested while the event was handled takes effect here, after the handler has finished
  // with the pages. The flag is cleared first, so one request leads to one quit.
  if (quitAfterEvent_) {
    quitAfterEvent_ = false;
    CollectPage(false);
    PostQuit();
  }
  return 0;
}

void RegWind::PostQuit() { ::PostQuitMessage(0); }

void RegWind::CollectAndQuit() {
  // The current page is collected without validation: an incomplete page must not keep the user
  // from leaving.
  CollectPage(false);
  PostQuit();
}

void RegWind::HandleEvent(HgWind* source, int event, LPARAM data) {
  // The relative moves are tried before the switch, so an event listed in the table never reaches
  // a case below.
  for (const auto& move : kRelativeMoves)
    if (move.event == event) return MoveBy(move.step);
  switch (event) {
    case kQuitSave:
    case kQuit:
      return CollectAndQuit();
    case kRegisterChecked:
      // A failed check ends the event with the page still showing. The method is read after
      // collecting, so a choice made on this page counts.
      if (!CollectPage(true)) return;
      SubmitRegistration(user_.GetValue(FourCharCode(";MTH")));
      return;
    case kRegisterUnchecked:
      CollectPage(false);
      SubmitRegistration(user_.GetValue(FourCharCode(";MTH")));
      return;
    case kCancel:
    case kCancelNoButton:
      // The flag tells ConfirmCancel to hide its cancel button, which is so for 812 and not for
      // 811.
      if (!ConfirmCancel(event == kCancelNoButton)) return;
      SetFocus();
      return CollectAndQuit();
    case kDecline:
      // This calls HandleEvent, not OnEvent, so the pending-quit test still runs once, when the
      // outer event returns.
      return HandleEvent(source, kQuit, 0);
    case kRemindLater:
      // Unlike the other quits this one does not collect the page, so entries typed since the last
      // collection are not stored.
      return PostQuit();
    case kNextAndWebSite:
      if (!CollectPage(true)) return;
      // The wizard moves on before the site opens, and a link that is refused or fails does not
      // undo the move.
      HandleEvent(source, kNext, 0);
      OpenScriptTarget(m_hWnd, SubstituteFields(webRegSite_));
      return;
    case kAlreadyRegistered:
      // Attachments get the sent event before the quit is posted.
      PerformEvent(AttachEvent::kSent);
      return PostQuit();
    case WindEvent::kHyperlinkClicked:
      return OpenLink(source);
    // The language switch is posted instead of called, so it runs after this event has returned to
    // the control that raised it.
    case WindEvent::kChoiceChanged:
      // A popup's choice carries its command id, one past the item's index.
      if (source != nullptr && source->GetCode() == FourCharCode("-Lng"))
        PostMessage(kLanguageChoiceMessage, 0, dynamic_cast<HgPopup*>(source) != nullptr ? data - 1 : data);
      return;
    case kBack:
      if (current_ > 0) SetPage(current_ - 1);
      return;
    case kNext:
      if (current_ + 1 < pageCount_) SetPage(current_ + 1);
      StepNumberSource();
      return;
    case kGoToPage:
    case kGoToPageChecked:
      return GoToPageText(source, data, event == kGoToPageChecked);
    case kPrevious:
      if (previous_ >= 0) SetPage(previous_);
      return;
    case kNumberStep:
      StepNumberSource();
      return ApplyNextRule();
    case kPageButtonBack:
    case kPageButtonNext:
      return OnPageButton(event);
    default:
      return;
  }
}

// Moves below the first page stop there: from page 3, a step of -5 gives 0. The upper end is left
// to SetPage.
void RegWind::MoveBy(int step) { SetPage(std::max(current_ + step, 0)); }

void RegWind::OnPageButton(int id) {
  // Going through the virtual OnEvent lets a derived controller see button presses as ordinary
  // back and next events, and a quit requested on the way is honoured.
  if (id == kPageButtonBack) OnEvent(this, kBack, 0);
  if (id == kPageButtonNext) OnEvent(this, kNext, 0);
}

void RegWind::GoToPageText(HgWind* source, LPARAM data, bool validate) {
  // A failed check leaves the page here but the move is the user's request all the same.
  CollectPage(validate);
  std::u16string text;
  // Non-zero data must point to NUL-terminated text and wins over the source's own data. Either
  // way at most 20 characters are used.
  if (data != 0) {
    const std::u16string_view given(reinterpret_cast<const WCHAR*>(data));
    text = given.substr(0, kMaxPageText);
  } else if (source != nullptr) {
    WCHAR buffer[kMaxPageText + 1] = {};
    if (source->GetData(buffer, kMaxPageText + 1) != nullptr) text = buffer;
  }
  const bool validateForward = validateForward_;
  // Forward validation is off during the jump because CollectPage has just validated, or was told
  // not to. The old setting returns afterwards for later moves.
  validateForward_ = false;
  // Digits are a zero-based page index, so "0" is the first page. Other text, the empty text
  // included, is looked up as a page code.
  if (IsDecimal(text))
    SetPage(PageNumber(text));
  else
    GoToPageByCode(text);
  validateForward_ = validateForward;
}

// The number source has no mode here: it is always ready and never active, so there is no
// number to store.
void RegWind::StepNumberSource() {}

// Only the page's first rule is read. It has the form "NXTC ABCD 4 6": go to page 4 when the
// control with code ABCD is checked, otherwise to page 6. Another word or a missing number leaves
// the page as it is.
void RegWind::ApplyNextRule() {
  HgRegPage* page = GetCurrentPage();
  if (page == nullptr || page->GetRules().GetCount() == 0) return;
  HgStrStream rule(*page->GetRules().GetAt(0));
  const std::u16string word = ReadWord(rule);
  const FourCharCode code = FourCharCode::Read(rule);
  const std::optional<LONG> ifChecked = ReadNumber(rule);
  const std::optional<LONG> otherwise = ReadNumber(rule);
  if (word != u"NXTC" || !ifChecked || !otherwise) return;
  // The cast gives null both for a code that is not on the page and for a window that is not an
  // HgControl, so one test covers both.
  auto* control = dynamic_cast<HgControl*>(page->FindByCode(code));
  if (control == nullptr) return;
  SetPage(control->GetCheck() != 0 ? *ifChecked : *otherwise);
}

void RegWind::OpenLink(HgWind* source) {
  if (source == nullptr) return;
  const std::u16string target = DataOrValue(*source, kMaxLinkText);
  OpenScriptTarget(m_hWnd, SubstituteFields(target));
}

int RegWind::Start(int page) {
  // Later lines override earlier ones: the external page beats the reminder page, and an explicit
  // page beats both. With start pages 0, 3 and 5 and both modes on, the result is 5, or 2 if the
  // caller passes 2. Passing 0 means no preference.
  int start = startPages_[0];
  if (reminderMode_ != 0 && startPages_[1] != 0) start = startPages_[1];
  if (externalFields_ != 0 && startPages_[2] != 0) start = startPages_[2];
  if (page > 0) start = page;
  PerformEvent(AttachEvent::kPageShown);
  if (start != current_) {
    const bool validateForward = validateForward_;
    // The start page may lie ahead of the current one, and the user has had no chance to fill in
    // the pages before it, so they are not validated.
    validateForward_ = false;
    SetPage(start);
    validateForward_ = validateForward;
  }
  if ((windowFlags_ & kHiddenAtStart) == 0) ShowWindow(SW_SHOW);
  CheckForUpdates();
  return start;
}

void RegWind::CheckForUpdates() {
  if (!g_updateCheckAllowed || updateMode_ == 0) return;
  if (updateMode_ == 1) {
    const std::u16string text = GetTableString(
        u"Enrolla would like to check online for possible updates.  Is this OK?", 14, FourCharCode("RGWN"));
    const std::u16string caption = GetTableString(u"Question", 13, FourCharCode("RGWN"));
    // Any answer but Yes returns before the process-wide flag is cleared, so a later call may ask
    // again.
    if (MessageBoxW(m_hWnd, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  }
  // The update dialog's worker would start here; without it the check is over for this process.
  g_updateCheckAllowed = false;
  updateTried_ = true;
}

// Without a registration status there is never a postponed registration that is due.
bool RegWind::IsReminderDue() { return false; }

bool RegWind::OnCommand(int code) {
  switch (code) {
    case 0:
      // Reminder mode is set before the check and stays set whatever the answer; Start uses it to
      // choose the reminder page.
      reminderMode_ = 1;
      return IsReminderDue();
    case 1:
      return false;
    default:
      return true;
  }
}

// The cancel dialog is not shown: the cancel always stands.
bool RegWind::ConfirmCancel(bool) { return true; }

// No registration method runs here.
bool RegWind::SubmitRegistration(const std::u16string&) { return false; }

BOOL RegWind::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // Ids from 1 to 5000 end here and count as handled, so the dialog's own OK and Cancel processing
  // does not see them. Id 0 and ids from 5001 up go to the base class.
  if (id < 1 || id > 5000) return CDialog::OnCommand(wParam, lParam);
  // A cancel does nothing unless the script named a default command, which then runs as an event:
  // 811 would go through ConfirmCancel.
  if (id == IDCANCEL && defaultCancel_ != 0) OnEvent(this, static_cast<int>(defaultCancel_), 0);
  return TRUE;
}

LRESULT RegWind::OnLanguageChoice(WPARAM, LPARAM lParam) {
  HgWind* choice = FindByCode(FourCharCode("-Lng"));
  if (choice == nullptr) return 0;
  const std::u16string chosen = DataOrValue(*choice, kMaxLanguageText).substr(0, 2);
  SwitchLanguage(LangCode(chosen));
  // The control is looked up again because the switch may have replaced it, so the earlier pointer
  // is not used. The check restores the chosen item, whose index came with the message.
  if (auto* again = dynamic_cast<HgControl*>(FindByCode(FourCharCode("-Lng")))) again->SetCheck(static_cast<LONG>(lParam));
  return 0;
}

LRESULT RegWind::OnAutoLanguage(WPARAM, LPARAM) {
  if (!g_autoLanguageAllowed) return 0;
  // Cleared before the comparison, so the choice is made once per process even when no switch
  // follows.
  g_autoLanguageAllowed = false;
  const std::u16string language = UserLanguageAbbreviation();
  if (!language.empty() && LangCode(language) != GetCurrentLanguage()) SwitchLanguage(LangCode(language));
  return 0;
}
