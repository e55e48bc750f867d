#include "speaker/panel/SurroundVDWindow.h"

#include "speaker/panel/SkinArt.h"

SurroundVDWindow::SurroundVDWindow() {
  LoadSkinArt(picture, u"\\Art\\SurroundImage.png");
  text = u"Surround Mode";
}
