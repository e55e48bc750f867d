#include "speaker/panel/EQVDWindow.h"

#include "speaker/panel/SkinArt.h"

EQVDWindow::EQVDWindow() { LoadSkinArt(picture, u"\\Art\\EQImage.png"); }

void EQVDWindow::InitContent() {
  indicator.Create(u"STATIC", u"EQVDIndicator", WS_CHILD | WS_VISIBLE, indicatorRect, this, kIndicatorId);
  indicator.maxPos = 100;
  indicator.unitsPerSegment = 14;
  indicator.ownWindow = false;
}
