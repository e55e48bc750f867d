/*
 * Turns a push button into a chooser backed by a popup menu. FillFromList builds the menu and, in
 * values mode, a parallel list of values; list index i, command id i + 1 and check state i all
 * name the same item. A click or key calls Open, the menu sends its command to this window, and
 * OnCommand stores the choice and raises the events. Calls that can run handlers are followed by a
 * check of the life token before members are touched again.
 */
#include "registration/kit/HgPopup.h"

#include "registration/kit/Constraint.h"
#include "registration/kit/ConstraintTexts.h"
#include "registration/kit/KitEvents.h"
#include "registration/kit/PageScriptArguments.h"
#include "win/user.h"

namespace {

constexpr std::size_t kMaxEmptyCaption = 128;
constexpr int kPopupValidateLength = 100;
constexpr std::u16string_view kPopupChoiceRequired = u"A selection must be made from the %s popup menu.";

}  // namespace

BEGIN_MESSAGE_MAP(HgPopup, HgPushButton)
  ON_WM_LBUTTONDOWN()
  ON_WM_KEYUP()
  ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

HgPopup::HgPopup(const PageScriptArguments& arguments, HgWind& parent) : HgPushButton(arguments, parent) {
  MakeMenu();
}

HgPopup::HgPopup(const FourCharCode& code, const RECT& rect, LONG controlId, LONG userValue, DWORD flags,
                 HgWind& parent, bool scale)
    : HgPushButton(code, rect, controlId, userValue, flags, &parent, kPopup, scale) {
  MakeMenu();
}

void HgPopup::MakeMenu() {
  if (!IsCreated()) return;
  menu_.CreatePopupMenu();
  std::u16string caption = ReadText(static_cast<int>(kMaxEmptyCaption) + 1);
  // A caption of "_" stands for no text, so the empty value is then the empty string.
  emptyValue_ = caption == u"_" ? std::u16string() : caption;
}

std::u16string HgPopup::MenuText(UINT id) {
  CString text;
  menu_.GetMenuString(id, text, MF_BYCOMMAND);
  return std::u16string(static_cast<LPCWSTR>(text));
}

// Can be called again: the old menu items and values go first. A submenu is attached to the top
// menu even when another is still open, so submenus do not nest.
void HgPopup::FillFromList(const HgStringList& list) {
  while (::GetMenuItemCount(menu_) > 0) menu_.DeleteMenu(0, MF_BYPOSITION);
  values_.RemoveAll();
  SetLabel(list.GetName());
  itemCount_ = list.GetCount();
  HMENU current = menu_;
  for (int i = 0; i < list.GetCount(); ++i) {
    const std::u16string& item = *list.GetAt(i);
    // Special items use up an index too. In "->Europe", "France", "--", "Spain", France has index
    // 1 and id 2, Spain index 3 and id 4.
    const auto id = static_cast<UINT_PTR>(i + 1);
    const std::u16string rest = item.size() >= 2 ? item.substr(2) : std::u16string();
    const bool special = item.size() >= 2 && item[0] == u'-' && (item[1] == u'|' || item[1] == u'>' || item[1] == u'-');
    if (special) {
      if (item[1] == u'|') {
        ::AppendMenuW(current, MF_STRING | MF_MENUBARBREAK, id, rest.c_str());
      } else if (item[1] == u'>') {
        current = ::CreatePopupMenu();
        ::AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(current), rest.c_str());
      } else {
        current = menu_;
      }
      // Keeps the values in step with the command ids.
      if (ValuesMode()) values_.AddString(rest);
      continue;
    }
    std::u16string shown = item;
    // In values mode "Red^1" shows "Red" and stores "1"; without '^' the whole item is both.
    // Outside values mode the '^' stays in the shown text.
    if (const std::size_t caret = item.find(u'^'); ValuesMode() && caret != std::u16string::npos) {
      shown = item.substr(0, caret);
      values_.AddString(std::u16string_view(item).substr(caret + 1));
    } else if (ValuesMode()) {
      values_.AddString(item);
    }
    ::AppendMenuW(current, MF_STRING, id, shown.c_str());
    if (i == 0 && !ValuesMode()) SetWindowText(shown.c_str());
  }
  // Read after the loop, because the first item may just have become the window text. Validate
  // then takes that text as no choice made.
  emptyValue_ = ReadText(static_cast<int>(kMaxEmptyCaption) + 1);
}

LONG HgPopup::SetCheck(LONG index) {
  const auto life = Life();
  const LONG previous = HgPushButton::SetCheck(index);
  if (!life.expired()) SetWindowText(MenuText(static_cast<UINT>(index + 1)).c_str());
  return previous;
}

// In values mode with "Red^1" and "Blue^2", "2" finds index 1 by value, and "Blue" finds it by
// text in the second loop. "Green" finds nothing and selects index 0.
void HgPopup::SetValue(std::u16string_view text) {
  const int count = ValuesMode() ? values_.GetCount() : itemCount_;
  int found = -1;
  for (int i = 0; i < count && found < 0; ++i)
    if ((ValuesMode() ? *values_.GetAt(i) : MenuText(static_cast<UINT>(i + 1))) == text) found = i;
  for (int i = itemCount_ - 1; found < 0 && ValuesMode() && i >= 0; --i)
    if (MenuText(static_cast<UINT>(i + 1)) == text) found = i;
  const auto life = Life();
  HgPushButton::SetValue(text);
  // Comes after the base call, so the window ends up showing the item's menu text rather than the
  // text passed in.
  if (!life.expired()) SetCheck(found < 0 ? 0 : found);
}

int HgPopup::GetValue(WCHAR* buffer, int max) { return HgWind::GetValue(buffer, max); }

// The caller supplies the data buffer through *data. It is set to null when there is no data to
// report, outside values mode or without a value at the checked index; otherwise the value is cut
// to dataMax - 1 characters and terminated.
void HgPopup::GetValueAndData(WCHAR* buffer, int max, WCHAR** data, int dataMax) {
  GetValue(buffer, max);
  if (data == nullptr || *data == nullptr) return;
  const std::u16string* value = ValuesMode() ? values_.GetAt(GetCheck()) : nullptr;
  if (value == nullptr || dataMax <= 0) {
    *data = nullptr;
    return;
  }
  (*data)[value->copy(*data, static_cast<std::size_t>(dataMax - 1))] = u'\0';
}

bool HgPopup::Validate() {
  Constraint* constraint = GetConstraint();
  if (constraint == nullptr || (constraint->GetFlags() & Constraint::kRequired) == 0)
    return PerformEvent(AttachEvent::kValidate);
  // A required popup still showing its empty value gets the error message and fails without
  // raising the validate event.
  if (ReadText(kPopupValidateLength + 1) != emptyValue_) return PerformEvent(AttachEvent::kValidate);
  constraint->ShowError(
      platform::FormatChecked(GetConstraintText(ConstraintText::ChoiceRequired, kPopupChoiceRequired), GetLabel()),
      GetConstraintText(ConstraintText::Caption));
  return false;
}

void HgPopup::Open() {
  RECT place{};
  GetWindowRect(&place);
  menu_.TrackPopupMenu(0, place.left, place.top, this);
  // The menu runs its own message loop, during which the window can go away. If it still exists,
  // its pushed look is cleared.
  if (m_hWnd != nullptr) SendMessage(BM_SETSTATE, FALSE);
}

void HgPopup::OnLButtonDown(UINT, CPoint) { Open(); }

void HgPopup::OnKeyUp(UINT key, UINT, UINT) {
  switch (key) {
    case VK_SPACE:
    case VK_UP:
    case VK_DOWN:
      Open();
      break;
    case VK_LEFT:
    case VK_RIGHT: {
      const HWND parent = ::GetParent(m_hWnd);
      if (const HWND next = ::GetNextDlgTabItem(parent, m_hWnd, key == VK_LEFT ? TRUE : FALSE); next != nullptr)
        ::SetFocus(next);
      break;
    }
    default:
      Default();
      break;
  }
}

// Without the claim on the arrow keys the dialog manager would move the focus itself before
// OnKeyUp could open the menu.
UINT HgPopup::OnGetDlgCode() { return DLGC_BUTTON | DLGC_WANTCHARS | DLGC_WANTARROWS; }

BOOL HgPopup::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // Menu commands come with lParam 0; a control's notification carries its window handle there and
  // goes to the base class.
  if (lParam != 0 || id < 1 || id > kMaxCommand) return HgPushButton::OnCommand(wParam, lParam);
  const auto life = Life();
  SetWindowText(MenuText(id).c_str());
  SetCheck(static_cast<LONG>(id) - 1);
  if (life.expired()) return TRUE;
  PerformEvent(AttachEvent::kValueChanged);
  // The event may rebuild the page: it comes last.
  if (!life.expired()) RaiseEvent(WindEvent::kChoiceChanged, static_cast<LPARAM>(id));
  return TRUE;
}
