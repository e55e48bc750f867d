// A level indicator the user sets with the mouse: a click or a drag along the row moves it and
// tells the owner (QuenbyLevelIndicator::kLevelIndicatorChanged). Disabled, it shows the
// disabled art and takes no mouse input at all.
#pragma once

#include "speaker/panel/QuenbyLevelIndicator.h"

class QuenbyScrollIndicator : public QuenbyLevelIndicator {
 public:
  void EnableIndicator();
  void DisableIndicator();
  bool IsDisabled() const { return disabled; }

  bool dragging = false;
  bool disabled = false;

 protected:
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnUpdateUIState(UINT nAction, UINT nUIElement);
  DECLARE_MESSAGE_MAP()

 private:
  // The level under the mouse, set and reported.
  void TrackTo(CPoint point);
};
