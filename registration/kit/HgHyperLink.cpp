/*
 * Turns a static control into an underlined link that raises kHyperlinkClicked on a click, Space
 * or Enter. All three go through Activate, which first checks that the link has a target in its
 * data. The mouse and focus handlers keep hovering_ and keyboard_ and repaint on a change;
 * CtlColor supplies the text colour at each paint.
 */
#include "registration/kit/HgHyperLink.h"

#include "registration/kit/AccessibilitySettings.h"
#include "registration/kit/ControlWindow.h"
#include "registration/kit/KitEvents.h"
#include "registration/kit/PageScriptArguments.h"
#include "win/gdi.h"
#include "win/user.h"

BEGIN_MESSAGE_MAP(HgHyperLink, CStatic)
  ON_WM_CTLCOLOR_REFLECT()
  ON_CONTROL_REFLECT(STN_CLICKED, &HgHyperLink::OnClicked)
  ON_WM_KEYUP()
  ON_WM_SETCURSOR()
  ON_WM_GETDLGCODE()
  ON_WM_MOUSEMOVE()
  ON_MESSAGE(WM_CAPTURECHANGED, &HgHyperLink::OnCaptureChanged)
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

HgHyperLink::HgHyperLink(const PageScriptArguments& arguments, HgWind& parent) : HgWind(&parent) {
  SetCode(arguments.code);
  RECT rect = arguments.rect;
  ScaleRectForDpi(rect);
  if (!CreateControlWindow(*this, u"STATIC", arguments.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, rect, parent,
                           kControlId))
    return;
  SetWindow(this);
  AddFlags(kLinkFlag);
  SplitTextAndData();
}

HgHyperLink::~HgHyperLink() {
  MuteEvents(true);
  DestroyWindow();
}

// Without SS_NOTIFY a static control sends no STN_CLICKED, and OnClicked would not run.
void HgHyperLink::PreSubclassWindow() { ModifyStyle(0, SS_NOTIFY); }

void HgHyperLink::SetFont(const HgFont* font) {
  if (font == nullptr) return;
  LOGFONTW log{};
  // If the font cannot be read, the link keeps its present font, alignment and colour.
  if (::GetObjectW(font->GetHandle(), sizeof(log), &log) == 0) return;
  log.lfUnderline = 1;
  // The CFont must be empty before it can take the new underlined copy.
  font_.DeleteObject();
  font_.CreateFontIndirect(&log);
  if (m_hWnd != nullptr) CStatic::SetFont(font_, TRUE);
  SetAlignment(font->GetHorizontalAlignment(), font->GetVerticalAlignment());
  SetTextColour(font->GetColour());
  UpdateColors();
}

HBRUSH HgHyperLink::CtlColor(CDC* dc, UINT) {
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(GetLinkColour());
  // With the transparent text background, the null brush lets the page show through. A stock
  // object needs no deleting.
  return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void HgHyperLink::Activate() {
  WCHAR target[kMaxTarget] = {};
  // A link with no data or an empty target ignores the click.
  if (GetData(target, kMaxTarget) != nullptr && target[0] != u'\0') RaiseEvent(WindEvent::kHyperlinkClicked, 0);
}

void HgHyperLink::OnClicked() { Activate(); }

void HgHyperLink::OnKeyUp(UINT key, UINT, UINT) {
  if (key == VK_SPACE || key == VK_RETURN)
    Activate();
  else
    Default();
}

BOOL HgHyperLink::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
  // TRUE ends the handling, so the default cursor does not replace the hand.
  return TRUE;
}

UINT HgHyperLink::OnGetDlgCode() { return DLGC_WANTCHARS; }

void HgHyperLink::OnMouseMove(UINT, CPoint point) {
  Default();
  if (!hovering_) {
    hovering_ = true;
    RedrawNow(*this);
    // Capture keeps mouse moves coming after the pointer has left the link. The first one outside
    // the client area releases it, and the resulting WM_CAPTURECHANGED ends the hover in
    // OnCaptureChanged.
    SetCapture();
    return;
  }
  RECT client{};
  GetClientRect(&client);
  if (!::PtInRect(&client, point)) ::ReleaseCapture();
}

LRESULT HgHyperLink::OnCaptureChanged(WPARAM, LPARAM) {
  // Also reached when another window takes the capture, so hovering_ cannot stay set after that.
  hovering_ = false;
  RedrawNow(*this);
  return 0;
}

void HgHyperLink::OnSetFocus(CWnd* old) {
  // A null window means the focus came from outside the program; the state is then left alone.
  if (old == nullptr) return;
  keyboard_ = true;
  RedrawNow(*this);
}

void HgHyperLink::OnKillFocus(CWnd* next) {
  // Likewise, switching to another program keeps keyboard_ set, so the link looks the same on
  // return.
  if (next == nullptr) return;
  keyboard_ = false;
  RedrawNow(*this);
}
