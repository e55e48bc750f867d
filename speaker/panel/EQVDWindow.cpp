/*
 * Shows the level that changed last as a picture, a name and a bar, arranged to fit the window.
 * Each display event updates the picture or the name and range, then runs Layout, repaints and
 * moves the indicator if its place changed. Layout first tries the text beside the bar and falls
 * back to stacking them. The rectangles it leaves behind are what PaintContent draws with, so it
 * must run after a change of text or picture.
 */
#include "speaker/panel/EQVDWindow.h"

#include "speaker/device/PodMessage.h"
#include "speaker/panel/DisplayEvent.h"
#include "speaker/panel/PanelResources.h"
#include "speaker/panel/SkinArt.h"

namespace {

constexpr LPCWSTR kSpeakerArt = u"\\Art\\EQImage.png";
constexpr LPCWSTR kMutedArt = u"\\Art\\MutedSound.png";

}  // namespace

EQVDWindow::EQVDWindow() { LoadSkinArt(picture, kSpeakerArt); }

void EQVDWindow::InitContent() {
  // Has to come first, because the indicator is created at the rectangle computed here.
  Layout();
  indicator.Create(u"STATIC", u"EQVDIndicator", WS_CHILD | WS_VISIBLE, indicatorRect, this, kIndicatorId);
  indicator.maxPos = 100;
  indicator.unitsPerSegment = 14;
  indicator.ownWindow = false;
}

void EQVDWindow::Layout() {
  CRect client;
  GetClientRect(&client);
  textRect = client;
  // Without a picture the text gets the whole client area and the bar's rectangle stays as it was.
  if (picture.bitmap == nullptr) return;
  pictureRect = client;
  pictureRect.right = client.left + WidthAtHeight(picture, client.Height());
  textRect.DeflateRect(kMargin, kMargin);

  // Taken before indicatorRect is overwritten; the stacked layout below needs the earlier size.
  const int barWidth = indicatorRect.Width(), barHeight = indicatorRect.Height();
  // The bar is centred on the text area's height: with a top of 5 and a height of 50, its bottom
  // is 5 + 25 + 10 = 40 and its top 20.
  const int barBottom = textRect.top + textRect.Height() / 2 + kBarHeight / 2;
  indicatorRect = CRect(textRect.right - kBarWidth, barBottom - kBarHeight, textRect.right, barBottom);
  CSize extent = MeasureText(text);
  textRect.left = pictureRect.right + kMargin;
  textRect.right = textRect.left + extent.cx;
  FitText(&text, &textRect);
  // Measured again because FitText is handed the text itself and can change it.
  extent = MeasureText(text);
  drawFormat = kBesideFormat;
  // Side by side holds only if the bar ends inside the client area and starts strictly right of
  // the text; touching counts as not fitting.
  if (indicatorRect.right <= client.right && indicatorRect.left > textRect.right) return;

  // Stacked: the text across the window, the bar in its old size centred under it.
  textRect.right = client.right;
  textRect.bottom = textRect.top + extent.cy;
  if (textRect.bottom - client.bottom > barHeight) {
    indicatorRect.top = textRect.bottom;
    indicatorRect.bottom = indicatorRect.top + barHeight;
  } else {
    indicatorRect.bottom = client.bottom;
    indicatorRect.top = client.bottom - barHeight;
  }
  indicatorRect.left = textRect.left + textRect.Width() / 2 - barWidth / 2;
  indicatorRect.right = indicatorRect.left + barWidth;
  // The text ends kMargin above the bar, and is then fitted once more to this new rectangle.
  textRect.bottom = indicatorRect.top - kMargin;
  drawFormat = kStackedFormat;
  FitText(&text, &textRect);
}

void EQVDWindow::ShowLevel(UINT nameId, std::int16_t range, std::int16_t units, bool marker) {
  text = LangText(nameId);
  indicator.maxPos = range;
  indicator.unitsPerSegment = units;
  indicator.markerMode = marker;
}

void EQVDWindow::OnDisplayEvent(UINT id) {
  // Kept so that the indicator window is moved only when the layout really changes its place.
  const CRect before = indicatorRect;
  switch (id) {
    // The mute events change only the picture; the name and range of the last level stay.
    case PodMessage::Mute:
    case PodMessage::MuteOff: LoadArtQuietly(picture, kSpeakerArt, m_hWnd); break;
    case PodMessage::MuteOn: LoadArtQuietly(picture, kMutedArt, m_hWnd); break;
    case PodMessage::BassUp:
    case PodMessage::BassDown: ShowLevel(IDS_BASS, 55, 7, true); break;
    case PodMessage::TrebleUp:
    case PodMessage::TrebleDown: ShowLevel(IDS_TREBLE, 55, 7, true); break;
    case PodMessage::SurroundUp:
    case PodMessage::SurroundDown: ShowLevel(IDS_SURROUND, 100, 14, true); break;
    case PodMessage::CenterLevelUp:
    case PodMessage::CenterLevelDown: ShowLevel(IDS_CENTER, 100, 14, true); break;
    // Listed so that it does not fall into the default, which would switch the display to the
    // volume.
    case DisplayEvent::NowPlayingMessageExpired: break;
    default: ShowLevel(IDS_VOLUME, 55, 7, false); break;
  }
  Layout();
  Invalidate(TRUE);
  if (indicatorRect != before)
    indicator.SetWindowPos(&CWnd::wndTop, indicatorRect.left, indicatorRect.top, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
}

void EQVDWindow::PaintContent(CDC& dc) {
  // The order matters: the picture and text must be on the DC before the indicator captures it,
  // and the capture must precede its painting.
  DrawArt(dc, picture, pictureRect);
  dc.DrawText(text, &textRect, drawFormat);
  // The segments are blended onto what lies under them here.
  indicator.CaptureBackground(&dc);
  indicator.Paint(&dc);
}
