/*
 * Builds the wizard window and keeps the registration state that the page script fills in. The
 * constructor reads two registry settings and then creates the window, a step that needs
 * windowFlags_ to be stored already. Later calls file values in lettered field lists, which Fields
 * finds by letter and GetFieldList by index. Painting uses the background and colour copied from
 * the script settings at creation. The destructor takes the window tree down, children first.
 */
#include "registration/wizard/RegWind.h"

#include <algorithm>
#include <vector>

#include "afx/AfxTrace.h"
#include "registration/kit/AccessibilitySettings.h"
#include "registration/kit/Constraint.h"
#include "registration/kit/HgRegPage.h"
#include "registration/kit/PageBackground.h"
#include "registration/kit/PageScriptArguments.h"
#include "registration/kit/PageScriptReader.h"
#include "registration/kit/PageScriptSettings.h"
#include "registration/kit/HgStringTable.h"
#include "win/errors.h"
#include "win/registry.h"
#include "win/user.h"

namespace {

constexpr const WCHAR* kWizardTemplate = u"BASE";
constexpr std::size_t kMaxSettingText = 255;
// Used when the settings key names no recipient.
constexpr const WCHAR* kFallbackRecipient = u"registration@enrolla.example";

// A text value under the program's settings key; empty when missing or not text.
std::u16string ReadWizardSetting(const WCHAR* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, RegWind::kSettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
  std::vector<WCHAR> buffer(kMaxSettingText + 1, u'\0');
  DWORD type = 0;
  // The size offered is one character less than the buffer, so the last element stays NUL. A value
  // that does not fit makes the query fail and counts as missing.
  DWORD bytes = static_cast<DWORD>(kMaxSettingText * sizeof(WCHAR));
  const LONG result = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_SZ) return {};
  // The byte count normally includes the terminator: "AB" is stored as 6 bytes, giving 3
  // characters, and the cut at the first NUL leaves 2.
  std::u16string text(buffer.data(), std::min<std::size_t>(bytes / sizeof(WCHAR), kMaxSettingText));
  return text.substr(0, text.find(u'\0'));
}

}  // namespace

BEGIN_MESSAGE_MAP(RegWind, CDialog)
  ON_WM_ERASEBKGND()
  ON_MESSAGE(RegWind::kLanguageChoiceMessage, &RegWind::OnLanguageChoice)
  ON_MESSAGE(RegWind::kAutoLanguageMessage, &RegWind::OnAutoLanguage)
  ON_MESSAGE(WM_SETTINGCHANGE, &RegWind::OnSettingChange)
  ON_MESSAGE(WM_SYSCOLORCHANGE, &RegWind::OnSettingChange)
END_MESSAGE_MAP()

RegWind::RegWind(const PageScriptArguments& arguments) {
  SetCode(arguments.code);
  windowFlags_ = arguments.flags;
  tokenKey_ = ReadWizardSetting(u"TokenKey");
  emailRecipient_ = ReadWizardSetting(u"RegistrationEmail");
  if (emailRecipient_.empty()) emailRecipient_ = kFallbackRecipient;
  CreateWindowFromArguments(arguments);
}

void RegWind::CreateWindowFromArguments(const PageScriptArguments& arguments) {
  // On failure m_hWnd stays null and the object lives on without a window, which is why derived
  // constructors test the handle.
  if (!Create(kWizardTemplate)) return;
  SetWindow(this);
  ModifyStyleEx(0, WS_EX_APPWINDOW);
  RECT rect = arguments.rect;
  ScaleRectForDpi(rect);
  // With kClientSize the script's size means the client area. The frame is added after the DPI
  // scaling, so it is not scaled itself, and after WS_EX_APPWINDOW is set, so the extended style
  // read here is the final one.
  if ((windowFlags_ & kClientSize) != 0) AdjustWindowRectEx(&rect, GetStyle(), FALSE, GetExStyle());
  SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // Centring replaces the left and top just set; of the script's rectangle only the size lasts.
  CenterWindow();
  const PageScriptSettings& settings = PageScriptSettings::Get();
  if (!settings.pageBackground.empty()) {
    background_.LoadBitmap(settings.pageBackground.c_str());
    backgroundFlags_ = settings.pageBackgroundFlags;
  }
  pageColour_ = settings.pageColour;
  SetWindowText(arguments.title.c_str());
  if ((windowFlags_ & kTopmost) != 0) SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Events are muted first so that the teardown raises none into a half-destroyed controller. The
// loop deletes the last child until the list is empty, which relies on a child's destructor taking
// it out of the list.
RegWind::~RegWind() {
  MuteEvents(true);
  // The pages' windows go before the wizard's, while their nodes can still answer.
  HgList<HgWind*>& children = GetChildren();
  while (children.GetCount() > 0) delete *children.GetAt(children.GetCount() - 1);
  DestroyWindow();
}

RegWind* FindRegWind(HgWind* window) { return dynamic_cast<RegWind*>(FindRootWind(window)); }

// An unknown letter gives the user list, as 'U' does, so a caller gets a usable list for whatever
// a script names.
FieldList& RegWind::Fields(WCHAR list) {
  switch (list) {
    case u'P':
      return private_;
    case u'H':
      return header_;
    case u'D':
      return data_;
    case u'B':
      return blankDrop_;
    case u'=':
      return equals_;
    case u'R':
      return derived_;
    case u'N':
      return noSend_;
    default:
      return user_;
  }
}

FieldList* RegWind::GetFieldList(int index) {
  // The order is the index contract: 0 is 'U' and 6 is 'R'. The 'N' list has no index and is
  // reached by letter.
  static constexpr WCHAR kLetters[] = {u'U', u'H', u'P', u'D', u'B', u'=', u'R'};
  if (index < 0 || index >= static_cast<int>(std::size(kLetters))) return nullptr;
  return &Fields(kLetters[index]);
}

std::u16string RegWind::SubstituteFields(std::u16string_view text) { return std::u16string(text); }

void RegWind::SetListField(WCHAR list, const FourCharCode& code, std::u16string_view value) {
  Fields(list).SetValue(code, value);
}

void RegWind::SetConstraintRequired(const FourCharCode& code, bool required) {
  if (Constraint* constraint = Constraint::Find(code.Text()))
    constraint->ModifyFlags(required ? Constraint::kRequired : 0, required ? 0 : Constraint::kRequired);
}

void RegWind::RemoveField(const FourCharCode& code, int how) {
  if (HgRegPage* page = GetCurrentPage())
    if (HgWind* control = page->FindByCode(code)) control->Clear();
  // With how at 0 just the control on the current page is cleared and the stored values stay.
  // Other values also delete the code from the four lists below.
  if (how == 0) return;
  for (WCHAR list : {u'U', u'P', u'H', u'D'}) Fields(list).Remove(code);
}

void RegWind::SetNoSend(const FourCharCode& code, bool noSend) {
  // The stored "1" only makes the entry exist; StripNoSendFields looks at the code, not the value.
  if (noSend)
    noSend_.SetValue(code, u"1");
  else
    noSend_.Remove(code);
}

// Updates the code where it already exists and creates nothing, unlike SetListField. A field held
// in two of these lists changes in both.
void RegWind::SetFieldEverywhere(const FourCharCode& code, std::u16string_view value) {
  for (WCHAR list : {u'U', u'P', u'H'})
    if (Field* field = Fields(list).Find(code)) field->SetValue(value);
}

void RegWind::StripNoSendFields(FieldList& list) {
  // The list passed in must not be noSend_ itself, since removing from it would change the list
  // being walked.
  for (const auto& field : noSend_) list.Remove(field->GetCode());
}

HgStringList* RegWind::FindList(std::u16string_view name) { return reader_ != nullptr ? reader_->FindList(name) : nullptr; }

void RegWind::AddHeaderFields(const FieldList* fields) { header_.Merge(fields); }

void RegWind::SetCleanupFlags(std::u16string_view letters) {
  // Each call replaces the earlier set. The letters combine as bits, so "SR" gives 1 + 4 = 5;
  // repeated letters change nothing and unknown ones are skipped.
  cleanupFlags_ = 0;
  for (WCHAR letter : letters) {
    switch (letter) {
      case u'S':
        cleanupFlags_ |= 1;
        break;
      case u'N':
        cleanupFlags_ |= 2;
        break;
      case u'R':
        cleanupFlags_ |= 4;
        break;
      case u'P':
        cleanupFlags_ |= 8;
        break;
      default:
        break;
    }
  }
}

void RegWind::SetUniqueRegId(LONG length, std::u16string_view codes) {
  tokenLength_ = length;
  tokenCodes_ = codes;
}

void RegWind::SetResUpdateMode(WCHAR mode) {
  // CheckForUpdates tests these numbers: 0 stops it at once, 1 asks the user, 2 goes ahead without
  // a question.
  if (mode == u'N') updateMode_ = 0;
  if (mode == u'A') updateMode_ = 1;
  if (mode == u'F') updateMode_ = 2;
}

std::optional<std::u16string> RegWind::ReadRegistryText(WCHAR, std::u16string_view, bool) { return std::nullopt; }

BOOL RegWind::OnEraseBkgnd(CDC* dc) {
  RECT client{};
  GetClientRect(&client);
  return DrawPageBackground(dc->m_hDC, background_, backgroundFlags_, pageColour_ ? &*pageColour_ : nullptr, client);
}

LRESULT RegWind::OnSettingChange(WPARAM, LPARAM) {
  // The refresh comes first so that the colours and the repaint work from the new settings.
  AccessibilitySettings::Get().Refresh();
  UpdateColors();
  Invalidate();
  return 0;
}
