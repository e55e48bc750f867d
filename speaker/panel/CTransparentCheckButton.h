// A check box drawn from skin art: an image for each of on and off, normal, hovered and pressed,
// the text beside it. The owner checks it by setting isOn and repainting.
#pragma once

#include "afx/CButton.h"
#include "speaker/panel/CGdiPlusBitmap.h"
#include "speaker/panel/CTransparentControlBase.h"

class CTransparentCheckButton : public CButton, public CTransparentControlBase {
 public:
  static constexpr UINT_PTR kHoverTimer = 8;

  CTransparentCheckButton();
  ~CTransparentCheckButton() override;

  // One file for all six images.
  void SetImage(LPCWSTR path);

  CGdiPlusBitmap pressedOff, pressedOn, hoverOff, hoverOn, normalOn, normalOff;
  bool isOn = false;
  bool hoverTracking = true;
  bool hovering = false;
  UINT_PTR hoverTimer = 0;

 protected:
  void PreSubclassWindow() override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  BOOL OnEraseBkgnd(CDC* dc);
  void OnSize(UINT type, int width, int height);
  void OnDestroy();
  BOOL OnClicked();
  DECLARE_MESSAGE_MAP()

 private:
  const CGdiPlusBitmap& ChosenImage(UINT itemState) const;
};
