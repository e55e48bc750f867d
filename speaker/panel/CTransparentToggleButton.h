// An on/off button that is only a picture, centred: on and off images, each with a hover form.
// A click flips it; the owner sets it with SetToggle.
#pragma once

#include "speaker/panel/CGdiPlusBitmap.h"
#include "speaker/panel/CTransparentButton.h"

class CTransparentToggleButton : public CTransparentButton {
 public:
  static constexpr UINT_PTR kHoverTimer = 1;

  CTransparentToggleButton();

  // One file for all four images.
  void SetImage(LPCWSTR path);
  // Sets the state and repaints at once; returns 1.
  int SetToggle(bool value);

  CGdiPlusBitmap on, off, onHover, offHover;
  bool toggle = true;

 protected:
  void PreSubclassWindow() override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  BOOL OnClicked();
  DECLARE_MESSAGE_MAP()
};
