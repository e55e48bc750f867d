/*
 * Makes a button look transparent by keeping a copy of the parent's pixels behind it and starting
 * each drawing from that copy. Initialise creates two memory DCs, two bitmaps and the font;
 * CaptureBackground fills the background bitmap; BeginCompose and EndCompose enclose a drawing.
 * Bitmaps are selected only for the length of such a step, because GDI does not delete a bitmap
 * that is still selected into a DC.
 */
#include "speaker/panel/CTransparentControlBase.h"

#include "afx/CWnd.h"
#include "speaker/panel/CreateSkinFont.h"
#include "win/user.h"

namespace {

// The button's client rectangle in its parent's client coordinates.
CRect RectInParent(CButton* button, CWnd* parent) {
  CRect rect;
  // MapWindowPoints treats the rectangle as two points: a client area of 80 by 20 placed at (10,
  // 30) in the parent becomes (10, 30, 90, 50).
  button->GetClientRect(&rect);
  ::MapWindowPoints(button->m_hWnd, parent->m_hWnd, reinterpret_cast<LPPOINT>(&rect), 2);
  return rect;
}

}  // namespace

CTransparentControlBase::CTransparentControlBase(LPCWSTR face, int points, int weight)
    : m_fontFace(face != nullptr ? face : u""), m_fontPoints(points), m_fontWeight(weight) {}

CTransparentControlBase::~CTransparentControlBase() { ReleaseObjects(); }

void CTransparentControlBase::Initialise(CButton* button) {
  if (CWnd* parent = button->GetParent()) {
    const CRect rect = RectInParent(button, parent);
    const HDC parentDC = ::GetDC(parent->m_hWnd);
    CDC parentCDC;
    parentCDC.Attach(parentDC);
    m_composeDC.CreateCompatibleDC(&parentCDC);
    MakeBitmaps(parentDC, rect.Width(), rect.Height());
    m_backgroundDC.CreateCompatibleDC(&parentCDC);
    if (!m_fontFace.IsEmpty())
      m_font = CreateSkinFont(m_fontFace, m_fontPoints, m_fontWeight, m_fontItalic, m_fontUnderline);
    // Without Detach, the CDC destructor would delete a DC that came from GetDC and has to go back
    // through ReleaseDC.
    parentCDC.Detach();
    ::ReleaseDC(parent->m_hWnd, parentDC);
  }
  m_initialised = true;
}

void CTransparentControlBase::Resize(CButton* button, int width, int height) {
  CWnd* parent = button->GetParent();
  if (parent == nullptr) return;
  const HDC parentDC = ::GetDC(parent->m_hWnd);
  // MakeBitmaps overwrites the handles, so the old bitmaps must go first or they would leak. The
  // new background bitmap holds no parent pixels until CaptureBackground runs again.
  DeleteBitmaps();
  MakeBitmaps(parentDC, width, height);
  ::ReleaseDC(parent->m_hWnd, parentDC);
}

void CTransparentControlBase::CaptureBackground(CDC* parentDC) {
  // This base is not a CButton itself; the cast reaches across to the button base of the derived
  // object.
  auto* button = dynamic_cast<CButton*>(this);
  CWnd* parent = button != nullptr ? button->GetParent() : nullptr;
  if (parent == nullptr || m_composeDC.m_hDC == nullptr) return;
  const CRect rect = RectInParent(button, parent);
  // m_composeDC is borrowed to write into the background bitmap, and its earlier bitmap is put
  // back afterwards.
  const HGDIOBJ old = ::SelectObject(m_composeDC, m_backgroundBitmap);
  m_composeDC.BitBlt(0, 0, rect.Width(), rect.Height(), parentDC, rect.left, rect.top, SRCCOPY);
  ::SelectObject(m_composeDC, old);
}

// Runs on WM_DESTROY and again in the destructor; the handles are nulled, so the second run finds
// nothing to delete.
void CTransparentControlBase::ReleaseObjects() {
  DeleteBitmaps();
  if (m_font != nullptr) ::DeleteObject(m_font);
  m_font = nullptr;
}

HGDIOBJ CTransparentControlBase::BeginCompose(const RECT& item) {
  const HGDIOBJ previous = ::SelectObject(m_composeDC, m_composeBitmap);
  const HGDIOBJ background = ::SelectObject(m_backgroundDC, m_backgroundBitmap);
  m_composeDC.BitBlt(item.left, item.top, item.right - item.left, item.bottom - item.top, &m_backgroundDC, 0, 0,
                     SRCCOPY);
  ::SelectObject(m_backgroundDC, background);
  // The caller must hand this to EndCompose, which uses it to deselect the compose bitmap.
  return previous;
}

void CTransparentControlBase::EndCompose(HDC itemDC, const RECT& item, HGDIOBJ previous) {
  ::BitBlt(itemDC, item.left, item.top, item.right - item.left, item.bottom - item.top, m_composeDC, 0, 0, SRCCOPY);
  ::SelectObject(m_composeDC, previous);
}

LRESULT CTransparentControlBase::QueryUiState(CWnd* button) {
  CWnd* parent = button->GetParent();
  // The parent's cue flags decide; with no parent, 0 means that no cue is hidden.
  return parent != nullptr ? ::SendMessageW(parent->m_hWnd, WM_QUERYUISTATE, 0, 0) : 0;
}

CString CTransparentControlBase::TextForUiState(CString text, LRESULT uiState) {
  // DrawText underlines the letter after an ampersand, so with hidden cues "&Power" is drawn as
  // "Power".
  if ((uiState & UISF_HIDEACCEL) != 0) text.Remove(u'&');
  return text;
}

void CTransparentControlBase::DrawCueFrame(CWnd* button, LRESULT uiState, const RECT& frame) {
  if ((uiState & UISF_HIDEFOCUS) != 0 || ::GetFocus() != button->m_hWnd) return;
  const LOGBRUSH ink{BS_SOLID, m_textColour, 0};
  // PS_ALTERNATE sets every other pixel, which gives the dotted focus line.
  const HPEN pen = ::ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &ink, 0, nullptr);
  const HGDIOBJ oldPen = ::SelectObject(m_composeDC, pen);
  // The null brush leaves the inside unfilled, so the text already drawn there stays.
  const HGDIOBJ oldBrush = ::SelectObject(m_composeDC, ::GetStockObject(NULL_BRUSH));
  ::Rectangle(m_composeDC, frame.left, frame.top, frame.right, frame.bottom);
  ::SelectObject(m_composeDC, oldBrush);
  ::SelectObject(m_composeDC, oldPen);
  ::DeleteObject(pen);
}

void CTransparentControlBase::MakeBitmaps(HDC parentDC, int width, int height) {
  // Made from the parent's DC because a fresh memory DC holds a monochrome bitmap and would yield
  // monochrome ones.
  m_backgroundBitmap = ::CreateCompatibleBitmap(parentDC, width, height);
  m_composeBitmap = ::CreateCompatibleBitmap(parentDC, width, height);
}

void CTransparentControlBase::DeleteBitmaps() {
  for (HBITMAP* bitmap : {&m_composeBitmap, &m_backgroundBitmap}) {
    if (*bitmap != nullptr) ::DeleteObject(*bitmap);
    *bitmap = nullptr;
  }
}
