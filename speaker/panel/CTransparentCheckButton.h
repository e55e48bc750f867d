// A check box drawn from skin art: an image for each of on and off, normal, hovered and pressed,
// the text beside it. The owner checks it by setting isOn and repainting. Unless its text is on
// the left, it widens or narrows itself to its text when the text or the font is set.
#pragma once

#include "speaker/panel/CGdiPlusBitmap.h"
#include "speaker/panel/CTransparentButton.h"

class CTransparentCheckButton : public CTransparentButton {
 public:
  static constexpr UINT_PTR kHoverTimer = 8;

  CTransparentCheckButton();

  // One file for all six images.
  void SetImage(LPCWSTR path);

  CGdiPlusBitmap pressedOff, pressedOn, hoverOff, hoverOn, normalOn, normalOff;
  bool isOn = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  BOOL OnClicked();
  DECLARE_MESSAGE_MAP()

 private:
  const CGdiPlusBitmap& ChosenImage(UINT itemState) const;
  // Width: the text's beside normalOff, plus `margin`; the height stays.
  void FitToText(LPCWSTR text, int margin);
};
