/*
 * Draws buttons, static texts and list rows with plain GDI fills and DrawTextW. Each painter makes
 * one ControlPaint, whose constructor begins the paint, selects the font, settles the colours and
 * reads text and state; the painter draws from those members and the destructor ends the paint.
 * Button and static styles choose the drawing, and owner-drawn controls go to the parent as
 * WM_DRAWITEM. Pushed, checked and focus bits and the font are only read here, from ControlState.
 * ControlMeasure selects the same font on a GetDC context, so that sizes measured outside painting
 * match what is drawn.
 */
#include "platform/dialogs/ControlPainting.h"

#include <algorithm>
#include <string>

#include "platform/dialogs/ControlState.h"
#include "platform/dialogs/VisualStyles.h"
#include "win/gdi.h"

namespace platform {

// The members initialize in the order the class declares them, so paint_ is zeroed before
// BeginPaint fills it. Declaring dc_ ahead of paint_ would wipe the PAINTSTRUCT that EndPaint
// needs.
ControlPaint::ControlPaint(HWND hwnd, UINT colourMessage, HWND colourSource)
    : hwnd_(hwnd), dc_(BeginPaint(hwnd, &paint_)) {
  GetClientRect(hwnd, &client);
  HFONT font = ControlState::Font(hwnd);
  oldFont_ = SelectObject(dc_, font != nullptr ? font : GetStockObject(SYSTEM_FONT));
  const bool field = colourMessage == WM_CTLCOLOREDIT || colourMessage == WM_CTLCOLORLISTBOX;
  // These defaults stand when the window asked below leaves the colours alone; set after the
  // message, they would undo its choice.
  SetTextColor(dc_, GetSysColor(field ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
  SetBkColor(dc_, GetSysColor(field ? COLOR_WINDOW : COLOR_BTNFACE));
  brush = reinterpret_cast<HBRUSH>(SendMessageW(colourSource != nullptr ? colourSource : GetParent(hwnd), colourMessage,
                                                reinterpret_cast<WPARAM>(dc_), reinterpret_cast<LPARAM>(hwnd)));
  // No answer leaves a system brush. Neither kind is deleted here: the brush stays with whoever
  // supplied it.
  if (brush == nullptr) brush = GetSysColorBrush(field ? COLOR_WINDOW : COLOR_BTNFACE);
  // The cue state is the parent's, not the control's: a dialog answers from its stored uiState,
  // and a parent that answers 0 gets both accelerators and focus frames shown.
  const LRESULT cues = SendMessageW(GetParent(hwnd), WM_QUERYUISTATE, 0, 0);
  hideAccel = (cues & UISF_HIDEACCEL) != 0;
  hideFocus = (cues & UISF_HIDEFOCUS) != 0;
  enabled = IsWindowEnabled(hwnd) != FALSE;
  // One more unit makes room for the terminator, and the second resize cuts to what was copied:
  // for "OK" the buffer is 3 units, then the text is 2. An empty text goes from 1 to 0.
  text.resize(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1);
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
}

ControlPaint::~ControlPaint() {
  // The font is put back while the context is still valid; EndPaint gives the context up.
  SelectObject(dc_, oldFont_);
  EndPaint(hwnd_, &paint_);
}

// Grey is set at the last moment, so on a disabled control it overrides the colour that the parent
// or the painter chose, and it stays in the context afterwards. DT_HIDEPREFIX drops the underline
// but still swallows the ampersand.
int ControlPaint::Text(RECT area, UINT format) const {
  if (!enabled) SetTextColor(dc_, GetSysColor(COLOR_GRAYTEXT));
  return DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &area, format | (hideAccel ? DT_HIDEPREFIX : 0));
}

ControlMeasure::ControlMeasure(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {
  const HFONT font = ControlState::Font(hwnd);
  // The same fallback as in ControlPaint; a different font here would make measured and drawn
  // sizes disagree.
  old_ = SelectObject(dc_, font != nullptr ? font : GetStockObject(SYSTEM_FONT));
}

ControlMeasure::~ControlMeasure() {
  SelectObject(dc_, old_);
  ReleaseDC(hwnd_, dc_);
}

// Takes the length from the view, so the text needs no terminator. An ampersand counts as a
// character here, while DrawTextW treats it as a prefix. If the call fails, the width is 0.
int ControlMeasure::Width(std::u16string_view text) const {
  SIZE size{};
  GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

int ControlMeasure::Height() const {
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc_, &metrics);
  return metrics.tmHeight;
}

namespace {

// FillRect leaves out the right and bottom edges, which is why a one-pixel line is written as top
// to top + 1. System colour brushes belong to the system and are not deleted.
void Fill(HDC dc, RECT r, int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); }

// One-pixel edges: top and left in one colour, bottom and right in another.
void Edges(HDC dc, const RECT& r, int topLeft, int bottomRight) {
  Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
  Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
  // These two strips are drawn last, so the bottom-left and top-right corners take the second
  // colour.
  Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

void Inset(RECT& r, int by) { InflateRect(&r, -by, -by); }

void FocusFrame(HDC dc, RECT r) {
  LOGBRUSH look{BS_SOLID, GetSysColor(COLOR_BTNTEXT), 0};
  // PS_ALTERNATE, which sets every other pixel, exists only for cosmetic pens. The null brush
  // selected next keeps Rectangle from filling over the text.
  const HPEN pen = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &look, 0, nullptr);
  const HGDIOBJ oldPen = SelectObject(dc, pen);
  const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, oldBrush);
  // The pen has to leave the context before it can be deleted.
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

// Face and text use the system's button colours, whatever brush or colours the parent answered
// with; only the disabled grey inside Text replaces them.
void PushButton(const ControlPaint& paint, HWND hwnd, bool isDefault) {
  RECT r = paint.client;
  const HDC dc = paint.dc();
  const bool pushed = ControlState::Has(hwnd, BST_PUSHED);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (isDefault) {
    Edges(dc, r, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
    // The default frame costs one pixel on each side, so the bevel, the text and the focus frame
    // all move inwards with r.
    Inset(r, 1);
  }
  if (pushed) {
    Edges(dc, r, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
  } else {
    // Two nested rings make the raised look, light at the top left and dark at the bottom right;
    // the pushed state has a single flat ring.
    Edges(dc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
    RECT inner = r;
    Inset(inner, 1);
    Edges(dc, inner, COLOR_3DLIGHT, COLOR_BTNSHADOW);
  }
  RECT textArea = r;
  // Only the text shifts when pushed. The focus frame below is taken from r and stays in place.
  if (pushed) OffsetRect(&textArea, 1, 1);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  paint.Text(textArea, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (ControlState::Has(hwnd, BST_FOCUS) && !paint.hideFocus) {
    // For a default button of 75 by 23, r is 73 by 21 inside the default frame, and the focus
    // frame becomes 67 by 15.
    Inset(r, 3);
    FocusFrame(dc, r);
  }
}

// The mark at the left, or at the right with BS_LEFTTEXT, and the text beside it: one line, or
// word-wrapped with BS_MULTILINE; both at the top with BS_TOP, the bottom with BS_BOTTOM, else
// centred.
void CheckOrRadio(const ControlPaint& paint, HWND hwnd, DWORD style) {
  const HDC dc = paint.dc();
  FillRect(dc, &paint.client, paint.brush);
  // The mark is 13 pixels square with a gap of 4 to the text. In a client 100 wide the text runs
  // from 17 to 100, or from 0 to 83 with BS_LEFTTEXT.
  const int box = 13;
  const bool leftText = (style & BS_LEFTTEXT) != 0;
  const bool multiline = (style & BS_MULTILINE) != 0;
  // BS_VCENTER is BS_TOP and BS_BOTTOM together, so it serves as the mask; both bits or neither
  // mean centred.
  const DWORD vertical = style & BS_VCENTER;
  RECT textArea = paint.client;
  if (leftText) textArea.right -= box + 4;
  else textArea.left = box + 4;
  const UINT lineFormat = multiline ? DT_WORDBREAK : DT_SINGLELINE;
  // DT_CALCRECT rewrites the rectangle it is given, so a copy is measured and textArea keeps its
  // full width for alignment and wrapping.
  RECT measured = textArea;
  const int textHeight = DrawTextW(dc, paint.text.c_str(), static_cast<int>(paint.text.size()), &measured,
                                   lineFormat | DT_CALCRECT);
  const int clientHeight = paint.client.bottom - paint.client.top;
  // Gives the top of a block of that height: for a text of 16 in a client of 20 this is 0 at the
  // top, 4 at the bottom and 2 centred. A text taller than the client gets a negative top unless
  // BS_TOP is set.
  const auto place = [&](int height) {
    if (vertical == BS_TOP) return 0;
    if (vertical == BS_BOTTOM) return clientHeight - height;
    return (clientHeight - height) / 2;
  };
  textArea.top = place(textHeight);
  textArea.bottom = textArea.top + textHeight;
  // The mark stands beside the first line.
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int left = leftText ? paint.client.right - box : 0;
  // The smaller height is one line even when the text wraps: with lines of 16, a text of 48 and
  // its top at 0, the mark starts at (16 - 13) / 2 = 1.
  const int top = textArea.top + (std::min<int>(metrics.tmHeight, textHeight) - box) / 2;
  const RECT mark{left, top, left + box, top + box};
  const LRESULT state = ControlState::Get(hwnd);
  Fill(dc, mark, (state & BST_PUSHED) != 0 ? COLOR_BTNFACE : COLOR_WINDOW);
  Edges(dc, mark, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  const RECT inside{left + 3, top + 3, left + box - 3, top + box - 3};
  if ((state & BST_CHECKED) != 0) Fill(dc, inside, COLOR_WINDOWTEXT);
  // Drawn after the checked fill, so the grey wins when both bits are set.
  if ((state & BST_INDETERMINATE) != 0) Fill(dc, inside, COLOR_BTNSHADOW);
  // Visual styles draw the text in their own colour, whatever the parent chose.
  if (VisualStyles::Themed(hwnd)) SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  paint.Text(textArea, (leftText ? DT_RIGHT : DT_LEFT) | lineFormat);
  // The frame surrounds the whole text area, not only the width of the words.
  if ((state & BST_FOCUS) != 0 && !paint.hideFocus) FocusFrame(dc, textArea);
}

// An etched frame whose top runs through the middle of the caption at the top left; the
// caption stands on the parent's brush, and the inside is left to what lies under it.
void GroupBox(const ControlPaint& paint) {
  const HDC dc = paint.dc();
  RECT measure = paint.client;
  const int textHeight = DrawTextW(dc, paint.text.c_str(), static_cast<int>(paint.text.size()), &measure,
                                   DT_SINGLELINE | DT_CALCRECT);
  RECT frame = paint.client;
  // With a caption 16 high, the frame's top lies at 8, level with the middle of the letters.
  frame.top += textHeight / 2;
  Edges(dc, frame, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  Inset(frame, 1);
  // Repeating the ring one pixel further in with the colours swapped turns the edge into a groove.
  Edges(dc, frame, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
  // Without this an empty caption would still cut a gap of 4 pixels into the frame.
  if (paint.text.empty()) return;
  // Leaves two pixels on either side of the text: a caption 40 wide clears 8 to 52 and its text
  // starts at 10. A long one stops at the client's right edge.
  RECT caption{8, 0, std::min<LONG>(8 + measure.right - measure.left + 4, paint.client.right), textHeight};
  // Has to follow the frame, since it erases the stretch of line behind the caption.
  FillRect(dc, &caption, paint.brush);
  caption.left += 2;
  SetBkMode(dc, TRANSPARENT);
  paint.Text(caption, DT_LEFT | DT_SINGLELINE);
}

}  // namespace

void PaintButton(HWND hwnd) {
  const UINT type = static_cast<UINT>(GetWindowLongW(hwnd, GWL_STYLE)) & BS_TYPEMASK;
  // Push and owner-drawn buttons ask for button colours; check boxes, radio buttons and group
  // boxes stand on their parent like texts.
  const bool pushType = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW;
  ControlPaint paint(hwnd, pushType ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
  if (type == BS_OWNERDRAW) {
    const LRESULT state = ControlState::Get(hwnd);
    UINT itemState = 0;
    if ((state & BST_PUSHED) != 0) itemState |= ODS_SELECTED;
    if ((state & BST_FOCUS) != 0) itemState |= ODS_FOCUS;
    if (!paint.enabled) itemState |= ODS_DISABLED;
    if (paint.hideAccel) itemState |= ODS_NOACCEL;
    if (paint.hideFocus) itemState |= ODS_NOFOCUSRECT;
    const int id = GetDlgCtrlID(hwnd);
    // The item lives on the stack and its context ends with `paint`, so the parent must draw
    // before this function returns; SendMessageW waits for that, a posted message would not.
    DRAWITEMSTRUCT item{ODT_BUTTON, static_cast<UINT>(id), 0, ODA_DRAWENTIRE, itemState, hwnd, paint.dc(),
                        paint.client, 0};
    SendMessageW(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&item));
    return;
  }
  if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
    PushButton(paint, hwnd, type == BS_DEFPUSHBUTTON);
    return;
  }
  if (type == BS_GROUPBOX) {
    GroupBox(paint);
    return;
  }
  // Each type not handled above comes here, and the full style goes along because the placement
  // bits lie outside BS_TYPEMASK.
  CheckOrRadio(paint, hwnd, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)));
}

namespace {

// The rectangles and frames: filled or outlined in one colour, or etched.
bool PaintShape(HDC dc, const RECT& client, DWORD type) {
  switch (type) {
    case SS_BLACKRECT: Fill(dc, client, COLOR_WINDOWFRAME); return true;
    case SS_GRAYRECT: Fill(dc, client, COLOR_BTNSHADOW); return true;
    case SS_WHITERECT: Fill(dc, client, COLOR_BTNHIGHLIGHT); return true;
    case SS_BLACKFRAME: Edges(dc, client, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME); return true;
    case SS_GRAYFRAME: Edges(dc, client, COLOR_BTNSHADOW, COLOR_BTNSHADOW); return true;
    case SS_WHITEFRAME: Edges(dc, client, COLOR_BTNHIGHLIGHT, COLOR_BTNHIGHLIGHT); return true;
    case SS_ETCHEDHORZ:
      // An etched line lies in the first two pixels of the client, however large the control is.
      Fill(dc, RECT{client.left, client.top, client.right, client.top + 1}, COLOR_BTNSHADOW);
      Fill(dc, RECT{client.left, client.top + 1, client.right, client.top + 2}, COLOR_BTNHIGHLIGHT);
      return true;
    case SS_ETCHEDVERT:
      Fill(dc, RECT{client.left, client.top, client.left + 1, client.bottom}, COLOR_BTNSHADOW);
      Fill(dc, RECT{client.left + 1, client.top, client.left + 2, client.bottom}, COLOR_BTNHIGHLIGHT);
      return true;
    case SS_ETCHEDFRAME: {
      Edges(dc, client, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
      RECT inner = client;
      Inset(inner, 1);
      Edges(dc, inner, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

void PaintStatic(HWND hwnd) {
  const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  const DWORD type = style & SS_TYPEMASK;
  ControlPaint paint(hwnd, WM_CTLCOLORSTATIC);
  if (type == SS_OWNERDRAW) {
    const int id = GetDlgCtrlID(hwnd);
    DRAWITEMSTRUCT item{ODT_STATIC, static_cast<UINT>(id), 0, ODA_DRAWENTIRE, paint.enabled ? 0u : ODS_DISABLED,
                        hwnd, paint.dc(), paint.client, 0};
    SendMessageW(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&item));
    return;
  }
  // Comes before the background fill, so a frame leaves what lies inside it untouched.
  if (PaintShape(paint.dc(), paint.client, type)) return;
  FillRect(paint.dc(), &paint.client, paint.brush);
  RECT area = paint.client;
  if ((style & SS_SUNKEN) != 0) {
    Edges(paint.dc(), area, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    Inset(area, 1);
  }
  if (type == SS_ICON) {
    // With no image set, only the background and any sunken edge appear.
    if (const auto icon = static_cast<HICON>(ControlState::Image(hwnd)); icon != nullptr) DrawIcon(paint.dc(), 0, 0, icon);
    return;
  }
  UINT format = DT_EXPANDTABS;
  if (type == SS_CENTER) format |= DT_CENTER | DT_WORDBREAK;
  else if (type == SS_RIGHT) format |= DT_RIGHT | DT_WORDBREAK;
  else if (type == SS_LEFT) format |= DT_LEFT | DT_WORDBREAK;
  else format |= DT_LEFT | DT_SINGLELINE;  // SS_SIMPLE, SS_LEFTNOWORDWRAP
  // DT_VCENTER works only on a single line, so wrapping has to go.
  if ((style & SS_CENTERIMAGE) != 0) format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_VCENTER | DT_SINGLELINE;
  if ((style & SS_NOPREFIX) != 0) format |= DT_NOPREFIX;
  // SS_WORDELLIPSIS contains the bits of the other two, so the whole masked value is compared;
  // testing single bits would set all three formats for it.
  if ((style & SS_ELLIPSISMASK) == SS_ENDELLIPSIS) format |= DT_END_ELLIPSIS;
  if ((style & SS_ELLIPSISMASK) == SS_PATHELLIPSIS) format |= DT_PATH_ELLIPSIS;
  if ((style & SS_ELLIPSISMASK) == SS_WORDELLIPSIS) format |= DT_WORD_ELLIPSIS;
  paint.Text(area, format);
}

void PaintItemRows(HWND hwnd, const ItemList& items, int highlighted, HWND colourSource) {
  ControlPaint paint(hwnd, WM_CTLCOLORLISTBOX, colourSource);
  const HDC dc = paint.dc();
  FillRect(dc, &paint.client, paint.brush);
  SetBkMode(dc, TRANSPARENT);
  // Saved after the colour message was answered, because the loop changes the context's text
  // colour at each row.
  const COLORREF textColour = GetTextColor(dc);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // At least 1, so that y still advances if the metrics could not be read.
  const int height = std::max(1, static_cast<int>(metrics.tmHeight));
  // A row cut off by the bottom is still drawn: a client 50 high with rows of 16 gets rows at 0,
  // 16, 32 and 48. With items.top at 5 those are items 5 to 8, if the list has that many.
  for (int i = items.top, y = 0; i < items.Count() && y < paint.client.bottom; ++i, y += height) {
    RECT row{0, y, paint.client.right, y + height};
    const bool lit = i == highlighted;
    if (lit) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, lit ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColour);
    const std::u16string& text = *items.Text(i);
    // Indented after the highlight fill, which therefore spans the full width.
    row.left += 2;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &row, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
  }
}

}  // namespace platform
