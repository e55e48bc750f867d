/*
 * Turns track records and pod events into a running line and a label beside it. SetTrackInfo moves
 * `current` to `previous` and stores the new record; OnDisplayEvent then shows either a message or
 * the track, and RefreshTrack rebuilds only what differs between the two records. While
 * g_bNowPlayingMessage is set, RefreshTrack leaves the message alone, until
 * NowPlayingMessageExpired clears the flag. UpdateLayout gives the label its measured width and
 * the running line the rest, so it depends on the picture rectangles set by InitContent.
 */
#include "speaker/panel/NowPlayinWindow.h"

#include "speaker/device/PodCommandTable.h"
#include "speaker/device/PodMessage.h"
#include "speaker/panel/CQuenbyDlg.h"
#include "speaker/panel/DisplayEvent.h"
#include "speaker/panel/PanelGlobals.h"
#include "speaker/panel/PanelResources.h"
#include "speaker/panel/SkinArt.h"

NowPlayinWindow::NowPlayinWindow() {
  LoadSkinArt(picture, u"\\Art\\NPImage.png");
  LoadSkinArt(eqPicture, u"\\Art\\EQImage.png");
}

void NowPlayinWindow::InitContent() {
  if (picture.bitmap == nullptr) return;
  CRect client;
  GetClientRect(&client);
  // Art of 200 by 100 in a client area of 1920 by 130 becomes 260 wide: the pictures take 0 to 260
  // and 1660 to 1920.
  const int pictureWidth = WidthAtHeight(picture, client.Height());
  textRect = leftPictureRect = rightPictureRect = client;
  marquee.font = &font;
  textRect.DeflateRect(kMargin, kMargin);
  rightPictureRect.left = client.right - pictureWidth;
  labelRect = rightPictureRect;
  labelRect.right -= kMargin;
  leftPictureRect.right = client.left + pictureWidth;
  textRect.left = leftPictureRect.right + kMargin;
  textRect.right = rightPictureRect.left - kMargin;
  // The layout is measured with the font, so a size is fitted first. The event may then put
  // another text in place, which is why the fit is repeated after the layout.
  FitText(&text, &client);
  OnDisplayEvent(PodMessage::Display);
  UpdateLayout();
  FitText(&text, &client);
  Invalidate(TRUE);
  marquee.viewRect = textRect;
  marquee.SetText(marquee.text, true);
}

bool NowPlayinWindow::UpdateLayout() {
  CRect client;
  GetClientRect(&client);
  textRect = client;
  textRect.left = leftPictureRect.right;
  textRect.right = rightPictureRect.left;
  // With the right picture at 1660 and a label 200 wide, the label starts at 1455 and the text
  // ends at 1450.
  const int labelWidth = MeasureText(label).cx;
  labelRect.left = rightPictureRect.left - labelWidth - kMargin;
  labelRect.right = rightPictureRect.left;
  textRect.right = labelRect.left - kMargin;
  // An unchanged area leaves the running line where it is; otherwise each new time in the label
  // would send it back to its start.
  if (textRect == marquee.viewRect) return false;
  marquee.viewRect = textRect;
  marquee.SetText(marquee.text, true);
  return true;
}

CString NowPlayinWindow::TimeLabel() const {
  CString made;
  made.FormatMessage(u" %1 / %2", current.positionText, current.durationText);
  return made;
}

CString NowPlayinWindow::TrackText() const {
  // The player's texts are only ever inserts: a "%1" in a title shows as it stands.
  CString made;
  made.FormatMessage(u" %1  :  %2", current.artist, current.title);
  return made;
}

UINT NowPlayinWindow::CurrentInput() const {
  // The pod's threads change the table: read it under the link's lock.
  return owner != nullptr ? owner->PodLink().CurrentInput() : GetCurrentInput();
}

bool NowPlayinWindow::PlayerActive() const {
  return owner != nullptr && owner->Players().ChooseActivePlayer() != nullptr;
}

void NowPlayinWindow::ShowNoTrack() {
  if (PlayerActive()) {
    // Without either time the label would be a bare slash, so it is left empty.
    label = HasTimes() ? TimeLabel() : CString();
    text.Empty();
  } else {
    text = LangText(IDS_NO_PLAYER);
    label.Empty();
  }
  InvalidateRect(&labelRect, TRUE);
  marquee.SetText(text, false);
}

void NowPlayinWindow::ShowMessage(const CString& message, bool refitLabel) {
  text = message;
  marquee.SetText(text, false);
  const bool moved = UpdateLayout();
  InvalidateRect(&textRect, TRUE);
  if (owner != nullptr) owner->StartNowPlayingTimer();
  g_bNowPlayingMessage = true;
  // The line and the label share one font, so fitting the label resizes both.
  if (moved && refitLabel) FitText(&label, &labelRect);
}

void NowPlayinWindow::RefreshTrack() {
  // OnDisplayEvent still moves `previous` on after this return, so changes made during a message
  // are not found by comparison later.
  if (g_bNowPlayingMessage) return;
  if (current.positionText != previous.positionText || current.durationText != previous.durationText) {
    InvalidateRect(&labelRect, TRUE);
    label = TimeLabel();
    // The label is replaced between two invalidations of the same rectangle.
    InvalidateRect(&labelRect, TRUE);
  } else if (current.duration != previous.duration) {
    InvalidateRect(&labelRect, TRUE);
    label.Empty();
  }
  // This case runs on each refresh without a comparison, because a player can appear or go while
  // the record stays empty.
  if (current.artist.IsEmpty() && current.title.IsEmpty()) {
    ShowNoTrack();
    const bool moved = UpdateLayout();
    InvalidateRect(&textRect, TRUE);
    if (moved) FitText(&label, &labelRect);
  } else if (current.artist != previous.artist || current.title != previous.title) {
    InvalidateRect(&textRect, TRUE);
    text = TrackText();
    marquee.SetText(text, false);
    UpdateLayout();
    FitText(&label, &labelRect);
    InvalidateRect(&textRect, TRUE);
  }
}

void NowPlayinWindow::OnDisplayEvent(UINT id) {
  const auto numbered = [](UINT stringId, UINT number) {
    CString suffix;
    suffix.Format(u" %d", static_cast<int>(number));
    return LangText(stringId) + suffix;
  };
  if (id >= DisplayEvent::PresetStored1 && id <= DisplayEvent::PresetStored4) {
    // Numbers count from the first id of the range, so PresetStored1 gives 1.
    ShowMessage(numbered(IDS_STORE_PRESET, id - DisplayEvent::PresetStored1 + 1), false);
  } else if (id >= DisplayEvent::PresetRecalled1 && id <= DisplayEvent::PresetRecalled4) {
    ShowMessage(numbered(IDS_RECALL_PRESET, id - DisplayEvent::PresetRecalled1 + 1), false);
  } else {
    switch (id) {
      case PodMessage::Shuffle: ShowMessage(LangText(IDS_SHUFFLE)); break;
      case PodMessage::Repeat: ShowMessage(LangText(IDS_REPEAT)); break;
      case PodMessage::USB:
      case PodMessage::USBAUX:
      case PodMessage::AUX:
        // The text follows the input in use and not the id, since USBAUX does not say which of the
        // two it is.
        ShowMessage(LangText(CurrentInput() == PodMessage::USB ? IDS_INPUT_USB : IDS_INPUT_AUX));
        break;
      case DisplayEvent::ApplicationStartFailed: ShowMessage(LangText(IDS_APP_START_FAILED)); break;
      case PodMessage::Power: ShowMessage(LangText(g_bPodPowerOn ? IDS_POWER_ON : IDS_POWER_OFF)); break;
      case PodMessage::Surround:
      case PodMessage::HeadPhoneToggle_40D:
        // On USB these events have no message of their own: they fall through, end the one on
        // screen and bring the track back.
        if (CurrentInput() != PodMessage::USB) {
          ShowMessage(LangText(IDS_NOT_VIA_AUX));
          break;
        }
        [[fallthrough]];
      case DisplayEvent::NowPlayingMessageExpired:
        // Both texts, so that a track without artist comes back too.
        previous.artist.Empty();
        previous.title.Empty();
        g_bNowPlayingMessage = false;
        RefreshTrack();
        break;
      default: RefreshTrack(); break;
    }
  }
  previous = current;
}

void NowPlayinWindow::SetTrackInfo(const TrackInfo& record) {
  // This compares the records of earlier calls, before the new one is stored. A change that
  // OnDisplayEvent has already handled is no longer seen here; one that came in while the window
  // was inactive shows on the next call.
  if (current.artist != previous.artist || current.title != previous.title) {
    InvalidateRect(&labelRect, TRUE);
    label = TimeLabel();
    InvalidateRect(&textRect, TRUE);
    if (current.artist.IsEmpty()) {
      ShowNoTrack();
    } else {
      text = TrackText();
      marquee.SetText(text, false);
    }
    if (UpdateLayout()) FitText(&label, &labelRect);
    InvalidateRect(&labelRect, TRUE);
    InvalidateRect(&textRect, TRUE);
    Invalidate(TRUE);
  }
  if (active) marquee.Step();
  // The order matters: storing the new record first would make both the same and hide every
  // change.
  previous = current;
  current = record;
}

void NowPlayinWindow::OnFadeOutDone() {
  constexpr UINT kDone = CQuenbyDlg::kNowPlayingFadeDone;
  // SendMessage returns only after the dialog has handled it, so the dialog runs before the base
  // method sets kHidden.
  if (owner != nullptr) owner->SendMessage(kDone, kDone, kDone);
  GenVDWindow::OnFadeOutDone();
}

void NowPlayinWindow::PaintContent(CDC& dc) {
  DrawArt(dc, picture, leftPictureRect);
  marquee.Paint(dc);
  dc.DrawText(label, &labelRect, DT_VCENTER | DT_SINGLELINE);
  // Drawn last, so it lies over any text that reaches into its rectangle.
  DrawArt(dc, picture, rightPictureRect);
}
