// Page flow: adding pages, moving between them, validating and collecting, the language switch.
#include <algorithm>

#include "afx/AfxTrace.h"
#include "registration/kit/Constraint.h"
#include "registration/kit/HgRegPage.h"
#include "registration/kit/KitEvents.h"
#include "registration/kit/PageScriptReader.h"
#include "registration/kit/ValidationMode.h"
#include "registration/wizard/RegWind.h"
#include "win/user.h"

namespace {

// Control flags the page flow reads.
constexpr DWORD kNoDescend = 0x100;
// A control with this flag gets no field value on its page's first entry; from the second entry on
// it is filled like the others.
constexpr DWORD kPresetSkip = 0x200;
// On a page's first entry a control with this flag is filled only when lastProductMatch_ is set.
constexpr DWORD kPresetSameProduct = 0x8000;
constexpr DWORD kTextTemplateFlag = 0x80000;
// A constraint with this flag keeps its control out of SetFieldValue.
constexpr DWORD kConstraintNoSet = 0x100;
// SetFieldValue's mode on a page's first entry.
constexpr DWORD kPresetMode = 0x2;
// ValidationMode: failures leave the failing control alone.
constexpr DWORD kNoFocusOnFailure = 0x2;
constexpr int kMaxFieldText = 256;
constexpr int kMaxPageTitle = 100;

// Every control below node, depth first, not below a control with kNoDescend; stops when visit
// returns false.
template <class Visit>
bool WalkControls(HgWind& node, Visit& visit) {
  // The count is read anew on each turn, so visit may be called on a list that grew meanwhile.
  HgList<HgWind*>& children = node.GetChildren();
  for (int i = 0; i < children.GetCount(); ++i) {
    HgWind* child = *children.GetAt(i);
    if (!visit(*child)) return false;
    // A false from deeper down is passed up through each level, so one refusal ends the whole walk
    // and not just that branch.
    if ((child->GetFlags() & kNoDescend) == 0 && !WalkControls(*child, visit)) return false;
  }
  return true;
}

// Needs a code whose text has at least one character, since front() is undefined on an empty
// string.
bool IsDashCode(const FourCharCode& code) { return code.Text().front() == u'-'; }

// Restores the validation mode on every way out.
class ValidationModeScope {
 public:
  // The old mode is saved in either case, but it is changed and put back only when silent is true.
  explicit ValidationModeScope(bool silent) : old_(ValidationMode::Get()), changed_(silent) {
    if (changed_) ValidationMode::Set(1);
  }
  ~ValidationModeScope() {
    if (changed_) ValidationMode::Set(old_);
  }
  ValidationModeScope(const ValidationModeScope&) = delete;
  ValidationModeScope& operator=(const ValidationModeScope&) = delete;

 private:
  DWORD old_;
  bool changed_;
};

}  // namespace

HgRegPage* RegWind::GetPage(int index) const {
  return index >= 0 && index < pageCount_ ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

// With duplicate codes the lowest index wins; -1 means no page has the code.
int RegWind::FindPageByCode(const FourCharCode& code) const {
  for (int i = 0; i < pageCount_; ++i)
    if (pages_[static_cast<std::size_t>(i)]->GetCode() == code) return i;
  return -1;
}

// The wizard owns the page from here on, stored or not: ResetPages deletes both pages_ and
// auxiliary_. A window that is no HgRegPage takes the same way as a page too many.
void RegWind::AddPage(HgWind* page, int kind) {
  auto* regPage = dynamic_cast<HgRegPage*>(page);
  if (regPage == nullptr || pageCount_ >= kMaxPages) {
    // Beyond the slots the page stays a hidden child, deleted with the wizard.
    if (page != nullptr) {
      page->Show(false);
      auxiliary_.Add(page);
      TRACE(u"Page %s not stored: %d pages at most\n", page->GetCode().Text().c_str(), kMaxPages);
    }
    return;
  }
  pages_[static_cast<std::size_t>(pageCount_++)] = regPage;
  if (kind == kMethodPage) methodPage_ = regPage;
  // The first page keeps its visibility; later ones stay hidden until SetPage shows them.
  if (pageCount_ > 1) regPage->Show(false);
}

// The index is clamped first, so 99 with five pages means page 4, and a move to the current page
// does nothing. The old page is collected, left and hidden before current_ changes; the new one is
// filled before it is shown.
void RegWind::SetPage(int index) {
  if (pageCount_ == 0) return;
  index = std::clamp(index, 0, pageCount_ - 1);
  if (index == current_) return;
  if (HgRegPage* leaving = GetCurrentPage()) {
    // Only a forward move collects and validates. On failure CollectPage may already have gone to
    // the error handler's page through a nested SetPage, so nothing more may be done here.
    if (index > current_ && validateForward_ && !CollectPage(true)) return;
    if (!OnLeavePage(current_)) return;
    leaving->Show(false);
    leaving->PerformEvent(AttachEvent::kPageLeft);
  }
  current_ = index;
  HgRegPage* page = GetCurrentPage();
  // Must be read before SetFirstEntry(false) below, or the preset flags would never take effect.
  const DWORD mode = page->IsFirstEntry() ? kPresetMode : 0;
  // private_ goes first and header_ second, so the header's value stays when both lists hold a
  // code.
  for (const FieldList* list : {&private_, &header_})
    for (const auto& field : *list)
      if (!IsDashCode(field->GetCode())) SetFieldValue(field->GetCode(), field->GetValue(), mode);
  page->SetFirstEntry(false);
  // Text templates are filled in while the page is still hidden.
  OnEnterPage(index);
  page->Show(true);
  WCHAR title[kMaxPageTitle + 1] = {};
  if (page->GetText(title, kMaxPageTitle + 1) > 0) SetWindowText(title);
  // Around a smaller page the wizard's own background shows again, and the caption is new.
  if (m_hWnd != nullptr) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  page->RestoreDefaultButton();
  page->PerformEvent(AttachEvent::kPageShown);
}

void RegWind::OnEnterPage(int index) {
  HgRegPage* page = GetPage(index);
  if (page == nullptr) return;
  // The text is rebuilt from the template on each entry, so it follows the field values of that
  // moment.
  auto fill = [this](HgWind& control) {
    if ((control.GetFlags() & kTextTemplateFlag) != 0)
      if (const std::u16string* textTemplate = control.GetTextTemplate()) control.SetText(SubstituteFields(*textTemplate));
    return true;
  };
  WalkControls(*page, fill);
}

bool RegWind::OnLeavePage(int index) {
  previous_ = index;
  if (HgRegPage* page = GetPage(index)) {
    // Only the page's direct children are told; controls nested deeper are not reached from here.
    HgList<HgWind*>& children = page->GetChildren();
    for (int i = 0; i < children.GetCount(); ++i) (*children.GetAt(i))->OnPageLeave();
  }
  return true;
}

// Values gather in a local list and reach user_ only when the whole walk passed, so a failing page
// leaves user_ as it was; data_ is written during the walk. With validate false the walk can't
// fail, and false then means there is no current page.
bool RegWind::CollectPage(bool validate) {
  HgRegPage* page = GetCurrentPage();
  if (page == nullptr) return false;
  const bool handled = page->GetErrorHandler().IsSet();
  bool passed = true;
  FieldList collected;
  {
    // Only a page with an error handler is checked silently. The scope ends before the jump below,
    // so the handler's page runs under the old mode.
    ValidationModeScope silence(handled);
    auto collect = [&](HgWind& control) {
      const FourCharCode code = control.GetCode();
      const std::u16string label = GetFieldDisplayName(code);
      if (!label.empty()) control.SetLabel(label);
      const bool noSend = noSend_.Find(code) != nullptr;
      if (validate && !noSend && !control.Validate()) {
        passed = false;
        // The end lies far beyond a short text, so the whole of it is selected.
        if ((ValidationMode::Get() & kNoFocusOnFailure) == 0) control.SelectText(0, 0x7FFF);
        return false;
      }
      if (noSend || IsDashCode(code)) return true;
      WCHAR value[kMaxFieldText] = {};
      WCHAR dataBuffer[kMaxFieldText] = {};
      WCHAR* dataValue = dataBuffer;
      control.GetValueAndData(value, kMaxFieldText, &dataValue, kMaxFieldText);
      collected.SetValue(code, value);
      // The control gets the address of the pointer and may set it to null, in which case no data
      // is stored.
      if (dataValue != nullptr) data_.SetValue(code, dataValue);
      return true;
    };
    WalkControls(*page, collect);
  }
  if (passed) {
    user_.Merge(&collected);
    // Only a page entered through SetPage has lost its first-entry mark. The merge takes all of
    // user_, and SetPage later fills pages from private_.
    if (!page->IsFirstEntry()) private_.Merge(&user_);
    return true;
  }
  if (handled) {
    std::u16string header;
    // Read while the failing page is still current; SetFieldValue writes to the current page only,
    // so the text is put in after the jump.
    if (HgWind* source = FindByCode(FourCharCode("-HDR"))) {
      WCHAR text[kMaxFieldText] = {};
      source->GetText(text, kMaxFieldText);
      header = text;
    }
    previous_ = current_;
    const bool validateForward = validateForward_;
    // With the flag on, a jump to a later page would collect this failing page again, fail again
    // and recurse without end.
    validateForward_ = false;
    GoToPageByCode(page->GetErrorHandler().GetCode().Text());
    validateForward_ = validateForward;
    SetFieldValue(FourCharCode("-HDR"), header, 0);
  }
  return false;
}

void RegWind::SetFieldValue(const FourCharCode& code, std::u16string_view value, DWORD flags) {
  HgRegPage* page = GetCurrentPage();
  HgWind* control = page != nullptr ? page->FindByCode(code) : nullptr;
  if (control == nullptr || control == page) return;
  if ((flags & kPresetMode) != 0) {
    if ((control->GetFlags() & kPresetSkip) != 0) return;
    if ((control->GetFlags() & kPresetSameProduct) != 0 && !lastProductMatch_) return;
  }
  if (control->GetConstraint() != nullptr && (control->GetConstraint()->GetFlags() & kConstraintNoSet) != 0) return;
  control->SetValue(value);
}

void RegWind::GoToPageByCode(std::u16string_view text) {
  int index = 0;
  // Only the first four characters count, so "-DEMO" finds "-DEM". An unknown code gives -1, which
  // max turns into page 0, as for an empty text.
  if (!text.empty()) index = std::max(0, FindPageByCode(FourCharCode(text.substr(0, 4))));
  SetPage(index);
}

bool RegWind::GetFieldValue(std::u16string& out, const FourCharCode& code) {
  // Takes in what stands in the current page's controls now, unchecked, so the lookup sees unsent
  // input; this also changes the lists. When no list has the code, out is left alone.
  CollectPage(false);
  for (const FieldList* list : {&user_, &header_, &data_})
    if (const Field* field = list->Find(code)) {
      out = field->GetValue();
      return true;
    }
  return false;
}

void RegWind::ManipulatePages(int op, const FourCharCode& first, const FourCharCode& second) {
  if (op != 1) {
    MessageBoxW(m_hWnd, u"Bad Manipulate Command", u"Bad Manipulate Command", MB_OK);
    return;
  }
  const int a = FindPageByCode(first);
  const int b = FindPageByCode(second);
  if (a < 0 || b < 0) return;
  std::swap(pages_[static_cast<std::size_t>(a)], pages_[static_cast<std::size_t>(b)]);
  // The index follows the page, so the page on show stays the same and only its number changes.
  if (current_ == a)
    current_ = b;
  else if (current_ == b)
    current_ = a;
}

void RegWind::ResetPages() {
  // exchange empties the slot before the page's destructor runs, so a lookup during it finds null
  // instead of a half-destroyed page.
  for (int i = pageCount_ - 1; i >= 0; --i) delete std::exchange(pages_[static_cast<std::size_t>(i)], nullptr);
  for (int i = auxiliary_.GetCount() - 1; i >= 0; --i) delete *auxiliary_.GetAt(i);
  auxiliary_.RemoveAll();
  // Constraints go after the controls, which hold pointers to them.
  Constraint::DeleteAll();
  pageCount_ = 0;
  // With no current page, a later SetPage to the same number is a real move and not a no-op.
  current_ = -1;
  methodPage_ = nullptr;
  modemReplySeen_ = false;
  numberSourceActive_ = false;
  updateTried_ = false;
  reminderId_ = 0;
  derived_.RemoveAll();
}

void RegWind::SwitchLanguage(const LangCode& language) {
  SetCurrentLanguage(language);
  // Kept aside because ResetPages sets current_ to -1. Collecting must also come before the reset,
  // which deletes the controls holding the input.
  const int shown = current_;
  if (shown >= 0 && !CollectPage(false)) return;
  if (reader_ == nullptr) return;
  ResetPages();
  reader_->LoadPages(language);
  if (shown < 0) return;
  // What the user typed was just collected: the way back to the page checks nothing.
  const bool validateForward = validateForward_;
  validateForward_ = false;
  // The index is clamped if the new script has fewer pages.
  SetPage(shown);
  validateForward_ = validateForward;
}
