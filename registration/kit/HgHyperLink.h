// A link text (HYPERLINK): "shown^target". It is underlined, blue, light blue while the mouse is
// over it or it has the keyboard input, shows the hand, and a click, Space or Enter raises the
// link event when it has a target.
#pragma once

#include "afx/CGdiObject.h"
#include "afx/CStatic.h"
#include "registration/kit/HgWind.h"

struct PageScriptArguments;

class HgHyperLink : public CStatic, public HgWind {
 public:
  static constexpr UINT kControlId = 1;
  static constexpr DWORD kLinkFlag = 0x200000;
  static constexpr COLORREF kNormalColour = 0xFF0000;
  static constexpr COLORREF kHotColour = 0xFF5050;
  static constexpr int kMaxTarget = 2048;

  HgHyperLink(const PageScriptArguments& arguments, HgWind& parent);
  ~HgHyperLink() override;

  bool IsCreated() const { return m_hWnd != nullptr; }
  // An underlined copy of the font, its alignment and its colour.
  void SetFont(const HgFont* font) override;
  void Clear() override {}
  COLORREF GetLinkColour() const { return hovering_ || keyboard_ ? kHotColour : kNormalColour; }

 protected:
  void PreSubclassWindow() override;
  HBRUSH CtlColor(CDC* dc, UINT kind);
  void OnClicked();
  void OnKeyUp(UINT key, UINT repeat, UINT flags);
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  UINT OnGetDlgCode();
  void OnMouseMove(UINT flags, CPoint point);
  LRESULT OnCaptureChanged(WPARAM, LPARAM);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);

  DECLARE_MESSAGE_MAP()

 private:
  void Activate();

  bool hovering_ = false;
  CFont font_;
  bool keyboard_ = false;
};
