// A push button drawn from three-slice skin art (left, a middle stretched to fill, right) with
// its text centred in the display's amber. Enter pressed on it clicks it, as the parent sees.
#pragma once

#include "speaker/panel/CGdiPlusBitmap.h"
#include "speaker/panel/CTransparentButton.h"

class CTransparentTextButton : public CTransparentButton {
 public:
  static constexpr UINT_PTR kHoverTimer = 1;
  static constexpr COLORREF kAmberTextColour = RGB(176, 73, 0);
  static constexpr COLORREF kHighlightTextColour = RGB(253, 253, 200);

  struct ThreeSlices {
    void Load(LPCWSTR leftPath, LPCWSTR midPath, LPCWSTR rightPath);
    CGdiPlusBitmap left, mid, right;
  };

  CTransparentTextButton();

  void SetNormalImages(LPCWSTR left, LPCWSTR mid, LPCWSTR right);
  void SetPressedImages(LPCWSTR left, LPCWSTR mid, LPCWSTR right);
  void SetHoverImages(LPCWSTR left, LPCWSTR mid, LPCWSTR right);

  ThreeSlices disabledImages, normalImages, pressedImages, hoverImages;
  bool highlight = false;
  UINT drawFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 private:
  const ThreeSlices& ChosenSet(UINT itemState) const;
  // The middle slice's first column stretched over (x, 0, width, height).
  void DrawStretchedMid(HDC itemDC, const CGdiPlusBitmap& mid, SIZE midSize, int x, int width);
  COLORREF TextColourFor() const;
};
