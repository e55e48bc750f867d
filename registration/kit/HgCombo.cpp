/*
 * Runs a combo box whose entries come from a string list and whose selection is mirrored in the
 * node's check state. Filling loads the visible items and, in values mode, a parallel list of
 * values under the same indexes. A user's choice passes through SetCheck, then the value event,
 * then the choice event. Any of these events may delete the combo, so the code holds a life token
 * across them and touches no member once it has expired.
 */
#include "registration/kit/HgCombo.h"

#include <algorithm>

#include "registration/kit/AccessibilitySettings.h"
#include "registration/kit/Constraint.h"
#include "registration/kit/ConstraintTexts.h"
#include "registration/kit/ControlWindow.h"
#include "registration/kit/KitEvents.h"
#include "registration/kit/MFGRConstraint.h"
#include "registration/kit/PageScriptArguments.h"
#include "registration/kit/PageScriptSettings.h"
#include "win/gdi.h"
#include "win/text.h"
#include "win/user.h"

namespace {

constexpr DWORD kComboStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP;
constexpr int kComboValidateLength = 100;
constexpr std::u16string_view kComboChoiceRequired = u"A selection must be made from the %s list.";

// An item "shown^value" in its two parts; without '^' both are the whole item.
std::pair<std::u16string_view, std::u16string_view> SplitComboItem(std::u16string_view item) {
  // Only the first caret splits: "A^B^C" shows "A" and has the value "B^C".
  const std::size_t caret = item.find(u'^');
  if (caret == std::u16string_view::npos) return {item, item};
  return {item.substr(0, caret), item.substr(caret + 1)};
}

// Cuts the text to fit and terminates it: with max 4, "abcdef" leaves "abc". A null buffer or a
// max of 0 or less writes nothing.
void CopyOut(const std::u16string& text, WCHAR* buffer, int max) {
  if (buffer == nullptr || max <= 0) return;
  buffer[text.copy(buffer, static_cast<std::size_t>(max - 1))] = u'\0';
}

}  // namespace

BEGIN_MESSAGE_MAP(HgCombo, CComboBox)
  ON_CONTROL_REFLECT(CBN_SELCHANGE, &HgCombo::OnSelChange)
  ON_CONTROL_REFLECT(CBN_DROPDOWN, &HgCombo::OnDropDown)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

HgCombo::HgCombo(const PageScriptArguments& arguments, HgWind& parent) : HgControl(&parent) {
  SetUserValue(arguments.userValue);
  initialText_ = arguments.text;
  RECT rect = arguments.rect;
  ScaleRectForDpi(rect);
  Make(arguments.code, rect, arguments.controlId, arguments.flags | PageScriptSettings::Get().defaultFlags, parent);
}

HgCombo::HgCombo(const FourCharCode& code, const RECT& rect, LONG controlId, LONG, LONG, HgWind& parent)
    : HgControl(&parent) {
  RECT scaled = rect;
  ScaleRectForDpi(scaled);
  Make(code, scaled, controlId, 0, parent);
}

HgCombo::~HgCombo() {
  MuteEvents(true);
  DestroyWindow();
}

// Shared by both constructors, which scale the rectangle before calling it. If the window cannot
// be created, the node keeps its code but gets neither window nor flags.
void HgCombo::Make(const FourCharCode& code, RECT rect, LONG controlId, DWORD flags, HgWind& parent) {
  SetCode(code);
  const DWORD style = kComboStyle | ((flags & kEditable) != 0 ? CBS_DROPDOWN : CBS_DROPDOWNLIST);
  if (!CreateControlWindow(*this, u"COMBOBOX", u"", style, 0, rect, parent, controlId)) return;
  SetWindow(this);
  SetFlags(flags);
  if ((flags & kCreatedHidden) != 0) Show(false);
}

void HgCombo::FillFromList(const HgStringList& list) {
  // Deleting from the end keeps the indexes of the items still to be deleted unchanged.
  for (int i = GetCount() - 1; i >= 0; --i) DeleteString(static_cast<UINT>(i));
  values_.RemoveAll();
  SetLabel(list.GetName());
  for (int i = 0; i < list.GetCount(); ++i) {
    const auto [shown, value] = SplitComboItem(*list.GetAt(i));
    // One value is added for each item, so an index in the box is also the index of its value.
    if (ValuesMode()) values_.AddString(value);
    AddString(std::u16string(ValuesMode() ? shown : std::u16string_view(*list.GetAt(i))).c_str());
  }
  // SetCheck raises an event that may delete this combo, hence the token taken before it.
  const auto life = Life();
  SetCheck(0);
  // With the keep flag the empty value from before this filling stays in force.
  if (life.expired() || (GetFlags() & kKeepEmptyValue) != 0) return;
  WCHAR text[kComboValidateLength + 1] = {};
  GetValue(text, kComboValidateLength + 1);
  emptyValue_ = text;
}

LONG HgCombo::SetCheck(LONG index) {
  const int count = GetCount();
  // With 5 items, 9 becomes 4 and -1 becomes 0. In an empty box CB_ERR clears the selection, and
  // the state below is stored as 0.
  index = count == 0 ? CB_ERR : std::clamp<LONG>(index, 0, count - 1);
  SetCurSel(index);
  return HgControl::SetCheck(std::max<LONG>(index, 0));
}

LONG HgCombo::GetCheck(WCHAR* buffer, int max) {
  const int selected = GetCurSel();
  const auto life = Life();
  // The base method is called directly because this class's SetCheck would clamp CB_ERR to 0 and
  // select the first item over the typed text.
  if (selected == CB_ERR && GetCount() > 0)
    HgControl::SetCheck(CB_ERR);
  else
    SetCheck(selected);
  if (life.expired()) return 0;
  return HgControl::GetCheck(buffer, max);
}

void HgCombo::SetValue(std::u16string_view text) {
  // An empty text selects the first item, while a view with a null pointer leaves the selection
  // alone. The value event below is raised in either case.
  if (text.data() != nullptr && text.empty()) {
    SetCurSel(0);
  } else if (text.data() != nullptr) {
    const std::u16string wanted(text);
    int found = FindStringExact(-1, wanted.c_str());
    // The values are searched only if no shown text matched, so a shown text wins over an equal
    // value of another item.
    for (int i = 0; found == CB_ERR && ValuesMode() && i < values_.GetCount(); ++i)
      if (_wcsicmp(values_.GetAt(i)->c_str(), wanted.c_str()) == 0) found = i;
    if (found != CB_ERR)
      SetCurSel(found);
    else if ((GetFlags() & kEditable) != 0)
      SetWindowText(wanted.c_str());
  }
  PerformEvent(AttachEvent::kValueChanged);
}

int HgCombo::GetValue(WCHAR* buffer, int max) { return HgWind::GetValue(buffer, max); }

const std::u16string* HgCombo::SelectedValue() {
  if (!ValuesMode()) return nullptr;
  // GetCheck reads the selection afresh, so asking for the value also raises the check event.
  return values_.GetAt(GetCheck());
}

// The data pointer is both input and output: the caller passes its buffer in it, and it comes back
// null when there is no value to report.
void HgCombo::GetValueAndData(WCHAR* buffer, int max, WCHAR** data, int dataMax) {
  GetValue(buffer, max);
  if (data == nullptr || *data == nullptr) return;
  const std::u16string* value = SelectedValue();
  if (value == nullptr) {
    *data = nullptr;
    return;
  }
  CopyOut(*value, *data, dataMax);
}

WCHAR* HgCombo::GetData(WCHAR* buffer, int max) {
  const std::u16string* value = SelectedValue();
  CopyOut(value != nullptr ? *value : std::u16string(), buffer, max);
  return value != nullptr ? buffer : nullptr;
}

bool HgCombo::Validate() {
  WCHAR value[kComboValidateLength + 1] = {};
  GetValue(value, kComboValidateLength + 1);
  // A manufacturer constraint decides alone: neither the required check nor the validate event
  // below is reached.
  if (auto* manufacturer = dynamic_cast<MFGRConstraint*>(GetConstraint())) return manufacturer->Validate(value, GetLabel());
  const Constraint* constraint = GetConstraint();
  if (constraint == nullptr || (constraint->GetFlags() & Constraint::kRequired) == 0)
    return PerformEvent(AttachEvent::kValidate);
  const std::u16string_view text(value);
  // For a required choice, an empty text, the empty value and a text beginning with "--" all count
  // as nothing chosen.
  if (!text.empty() && text != emptyValue_ && !text.starts_with(u"--")) return PerformEvent(AttachEvent::kValidate);
  Constraint::ShowValidationBox(
      platform::FormatChecked(GetConstraintText(ConstraintText::ChoiceRequired, kComboChoiceRequired), GetLabel()),
      GetConstraintText(ConstraintText::Caption), m_hWnd);
  return false;
}

void HgCombo::OnSelChange() {
  // The index is read before any event, so the choice event reports what the user picked even if a
  // handler moves the selection.
  const int index = GetCurSel();
  const auto life = Life();
  SetCheck(index);
  if (life.expired()) return;
  PerformEvent(AttachEvent::kValueChanged);
  // The event may rebuild the page: it comes last.
  if (!life.expired()) RaiseEvent(WindEvent::kChoiceChanged, static_cast<LPARAM>(index));
}

// Widens the list to its longest item each time it opens, so later changes to the items are taken
// into account.
void HgCombo::OnDropDown() {
  const HDC dc = ::GetDC(m_hWnd);
  // The box's own font must be selected, or the texts would be measured in the default font of the
  // device context.
  const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
  LONG widest = 0;
  for (int i = 0; i < GetCount(); ++i) {
    CString item;
    GetLBText(i, item);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, item, item.GetLength(), &size);
    widest = std::max(widest, size.cx);
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  // With a widest item of 120, an edge of 2 and a scroll bar of 17 this gives 120 + 4 + 17 + 3 =
  // 144 pixels.
  const int width = widest + 2 * ::GetSystemMetrics(SM_CXEDGE) + ::GetSystemMetrics(SM_CXVSCROLL) + 3;
  SendMessage(CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width));
}

HBRUSH HgCombo::OnCtlColor(CDC* dc, CWnd*, UINT kind) {
  // The default handling supplies the brush and runs first, so the text colour set after it for
  // the list holds.
  const auto brush = reinterpret_cast<HBRUSH>(Default());
  if (kind == CTLCOLOR_LISTBOX) dc->SetTextColor(GetTextColor());
  return brush;
}
