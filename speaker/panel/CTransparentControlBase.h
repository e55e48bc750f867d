// The mix-in of every skinned button: the off-screen bitmaps a button composes itself in, the copy
// of the parent's skin that lies under it, and its font.
#pragma once

#include "afx/CButton.h"
#include "afx/CDC.h"
#include "afx/CString.h"
#include "win/gdi.h"

class CTransparentControlBase {
 public:
  static constexpr COLORREF kTextColour = RGB(64, 64, 64);
  static constexpr COLORREF kDisabledTextColour = RGB(146, 146, 146);

  CTransparentControlBase(LPCWSTR face, int points, int weight);
  virtual ~CTransparentControlBase();
  CTransparentControlBase(const CTransparentControlBase&) = delete;
  CTransparentControlBase& operator=(const CTransparentControlBase&) = delete;

  // After the button is subclassed: DCs and bitmaps of its size from its parent's DC, and the font.
  void Initialise(CButton* button);
  // The bitmaps again at the new size; without a parent nothing changes.
  void Resize(CButton* button, int width, int height);
  // The parent, while painting after its skin: the pixels under the control become its background.
  void CaptureBackground(CDC* parentDC);
  // WM_DESTROY: the bitmaps and the font go.
  void ReleaseObjects();

  HBITMAP BackgroundBitmap() const { return m_backgroundBitmap; }
  HBITMAP ComposeBitmap() const { return m_composeBitmap; }
  HFONT Font() const { return m_font; }
  bool IsInitialised() const { return m_initialised; }

 protected:
  // Composition: the background copy into composeBitmap at the item rectangle; returns the
  // selection that EndCompose restores after copying the composition to the item's DC.
  HGDIOBJ BeginCompose(const RECT& item);
  void EndCompose(HDC itemDC, const RECT& item, HGDIOBJ previous);
  // The parent's keyboard-cue state (WM_QUERYUISTATE).
  static LRESULT QueryUiState(CWnd* button);
  // Without accelerators shown, no "&" is drawn.
  static CString TextForUiState(CString text, LRESULT uiState);
  // The dotted focus frame in textColour, only while the button has the keyboard and cues are shown.
  void DrawCueFrame(CWnd* button, LRESULT uiState, const RECT& frame);

  CString m_fontFace;
  int m_fontPoints;
  int m_fontWeight;
  int m_fontItalic = 0;
  int m_fontUnderline = 0;
  CDC m_composeDC;
  HBITMAP m_composeBitmap = nullptr;
  HBITMAP m_backgroundBitmap = nullptr;
  CDC m_backgroundDC;
  HFONT m_font = nullptr;
  COLORREF m_textColour = kTextColour;
  COLORREF m_disabledTextColour = kDisabledTextColour;
  bool m_initialised = false;

 private:
  void MakeBitmaps(HDC parentDC, int width, int height);
  void DeleteBitmaps();
};
