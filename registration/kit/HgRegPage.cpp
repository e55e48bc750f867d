/*
 * Paints a wizard page and lets its controls blend into it. The constructor copies the background
 * and colour from the script settings, so later changes there do not reach an existing page.
 * OnEraseBkgnd draws them, and OnCtlColor hands out brushes that leave the drawing visible behind
 * static controls.
 */
#include "registration/kit/HgRegPage.h"

#include "afx/CDC.h"
#include "registration/kit/PageBackground.h"
#include "registration/kit/PageScriptArguments.h"
#include "registration/kit/PageScriptSettings.h"
#include "win/gdi.h"

namespace {
// The kinds of control the framework's colour handler is told, by their messages.
constexpr UINT kDialogKind = WM_CTLCOLORDLG - WM_CTLCOLORMSGBOX;
// The handler's kinds count from WM_CTLCOLORMSGBOX: 0x138 - 0x132 gives 6 for statics, and dialogs
// get 4.
constexpr UINT kStaticKind = WM_CTLCOLORSTATIC - WM_CTLCOLORMSGBOX;
}  // namespace

BEGIN_MESSAGE_MAP(HgRegPage, HgBasicDialog)
  ON_WM_CTLCOLOR()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

HgRegPage::HgRegPage(const PageScriptArguments& arguments, HgWind& parent) : HgBasicDialog(arguments, parent) {
  if (arguments.text.empty() || arguments.text.front() != u'_') SetText(arguments.text);
  const PageScriptSettings& settings = PageScriptSettings::Get();
  if (!settings.pageBackground.empty()) {
    background_.LoadBitmap(settings.pageBackground.c_str());
    backgroundFlags_ = settings.pageBackgroundFlags;
  }
  pageColour_ = settings.pageColour;
}

void HgRegPage::AddRule(std::u16string_view rule) { rules_.Add(std::u16string(rule)); }

CWnd* HgRegPage::GetRegWind() const {
  const HgWind* parent = HgWind::GetParent();
  return parent != nullptr ? parent->GetWindow() : nullptr;
}

HBRUSH HgRegPage::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  if (kind == kDialogKind) return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  if (kind != kStaticKind) return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  // A control that is not a kit node keeps the text colour already set in the device context.
  if (auto* node = dynamic_cast<HgWind*>(control)) dc->SetTextColor(node->GetTextColor());
  dc->SetBkMode(TRANSPARENT);
  return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

BOOL HgRegPage::OnEraseBkgnd(CDC* dc) {
  RECT client{};
  GetClientRect(&client);
  // A null colour pointer tells the drawing code that the page has no colour of its own.
  return DrawPageBackground(dc->m_hDC, GetBackground(), backgroundFlags_, pageColour_ ? &*pageColour_ : nullptr,
                            client);
}
