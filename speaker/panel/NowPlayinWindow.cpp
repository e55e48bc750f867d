#include "speaker/panel/NowPlayinWindow.h"

#include "speaker/panel/SkinArt.h"

NowPlayinWindow::NowPlayinWindow() {
  LoadSkinArt(picture, u"\\Art\\NPImage.png");
  LoadSkinArt(eqPicture, u"\\Art\\EQImage.png");
}

void NowPlayinWindow::SetTrackInfo(const TrackInfo& record) {
  previous = current;
  current = record;
}
