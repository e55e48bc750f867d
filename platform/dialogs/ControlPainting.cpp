#include "platform/dialogs/ControlPainting.h"

#include <string>

#include "platform/dialogs/ControlState.h"
#include "win/gdi.h"

namespace platform {

namespace {

// A paint cycle with the control's font selected and its parent's colours asked for.
class ControlPaint {
 public:
  ControlPaint(HWND hwnd, UINT colourMessage) : hwnd_(hwnd), dc_(BeginPaint(hwnd, &paint_)) {
    GetClientRect(hwnd, &client);
    HFONT font = ControlState::Font(hwnd);
    oldFont_ = SelectObject(dc_, font != nullptr ? font : GetStockObject(SYSTEM_FONT));
    brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(hwnd), colourMessage, reinterpret_cast<WPARAM>(dc_),
                                                  reinterpret_cast<LPARAM>(hwnd)));
    if (brush == nullptr) brush = GetSysColorBrush(COLOR_BTNFACE);
    const LRESULT cues = SendMessageW(GetParent(hwnd), WM_QUERYUISTATE, 0, 0);
    hideAccel = (cues & UISF_HIDEACCEL) != 0;
    hideFocus = (cues & UISF_HIDEFOCUS) != 0;
    enabled = IsWindowEnabled(hwnd) != FALSE;
    WCHAR buffer[512] = {};
    GetWindowTextW(hwnd, buffer, 512);
    text = buffer;
  }
  ~ControlPaint() {
    SelectObject(dc_, oldFont_);
    EndPaint(hwnd_, &paint_);
  }
  ControlPaint(const ControlPaint&) = delete;
  ControlPaint& operator=(const ControlPaint&) = delete;

  HDC dc() const { return dc_; }
  void Text(RECT area, UINT format) const {
    if (!enabled) SetTextColor(dc_, GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &area, format | (hideAccel ? DT_HIDEPREFIX : 0));
  }

  RECT client{};
  HBRUSH brush = nullptr;
  bool hideAccel = false;
  bool hideFocus = false;
  bool enabled = true;
  std::u16string text;

 private:
  HWND hwnd_;
  PAINTSTRUCT paint_{};
  HDC dc_;
  HGDIOBJ oldFont_ = nullptr;
};

void Fill(HDC dc, RECT r, int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); }

// One-pixel edges: top and left in one colour, bottom and right in another.
void Edges(HDC dc, const RECT& r, int topLeft, int bottomRight) {
  Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
  Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
  Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

void Inset(RECT& r, int by) { InflateRect(&r, -by, -by); }

void FocusFrame(HDC dc, RECT r) {
  LOGBRUSH look{BS_SOLID, GetSysColor(COLOR_BTNTEXT), 0};
  const HPEN pen = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &look, 0, nullptr);
  const HGDIOBJ oldPen = SelectObject(dc, pen);
  const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void PushButton(const ControlPaint& paint, HWND hwnd, bool isDefault) {
  RECT r = paint.client;
  const HDC dc = paint.dc();
  const bool pushed = ControlState::Has(hwnd, BST_PUSHED);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (isDefault) {
    Edges(dc, r, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
    Inset(r, 1);
  }
  if (pushed) {
    Edges(dc, r, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
  } else {
    Edges(dc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
    RECT inner = r;
    Inset(inner, 1);
    Edges(dc, inner, COLOR_3DLIGHT, COLOR_BTNSHADOW);
  }
  RECT textArea = r;
  if (pushed) OffsetRect(&textArea, 1, 1);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  paint.Text(textArea, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (ControlState::Has(hwnd, BST_FOCUS) && !paint.hideFocus) {
    Inset(r, 3);
    FocusFrame(dc, r);
  }
}

void CheckOrRadio(const ControlPaint& paint, HWND hwnd) {
  const HDC dc = paint.dc();
  FillRect(dc, &paint.client, paint.brush);
  const int box = 13;
  const int top = (paint.client.bottom - box) / 2;
  RECT mark{0, top, box, top + box};
  Fill(dc, mark, COLOR_WINDOW);
  Edges(dc, mark, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  if ((ControlState::Get(hwnd) & BST_CHECKED) != 0) Fill(dc, RECT{3, top + 3, box - 3, top + box - 3}, COLOR_WINDOWTEXT);
  RECT textArea = paint.client;
  textArea.left = box + 4;
  paint.Text(textArea, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace

void PaintButton(HWND hwnd) {
  const UINT type = static_cast<UINT>(GetWindowLongW(hwnd, GWL_STYLE)) & BS_TYPEMASK;
  ControlPaint paint(hwnd, WM_CTLCOLORBTN);
  if (type == BS_OWNERDRAW) {
    const LRESULT state = ControlState::Get(hwnd);
    UINT itemState = 0;
    if ((state & BST_PUSHED) != 0) itemState |= ODS_SELECTED;
    if ((state & BST_FOCUS) != 0) itemState |= ODS_FOCUS;
    if (!paint.enabled) itemState |= ODS_DISABLED;
    if (paint.hideAccel) itemState |= ODS_NOACCEL;
    if (paint.hideFocus) itemState |= ODS_NOFOCUSRECT;
    const int id = GetDlgCtrlID(hwnd);
    DRAWITEMSTRUCT item{ODT_BUTTON, static_cast<UINT>(id), 0, ODA_DRAWENTIRE, itemState, hwnd, paint.dc(),
                        paint.client, 0};
    SendMessageW(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&item));
    return;
  }
  if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
    PushButton(paint, hwnd, type == BS_DEFPUSHBUTTON);
    return;
  }
  CheckOrRadio(paint, hwnd);
}

void PaintStatic(HWND hwnd) {
  const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  ControlPaint paint(hwnd, WM_CTLCOLORSTATIC);
  FillRect(paint.dc(), &paint.client, paint.brush);
  const DWORD type = style & SS_TYPEMASK;
  if (type == SS_ICON) {
    if (const auto icon = static_cast<HICON>(ControlState::Image(hwnd)); icon != nullptr) DrawIcon(paint.dc(), 0, 0, icon);
    return;
  }
  UINT format = DT_EXPANDTABS;
  if (type == SS_CENTER) format |= DT_CENTER | DT_WORDBREAK;
  else if (type == SS_RIGHT) format |= DT_RIGHT | DT_WORDBREAK;
  else if (type == SS_LEFT) format |= DT_LEFT | DT_WORDBREAK;
  else format |= DT_LEFT | DT_SINGLELINE;
  if ((style & SS_NOPREFIX) != 0) format |= DT_NOPREFIX;
  if ((style & SS_ELLIPSISMASK) == SS_ENDELLIPSIS) format |= DT_END_ELLIPSIS;
  if ((style & SS_ELLIPSISMASK) == SS_PATHELLIPSIS) format |= DT_PATH_ELLIPSIS;
  if ((style & SS_ELLIPSISMASK) == SS_WORDELLIPSIS) format |= DT_WORD_ELLIPSIS;
  paint.Text(paint.client, format);
}

}  // namespace platform
