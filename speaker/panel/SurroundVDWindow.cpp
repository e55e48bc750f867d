/*
 * Lays out a picture at the left, a line of text beside it and two icons under the text. The icons
 * follow the settings in g_RegManager, the text follows the owner's input mode, and a display
 * event updates one or the other. Layout derives the rectangles from the picture's right edge, the
 * measured text and the loaded icons, so these must be in place before it runs.
 */
#include "speaker/panel/SurroundVDWindow.h"

#include "speaker/device/PodMessage.h"
#include "speaker/device/QuenbyRegManager.h"
#include "speaker/panel/CQuenbyDlg.h"
#include "speaker/panel/PanelResources.h"
#include "speaker/panel/SkinArt.h"

namespace {

constexpr int kHeadphoneIconGap = 5;

// Modes 0, 1 and 8 are shown as stereo, all others as multi.
bool IsStereoMode(int inputMode) { return inputMode == 0 || inputMode == 1 || inputMode == 8; }

}  // namespace

SurroundVDWindow::SurroundVDWindow() {
  LoadSkinArt(picture, u"\\Art\\SurroundImage.png");
  text = u"Surround Mode";
}

void SurroundVDWindow::InitContent() {
  if (picture.bitmap == nullptr) return;
  CRect client;
  GetClientRect(&client);
  textRect = client;
  // Comes before Layout, which needs the loaded icons for their widths.
  UpdateIcons();
  pictureRect = client;
  pictureRect.right = client.left + WidthAtHeight(picture, client.Height());
  Layout();
  FitText(&text, &textRect);
  InvalidateRect(&textRect, TRUE);
}

void SurroundVDWindow::Layout() {
  CRect client;
  GetClientRect(&client);
  textRect = client;
  textRect.left = pictureRect.right;
  textRect.bottom = textRect.top + MeasureText(text).cy;
  // Starts with no width, because the width is worked out from the height. With a client 60 high
  // and text 16 high, the icons are 44 high; if the picture ends at 80 and the effect icon is 50
  // wide, the headphone icon starts at 135.
  effectIconRect = CRect(pictureRect.right, textRect.bottom, pictureRect.right, client.bottom);
  effectIconRect.right += WidthAtHeight(effectIcon, effectIconRect.Height());
  const int headphoneLeft = effectIconRect.right + kHeadphoneIconGap;
  headphoneIconRect = CRect(headphoneLeft, textRect.bottom, headphoneLeft, client.bottom);
  headphoneIconRect.right += WidthAtHeight(headphoneIcon, headphoneIconRect.Height());
  drawFormat = DT_SINGLELINE;
}

void SurroundVDWindow::UpdateIcons() {
  const bool headphones = g_RegManager.headPhoneOn != 0, effect = g_RegManager.surroundOn != 0;
  LoadArtQuietly(headphoneIcon, headphones ? u"\\Art\\icon_headphones_on.png" : u"\\Art\\icon_headphones_off.png", m_hWnd);
  InvalidateRect(&headphoneIconRect, TRUE);
  LoadArtQuietly(effectIcon, effect ? u"\\Art\\icon_stravik_on.png" : u"\\Art\\icon_stravik_off.png", m_hWnd);
  InvalidateRect(&effectIconRect, TRUE);
  Invalidate(TRUE);
  // Paints now instead of waiting for the next WM_PAINT from the queue.
  UpdateWindow();
}

void SurroundVDWindow::OnDisplayEvent(UINT id) {
  int inputMode = 0;
  if (owner != nullptr) {
    // Refreshed before the mode is read. Without an owner the mode stays 0, which reads as stereo.
    owner->RefreshSpeakerConfig();
    inputMode = owner->InputMode();
  }
  switch (id) {
    case PodMessage::Display:
    case PodMessage::Surround:
    case PodMessage::HeadPhoneToggle_40D:
    case PodMessage::StravikToggle: UpdateIcons(); break;
    default: text = LangText(IDS_SURROUND) + u" - " + LangText(IsStereoMode(inputMode) ? IDS_STEREO : IDS_MULTI); break;
  }
  // Invalidated before and after the layout, so that the area of the old text is repainted as well
  // as that of the new.
  InvalidateRect(&textRect, TRUE);
  FitText(&text, &textRect);
  Layout();
  InvalidateRect(&textRect, TRUE);
}

void SurroundVDWindow::PaintContent(CDC& dc) {
  DrawArt(dc, picture, pictureRect);
  dc.DrawText(text, &textRect, drawFormat);
  DrawArt(dc, effectIcon, effectIconRect);
  DrawArt(dc, headphoneIcon, headphoneIconRect);
}
