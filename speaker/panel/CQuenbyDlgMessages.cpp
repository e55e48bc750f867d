// The panel's own messages: painting its skin, dragging, the pod's device changes, tool tips, the
// timer's tick and Winamp's stream-URL answer.
#include <algorithm>

#include "afx/CWinApp.h"
#include "speaker/device/GlobalFlags.h"
#include "speaker/device/PodMessage.h"
#include "speaker/panel/CMemDC.h"
#include "speaker/panel/CQuenbyDlg.h"
#include "speaker/panel/LangMFC.h"
#include "speaker/panel/PanelGlobals.h"
#include "speaker/panel/PanelResources.h"
#include "win/commctrl.h"
#include "win/gdi.h"
#include "win/text.h"

// Pod messages carry a payload that their handler must free, so even an ignored id needs an entry
// here: without one it would fall through to CDialog and the payload would stay allocated.
// ON_MESSAGE hands over only wParam and lParam, so a handler shared by several ids does not get
// the id as an argument.
BEGIN_MESSAGE_MAP(CQuenbyDlg, CDialog)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_DEVICECHANGE()
  ON_MESSAGE(WM_DISPLAYCHANGE, &CQuenbyDlg::OnDisplayChange)
  ON_MESSAGE(WM_COPYDATA, &CQuenbyDlg::OnCopyData)
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFFFFFF, &CQuenbyDlg::OnToolTipText)
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFFFFFF, &CQuenbyDlg::OnToolTipText)
  ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_VOLUME_SLIDER, &CQuenbyDlg::OnReleasedCaptureVolume)
  ON_MESSAGE(CQuenbyDlg::kNowPlayingFadeDone, &CQuenbyDlg::OnNowPlayingFadeDone)
  ON_MESSAGE(QuenbyLevelIndicator::kLevelIndicatorChanged, &CQuenbyDlg::OnLevelIndicatorChanged)
  ON_MESSAGE(PodMessage::PodOutputSent, &CQuenbyDlg::OnPodOutputSent)
  ON_MESSAGE(CQuenbyDlg::kMixerControlChange, &CQuenbyDlg::OnMixerControlChange)
  ON_MESSAGE(CQuenbyDlg::kRestorePanel, &CQuenbyDlg::OnRestorePanel)
  ON_MESSAGE(CQuenbyDlg::kHideToTray, &CQuenbyDlg::OnHideToTray)
  ON_MESSAGE(CQuenbyDlg::kTrayCallback, &CQuenbyDlg::OnTrayCallback)
  ON_BN_CLICKED(IDC_MINIMIZE, &CQuenbyDlg::OnMinimize)
  ON_BN_CLICKED(IDC_DISPLAY_ON_OFF, &CQuenbyDlg::OnDisplayOnOff)
  ON_BN_CLICKED(IDC_EFFECT, &CQuenbyDlg::OnEffectButton)
  ON_BN_CLICKED(IDC_HEADPHONES, &CQuenbyDlg::OnHeadphoneButton)
  ON_MESSAGE(PodMessage::Mute, &CQuenbyDlg::OnPodMute)
  ON_MESSAGE(PodMessage::MuteOn, &CQuenbyDlg::OnPodMute)
  ON_MESSAGE(PodMessage::MuteOff, &CQuenbyDlg::OnPodMute)
  ON_MESSAGE(PodMessage::Power, &CQuenbyDlg::OnPodPower)
  ON_MESSAGE(PodMessage::USB, &CQuenbyDlg::OnPodUsb)
  ON_MESSAGE(PodMessage::AUX, &CQuenbyDlg::OnPodAux)
  ON_MESSAGE(PodMessage::Display, &CQuenbyDlg::OnPodDisplay)
  ON_MESSAGE(PodMessage::Surround, &CQuenbyDlg::OnPodSurround)
  ON_MESSAGE(PodMessage::HeadPhoneToggle_40D, &CQuenbyDlg::OnPodHeadphone)
  ON_MESSAGE(PodMessage::HeadPhoneToggle_40E, &CQuenbyDlg::OnPodGeneric)
  ON_MESSAGE(PodMessage::HeadPhoneToggle_40F, &CQuenbyDlg::OnPodGeneric)
  ON_MESSAGE(PodMessage::Record, &CQuenbyDlg::OnPodGeneric)
  ON_MESSAGE(PodMessage::VoteYes, &CQuenbyDlg::OnPodGeneric)
  ON_MESSAGE(PodMessage::VoteNo, &CQuenbyDlg::OnPodGeneric)
  ON_MESSAGE(0x424, &CQuenbyDlg::OnPodGeneric)
  ON_MESSAGE(0x42A, &CQuenbyDlg::OnPodGeneric)
  ON_MESSAGE(PodMessage::Shuffle, &CQuenbyDlg::OnPodShuffleRepeat)
  ON_MESSAGE(PodMessage::Repeat, &CQuenbyDlg::OnPodShuffleRepeat)
  ON_MESSAGE(PodMessage::Stop, &CQuenbyDlg::OnPodTransport)
  ON_MESSAGE(PodMessage::NextTrack, &CQuenbyDlg::OnPodTransport)
  ON_MESSAGE(PodMessage::PreviousTrack, &CQuenbyDlg::OnPodTransport)
  ON_MESSAGE(PodMessage::Play, &CQuenbyDlg::OnPodTransport)
  ON_MESSAGE(PodMessage::Rewind, &CQuenbyDlg::OnPodTransport)
  ON_MESSAGE(PodMessage::Forward, &CQuenbyDlg::OnPodTransport)
  ON_MESSAGE(PodMessage::Pause, &CQuenbyDlg::OnPodTransport)
  ON_MESSAGE(PodMessage::LevelMode, &CQuenbyDlg::OnPodLevelMode)
  ON_MESSAGE(PodMessage::VolumeUp, &CQuenbyDlg::OnPodVolumeKey)
  ON_MESSAGE(PodMessage::VolumeDown, &CQuenbyDlg::OnPodVolumeKey)
  ON_MESSAGE(PodMessage::BassUp, &CQuenbyDlg::OnPodBassKey)
  ON_MESSAGE(PodMessage::BassDown, &CQuenbyDlg::OnPodBassKey)
  ON_MESSAGE(PodMessage::TrebleUp, &CQuenbyDlg::OnPodTrebleKey)
  ON_MESSAGE(PodMessage::TrebleDown, &CQuenbyDlg::OnPodTrebleKey)
  ON_MESSAGE(PodMessage::PodArrived, &CQuenbyDlg::OnPodArrived)
  ON_MESSAGE(PodMessage::PodRemoved, &CQuenbyDlg::OnPodRemoved)
  ON_MESSAGE(PodMessage::PodWriteFailed, &CQuenbyDlg::OnPodWriteFailed)
  ON_MESSAGE(PodMessage::HWStatus, &CQuenbyDlg::OnPodStatus)
  ON_MESSAGE(PodMessage::SurroundUp, &CQuenbyDlg::OnPodSurroundLevel)
  ON_MESSAGE(PodMessage::SurroundDown, &CQuenbyDlg::OnPodSurroundLevel)
  ON_MESSAGE(PodMessage::CenterLevelUp, &CQuenbyDlg::OnPodCenterLevel)
  ON_MESSAGE(PodMessage::CenterLevelDown, &CQuenbyDlg::OnPodCenterLevel)
  ON_MESSAGE(PodMessage::FullScreen, &CQuenbyDlg::OnPodFullScreen)
  ON_MESSAGE(PodMessage::VolumeMode, &CQuenbyDlg::OnPodIgnored)
  ON_MESSAGE(PodMessage::HeadPhoneToggleOn, &CQuenbyDlg::OnPodIgnored)
  ON_MESSAGE(PodMessage::HeadPhoneToggleOff, &CQuenbyDlg::OnPodIgnored)
  ON_MESSAGE(PodMessage::TestModeOn, &CQuenbyDlg::OnTestModeOn)
  ON_MESSAGE(PodMessage::TestModeOff, &CQuenbyDlg::OnTestModeOff)
END_MESSAGE_MAP()

int CQuenbyDlg::OnCreate(LPCREATESTRUCTW lpCreateStruct) {
  const int result = CDialog::OnCreate(lpCreateStruct);
  // No task-bar button: the panel lives in the notification area.
  ModifyStyleEx(0, WS_EX_TOOLWINDOW);
  // The base class's result is passed on unchanged, because -1 from WM_CREATE makes the window's
  // creation fail.
  return result;
}

// Draws by hand only while minimized, when the icon stands for the window. Otherwise the base
// class paints, and the skin comes from OnEraseBkgnd.
void CQuenbyDlg::OnPaint() {
  if (!IsIconic()) {
    CDialog::OnPaint();
    return;
  }
  // Must be constructed even if little is drawn: it validates the update region, and without that
  // Windows would keep sending WM_PAINT.
  CPaintDC dc(this);
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
  CRect client;
  GetClientRect(&client);
  // Centres the icon, rounding an odd remainder up: a client width of 35 and an icon of 32 give
  // (35 - 32 + 1) / 2 = 2.
  const int x = (client.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
  ::DrawIcon(dc, x, y, m_hIcon);
}

HCURSOR CQuenbyDlg::OnQueryDragIcon() { return m_hIcon; }

// Returns TRUE on each path, so Windows takes the background as erased and does not fill it with a
// brush of its own.
BOOL CQuenbyDlg::OnEraseBkgnd(CDC* pDC) {
  if (pDC == nullptr || pDC->GetSafeHdc() == nullptr) return TRUE;
  CMemDC picture(pDC);
  PaintSkin(picture);
  return TRUE;
}

// The order matters: background first, logo blended over it, and the captures last, so that each
// button's copy of what lies behind it holds the finished picture.
void CQuenbyDlg::PaintSkin(CDC& dc) {
  const HDC source = ::CreateCompatibleDC(dc);
  const auto blend = [&](const PngBitmap& art, int x, int y) {
    // Art without a bitmap is skipped, and the rest of the skin is still drawn.
    if (art.bitmap == nullptr) return;
    // The previous object is selected back after the blend, so the art's bitmap is free again
    // before the memory context is deleted or takes the next picture.
    const HGDIOBJ previous = ::SelectObject(source, art.bitmap);
    ::AlphaBlend(dc, x, y, art.width, art.height, source, 0, 0, art.width, art.height, g_blendFunction);
    ::SelectObject(source, previous);
  };
  blend(m_background, 0, 0);
  // The logo is centred on x = 159, and its top lies one and three quarters of its height above y
  // = 568. At a scale of 1, a logo of 100 by 40 lands at x = 159 - 50 = 109 and y = 568 - 70 =
  // 498.
  blend(m_logo, 159 - static_cast<int>(m_logo.width * g_dDpiScaleX) / 2,
        568 - (static_cast<int>(m_logo.height * g_dDpiScaleY) * 7) / 4);
  ::DeleteDC(source);

  // An erase can arrive before the child controls have windows, so the indicator and each button
  // are checked for a handle first.
  if (m_volumeIndicator.m_hWnd != nullptr) m_volumeIndicator.CaptureBackground(&dc);
  CTransparentButton* const buttons[] = {&m_picasa,       &m_winAmp,      &m_realPlayer, &m_yahoo,     &m_pandora,
                                         &m_mediaCenter,  &m_mediaPlayer, &m_other,      &m_iTunes,    &m_browseButton,
                                         &m_musicPage,    &m_videoPage,   &m_photoPage,  &m_effectButton,
                                         &m_headphoneButton};
  for (CTransparentButton* button : buttons)
    if (button->m_hWnd != nullptr) button->CaptureBackground(&dc);
}

// A press on the panel's own surface starts a drag. The point is kept in screen coordinates,
// because client coordinates would shift along with the window as it moves.
void CQuenbyDlg::OnLButtonDown(UINT, CPoint) {
  const DWORD position = GetMessagePos();
  // The signed macros matter on a desktop with several monitors, where a screen to the left of or
  // above the primary has negative coordinates.
  m_dragPoint = POINT{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
  m_bDragging = true;
  // Capture keeps the mouse moves coming when a fast drag takes the pointer outside the window.
  SetCapture();
}

void CQuenbyDlg::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bDragging) {
    CDialog::OnMouseMove(nFlags, point);
    return;
  }
  const DWORD position = GetMessagePos();
  const POINT now{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
  CRect window;
  GetWindowRect(&window);
  // Moves the window by the distance since the last handled move: with its left edge at 200 and
  // the pointer gone from 500 to 510, the new left edge is 210. The zero size is ignored because
  // of SWP_NOSIZE.
  SetWindowPos(&wndTop, window.left + now.x - m_dragPoint.x, window.top + now.y - m_dragPoint.y, 0, 0,
               SWP_NOSIZE | SWP_SHOWWINDOW);
  // The next move is measured from here; without this the distance already covered would be added
  // again.
  m_dragPoint = now;
}

void CQuenbyDlg::OnLButtonUp(UINT, CPoint) {
  ::ReleaseCapture();
  m_bDragging = false;
}

BOOL CQuenbyDlg::OnDeviceChange(UINT nEventType, DWORD_PTR dwData) {
  // Only the low byte of the pod link's answer is returned.
  return static_cast<BYTE>(m_hidManager.HandleDeviceChange(nEventType, static_cast<LPARAM>(dwData)));
}

LRESULT CQuenbyDlg::OnDisplayChange(WPARAM, LPARAM) {
  // The work area is read again before the display windows are told, so the shared rectangle is
  // already current when they react.
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &g_rcWorkArea, 0);
  m_displays.OnDisplayChange();
  return 0;
}

LRESULT CQuenbyDlg::OnCopyData(WPARAM wParam, LPARAM lParam) {
  // The cast gives null both when no such player is found and when it is of another type; FALSE
  // then tells the sender that the data was not handled.
  auto* winAmp = dynamic_cast<CWinAmpManager*>(m_mediaProcessor.FindPlayerByName(u"Winamp"));
  if (winAmp == nullptr) return FALSE;
  // The copied data is valid only while this message is being handled, so whatever is needed later
  // must be copied during the call.
  return winAmp->OnStreamUrlAnswer(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
}

LRESULT CQuenbyDlg::OnNowPlayingFadeDone(WPARAM, LPARAM) {
  // Back to the volume mode, so that LevelModeEvent names the volume again.
  m_nLevelMode = 0;
  return 1;
}

void CQuenbyDlg::OnReleasedCaptureVolume(NMHDR*, LRESULT* pResult) { *pResult = 0; }

namespace {

// The string that a tool's control id shows; 0 for none.
UINT ToolTipString(int controlId) {
  switch (controlId) {
    case IDC_VOLUME_INDICATOR: return IDS_TIP_VOLUME;
    case IDC_TREBLE_INDICATOR: return IDS_TIP_TREBLE;
    case IDC_BASS_INDICATOR: return IDS_TIP_BASS;
    case IDC_CENTER_INDICATOR: return IDS_TIP_CENTER;
    case IDC_SURROUND_INDICATOR: return IDS_TIP_SURROUND;
    case IDC_MINIMIZE: return IDS_TIP_MINIMIZE;
    case IDC_HEADPHONES: return IDS_TIP_HEADPHONE;
    case IDC_MUSIC_PAGE: return IDS_TIP_MUSIC;
    case IDC_EFFECT: return IDS_TIP_EFFECT;
    case IDC_VIDEO_PAGE: return IDS_TIP_VIDEO;
    case IDC_PHOTO_PAGE: return IDS_TIP_PHOTO;
    // With 0 the caller leaves the tip without a text of the panel's.
    default: return 0;
  }
}

}  // namespace

// The checks run from cheap to specific: wide form and tips switched on, then a tool identified by
// its window, then a control that has a string. A request that fails one of them still returns
// TRUE, so it counts as handled.
BOOL CQuenbyDlg::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  // Only the wide form is answered; the narrow one is read no further than its header.
  if (pNMHDR->code != TTN_NEEDTEXTW || g_RegManager.toolTipsOn == 0) return TRUE;
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(pNMHDR);
  // Only with this flag is `idFrom` a window handle; otherwise it is a plain id and must not be
  // passed to GetDlgCtrlID as a window.
  if ((info->uFlags & TTF_IDISHWND) == 0) return TRUE;
  const UINT text = ToolTipString(::GetDlgCtrlID(reinterpret_cast<HWND>(pNMHDR->idFrom)));
  if (text == 0) return TRUE;
  ::SendMessageW(pNMHDR->hwndFrom, TTM_SETMAXTIPWIDTH, 0, 300);
  const CString tip = LoadLangString(text, AfxGetResourceHandle());
  // The buffer has one element more than this limit, so the terminator fits: a tip of 600
  // characters is cut to 512, with the zero at index 512.
  const int length = std::min(tip.GetLength(), kMaxToolTipText);
  std::copy_n(static_cast<LPCWSTR>(tip), length, m_toolTipText);
  m_toolTipText[length] = u'\0';
  info->lpszText = m_toolTipText;
  return TRUE;
}

BOOL CQuenbyDlg::PreTranslateMessage(MSG* pMsg) {
  // Changed before the base class sees it, since a dialog turns Enter and Esc into its OK and
  // Cancel commands. Only the key-down message is altered.
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) pMsg->wParam = 0;
  return CDialog::PreTranslateMessage(pMsg);
}

void CQuenbyDlg::OnTimer(UINT_PTR nIDEvent) {
  switch (nIDEvent) {
    case kTickTimer: Tick(); break;
    case kLevelModeTimer:
      g_bLevelModeActive = false;
      // Reset before the call below, because ShowLevelMode shows whichever mode is current.
      m_nLevelMode = 0;
      // Pinned displays go back to the volume, as the level-mode key shows it.
      if (m_displays.levelWindow.pinned) ShowLevelMode();
      // Must come after ShowLevelMode, which starts this timer again. Killing it first would leave
      // it running, and pinned displays would repeat all this every five seconds.
      KillTimer(kLevelModeTimer);
      break;
    case kNowPlayingTimer:
      m_displays.ForwardEvent(kNowPlayingMessageExpired);
      // Window timers repeat until they are killed, so this makes the message's expiry happen
      // once.
      KillTimer(kNowPlayingTimer);
      break;
    default: break;
  }
  CDialog::OnTimer(nIDEvent);
}

void CQuenbyDlg::LetQuittingPlayerGo(CMediaControl* player, bool stopFirst) {
  if (player == nullptr || player->GetQuitRequested() == 0) return;
  // A player whose window is gone has already quit, so clearing its announcement is enough and
  // neither Stop nor Disconnect is called.
  if (!::IsWindow(player->GetPlayerWindow())) {
    player->SetQuitRequested(0);
    return;
  }
  // Stopping comes first, while the player is still connected.
  if (stopFirst) player->Stop();
  player->Disconnect();
}

// Chooses the player in front, refreshes its record, lets quitting players go, reads the levels
// and only then updates the display windows, so that they show this tick's state. It runs on the
// user-interface thread, so a slow player call here holds up the panel.
void CQuenbyDlg::Tick() {
  m_pActivePlayer = m_mediaProcessor.ChooseActivePlayer();
  if (m_pActivePlayer != nullptr) {
    m_mediaProcessor.PollPlayers();
    // Emptied before each fill, so that what the player does not supply this time is not left over
    // from the last track.
    m_trackInfo.Reset();
    m_mediaProcessor.ProcessPlayer(m_trackInfo, m_pActivePlayer);
  }
  // Reached only when the choice has changed, so a quitting player is let go here once it is no
  // longer in front. The two players named below are checked on each tick, even while active.
  if (m_pPreviousPlayer != m_pActivePlayer) LetQuittingPlayerGo(m_pPreviousPlayer, false);
  m_pPreviousPlayer = m_pActivePlayer;
  LetQuittingPlayerGo(m_mediaProcessor.FindPlayerByName(u"Windows Media Player 9+"), true);
  LetQuittingPlayerGo(m_mediaProcessor.FindPlayerByName(u"iTunes 4.5+"), false);
  m_mediaProcessor.RefreshStates();
  // On Vista the levels are polled here, and unchanged ones end in the handlers' own comparisons.
  if (g_bVista) ReadEndpointLevels();
  // The display windows get a temporary copy, so nothing they do to it can alter the panel's
  // record.
  m_displays.OnTick(TrackInfo(m_trackInfo));
}
