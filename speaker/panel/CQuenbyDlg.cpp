/*
 * Builds the panel window, ties its controls to the sound effect, the pod, the media players and
 * the stored settings, and takes it all down again. The constructor does what needs no window;
 * OnInitDialog then loads settings, art and labels, replaces the sliders with indicators and opens
 * the devices, in an order where later steps use what earlier ones filled in. g_RegManager holds
 * the settings shared by these steps, and OnDestroy stores them and releases the devices.
 */
#include "speaker/panel/CQuenbyDlg.h"

#include <array>

#include "afx/CWinApp.h"
#include "speaker/device/GlobalFlags.h"
#include "speaker/device/PodMessage.h"
#include "speaker/device/QuenbyRegManager.h"
#include "speaker/device/StravikVistaObject.h"
#include "speaker/device/StravikXpObject.h"
#include "speaker/panel/LangMFC.h"
#include "speaker/panel/PanelGlobals.h"
#include "speaker/panel/PanelResources.h"
#include "speaker/panel/RegionFromBitmap.h"
#include "speaker/panel/SkinArt.h"
#include "win/com.h"
#include "win/gdi.h"
#include "win/version.h"

CQuenbyDlg* g_pMainDlg = nullptr;
bool g_bStartMinimized = false;

namespace {

constexpr const char16_t* kPresetsSection = u"Button Presets";
// Starts with a backslash because g_strAppFolder ends without one. The same picture supplies both
// the window's shape and its background.
constexpr const char16_t* kBackgroundArt = u"\\Art\\New_window_base.png";

}  // namespace

// Runs before the window exists, so the logo is loaded against the screen's DC. g_bVista must
// already be settled, because it picks the effect object that the rest of the class reaches
// through m_pEffect.
CQuenbyDlg::CQuenbyDlg(bool startMinimized, CWnd* pParent) : CDialog(IDD_QUENBY_DIALOG, pParent) {
  g_pMainDlg = this;
  g_bStartMinimized = startMinimized;
  m_hIcon = ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
  if (g_bVista)
    m_pEffect = std::make_unique<StravikVistaObject>();
  else
    m_pEffect = std::make_unique<StravikXpObject>();
  m_pEffect->LowvaneFrontOff();
  const HDC screen = ::GetDC(nullptr);
  m_logo.LoadFromResource(AfxGetResourceHandle(), screen);
  ::ReleaseDC(nullptr, screen);
  LoadButtonPresets();
}

CQuenbyDlg::~CQuenbyDlg() {
  // A skin load after this must find no panel to close.
  if (g_pMainDlg == this) g_pMainDlg = nullptr;
}

void CQuenbyDlg::LoadButtonPresets() {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return;
  // Reads a preset and writes the default where none is stored. -1 stands for a missing value, so
  // a stored -1 is replaced as well. Without a RecordTimer entry, for example, the first read
  // gives -1, 1500 is written, and the second read returns 1500, which it also does if the write
  // failed.
  auto read = [&](LPCWSTR name, int byDefault) {
    int value = static_cast<int>(app->GetProfileInt(kPresetsSection, name, -1));
    if (value == -1) {
      app->WriteProfileInt(kPresetsSection, name, byDefault);
      value = static_cast<int>(app->GetProfileInt(kPresetsSection, name, byDefault));
    }
    return value;
  };
  m_nRecordTimer = read(u"RecordTimer", 1500);
  m_nIconDisplayTime = read(u"IconDisplayTime", 3000);
  m_nImmediateIconDisplay = read(u"ImmediateIconDisplay", 1);
}

// Called from CDialog::OnInitDialog, it attaches the members to the dialog's controls. Before that
// they have no window, so nothing may set their text, font or place earlier.
void CQuenbyDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MINIMIZE, m_minimizeButton);
  DDX_Control(pDX, IDC_VOLUME_SLIDER, m_volumeSlider);
  DDX_Control(pDX, IDC_TREBLE_SLIDER, m_trebleSlider);
  DDX_Control(pDX, IDC_BASS_SLIDER, m_bassSlider);
  DDX_Control(pDX, IDC_CENTER_SLIDER, m_centerSlider);
  DDX_Control(pDX, IDC_SURROUND_SLIDER, m_surroundSlider);
  DDX_Control(pDX, IDC_VOLUME_LABEL, m_volumeLabel);
  DDX_Control(pDX, IDC_TREBLE_LABEL, m_trebleLabel);
  DDX_Control(pDX, IDC_BASS_LABEL, m_bassLabel);
  DDX_Control(pDX, IDC_CENTER_LABEL, m_centerLabel);
  DDX_Control(pDX, IDC_SURROUND_LABEL, m_surroundLabel);
  DDX_Control(pDX, IDC_APP_NAME, m_appName);
  DDX_Control(pDX, IDC_APP_PATH, m_appPath);
  DDX_Control(pDX, IDC_EFFECT, m_effectButton);
  DDX_Control(pDX, IDC_HEADPHONES, m_headphoneButton);
  DDX_Control(pDX, IDC_MUSIC_PAGE, m_musicPage);
  DDX_Control(pDX, IDC_VIDEO_PAGE, m_videoPage);
  DDX_Control(pDX, IDC_PHOTO_PAGE, m_photoPage);
  DDX_Control(pDX, IDC_TITLE, m_titleLine);
  DDX_Control(pDX, IDC_NAME_LABEL, m_nameLabel);
  DDX_Control(pDX, IDC_PATH_LABEL, m_pathLabel);
  DDX_Control(pDX, IDC_BROWSE, m_browseButton);
  DDX_Control(pDX, IDC_APP_PICASA, m_picasa);
  DDX_Control(pDX, IDC_APP_WINAMP, m_winAmp);
  DDX_Control(pDX, IDC_APP_REALPLAYER, m_realPlayer);
  DDX_Control(pDX, IDC_APP_YAHOO, m_yahoo);
  DDX_Control(pDX, IDC_APP_PANDORA, m_pandora);
  DDX_Control(pDX, IDC_APP_MEDIA_CENTER, m_mediaCenter);
  DDX_Control(pDX, IDC_APP_MEDIA_PLAYER, m_mediaPlayer);
  DDX_Control(pDX, IDC_APP_ITUNES, m_iTunes);
  DDX_Control(pDX, IDC_APP_OTHER, m_other);
  DDX_Control(pDX, IDC_DISPLAY_LABEL, m_displayLabel);
  DDX_Control(pDX, IDC_DISPLAY_ON_OFF, m_displayOnOff);
}

CString CQuenbyDlg::LangString(UINT id) const { return LoadLangString(id, AfxGetResourceHandle()); }

BOOL CQuenbyDlg::OnInitDialog() {
  CDialog::OnInitDialog();

  // Comes before the steps that read toolTipsOn, surroundOn, headPhoneOn and displayAllowed.
  // OnDestroy makes the matching call with true.
  g_RegManager.SetRoot(HKEY_CURRENT_USER);
  g_RegManager.SetKeyPath(u"Software\\Tellvarn\\Sonavel");
  g_RegManager.CreateAndSerialize(false);

  m_fontScaler.Relayout(m_hWnd, 96.0, AfxGetResourceHandle());
  if (CWinApp* app = AfxGetApp()) SetWindowText(app->m_pszAppName);

  // CreatePointFont counts in tenths of a point: 100 is 10 points, and a scale of 1.25 makes it
  // 125, or 12.5 points.
  m_panelFont.CreatePointFont(static_cast<int>(100 * g_dDpiScaleY), LangString(IDS_PANEL_FONT_FACE));
  SetFont(m_panelFont, FALSE);

  g_hTrayIcon =
      static_cast<HICON>(::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, 16, 16, 0));
  if (CWnd* control = GetDlgItem(2)) control->ShowWindow(SW_HIDE);

  m_pActivePlayer = m_mediaProcessor.ChooseActivePlayer();
  m_mediaProcessor.PollPlayers();

  // The manager gets its target window before it starts, so that it has one from the outset.
  m_hidManager.SetTargetWindow(m_hWnd);
  m_hidManager.Start();

  {
    PngBitmap shape;
    const HDC dc = ::GetDC(m_hWnd);
    shape.LoadPNGFromFile(g_strAppFolder + kBackgroundArt, dc);
    ::ReleaseDC(m_hWnd, dc);
    // After a successful SetWindowRgn the system owns the region, so it is not deleted here.
    // Without a region the window keeps its ordinary shape.
    if (HRGN region = RegionFromBitmap(shape, m_hWnd)) ::SetWindowRgn(m_hWnd, region, TRUE);
  }
  // A missing background closes the panel and tells the user, once a run.
  LoadSkinArt(m_background, kBackgroundArt, m_hWnd);
  // FALSE does not end a dialog, it only tells the framework to leave the focus alone; the closing
  // is LoadSkinArt's work. Returning here skips the timer, the indicators and the device setup.
  if (m_background.bitmap == nullptr) return FALSE;

  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);

  m_musicPage.SetWindowText(LangString(IDS_MUSIC));
  m_videoPage.SetWindowText(LangString(IDS_VIDEO));
  m_photoPage.SetWindowText(LangString(IDS_PHOTO));

  m_nTimerId = SetTimer(kTickTimer, kTickPeriod, nullptr);

  // The table holds references, so the loop changes the dialog's own labels and not copies.
  const struct {
    CLCDTransparentStatic& label;
    UINT text;
  } labels[] = {{m_volumeLabel, IDS_VOLUME},     {m_bassLabel, IDS_BASS},         {m_trebleLabel, IDS_TREBLE},
                {m_centerLabel, IDS_CENTER},     {m_surroundLabel, IDS_SURROUND}, {m_titleLine, IDS_PANEL_TITLE}};
  for (const auto& label : labels) {
    label.label.SetWindowText(LangString(label.text));
    label.label.SetFont(m_panelFont);
  }

  SetSkinArt();
  SetUpEffectButtons();
  RefreshEffectButtons();
  ApplyHeadphoneRule();
  CreateIndicators();
  // The width can be measured only after CreateIndicators has made the indicator, and it has to be
  // set before CreateWindows builds the displays.
  CRect surroundPlace;
  m_surroundIndicator.GetWindowRect(&surroundPlace);
  m_displays.indicatorWidth = surroundPlace.Width();
  m_displays.CreateWindows();

  m_hDevNotify = m_hidManager.RegisterForNotifications(m_hWnd);
  EnableToolTips(g_RegManager.toolTipsOn != 0);
  CenterPanel();
  // Follows CreateIndicators, which puts the surround and centre indicators at the positions the
  // pod is to match.
  SyncPodLevelsFromTop();
  m_hidManager.QueueCommand(PodMessage::HWStatus);
  OpenVolumeControls();
  RefreshSpeakerConfig();

  if (!m_videoPage.highlight && !m_photoPage.highlight) m_musicPage.highlight = true;
  Invalidate();

  // Posted and not sent, so that the panel is hidden only after this method has returned and
  // messages are being handled.
  if (g_bStartMinimized)
    PostMessage(kHideToTray, kHideToTray, kHideToTray);
  else
    ShowWindow(SW_HIDE);  // the modal loop shows it once it first goes idle

  m_displayLabel.SetWindowText(LangString(IDS_DISPLAY_MODE));
  m_displayLabel.SetFont(m_panelFont);
  ShowDisplaySetting();
  return TRUE;
}

void CQuenbyDlg::SyncPodLevelsFromTop() {
  // The pod's surround and centre levels are unknown: counted down from above the top, so they
  // end where the panel's indicators are.
  m_nPodSurround = 147;
  OnLevelChange(0, PodMessage::SurroundUp);
  m_nPodCenter = 147;
  OnLevelChange(0, PodMessage::CenterLevelUp);
}

void CQuenbyDlg::SetSkinArt() {
  m_minimizeButton.normal.Load(g_strAppFolder + u"\\Art\\button_minimize_normal.png");
  m_minimizeButton.pressed.Load(g_strAppFolder + u"\\Art\\button_minimize_pressed.png");
  m_minimizeButton.hover.Load(g_strAppFolder + u"\\Art\\button_minimize_over.png");
  // Builds the left, middle and right file names for one state, in the order the image setters
  // take them: "over" gives dig_button_left_over.png, then the mid and right pictures.
  const auto slices = [](const char16_t* state) {
    return std::array<CString, 3>{g_strAppFolder + u"\\Art\\dig_button_left_" + state + u".png",
                                  g_strAppFolder + u"\\Art\\dig_button_mid_" + state + u".png",
                                  g_strAppFolder + u"\\Art\\dig_button_right_" + state + u".png"};
  };
  const auto normal = slices(u"normal"), over = slices(u"over"), pressed = slices(u"pressed");
  m_browseButton.SetNormalImages(normal[0], normal[1], normal[2]);
  m_browseButton.SetHoverImages(over[0], over[1], over[2]);
  m_browseButton.SetPressedImages(pressed[0], pressed[1], pressed[2]);
}

void CQuenbyDlg::SetUpEffectButtons() {
  m_headphoneButton.SetWindowText(LangString(IDS_HEADPHONE));
  // Availability decides only how the two buttons look and whether they can be pressed; the calls
  // to the effect below are made in either case.
  if (!m_pEffect->IsAvailable()) {
    m_headphoneButton.EnableWindow(FALSE);
    m_effectButton.EnableWindow(FALSE);
    m_headphoneButton.SetImage(g_strAppFolder + u"\\art\\icon_headphones_disabled.png");
    m_effectButton.SetImage(g_strAppFolder + u"\\art\\icon_stravik_disabled.png");
  } else {
    m_headphoneButton.EnableWindow(TRUE);
    m_effectButton.EnableWindow(TRUE);
    if (g_RegManager.headPhoneOn == 1) m_headphoneButton.isOn = true;
    m_effectButton.SetToggle(g_RegManager.surroundOn != 0);
  }
  // The stored states reach the effect whether or not it answers now.
  if (g_RegManager.surroundOn != 0)
    m_pEffect->EnableEffect();
  else
    m_pEffect->DisableEffect();
  if (g_RegManager.headPhoneOn != 0)
    m_pEffect->SetHeadphoneOn();
  else
    m_pEffect->SetHeadphoneOff();
}

// Puts an indicator exactly where each slider of the dialog template lies and hides the slider, so
// that the template still decides the layout. Each indicator is given its range, this window and a
// report id.
void CQuenbyDlg::CreateIndicators() {
  const struct {
    QuenbyScrollIndicator& indicator;
    const char16_t* name;
    UINT id;
    CSliderCtrl& placeholder;
    UINT reportId;
    std::int16_t range;
  } indicators[] = {
      {m_volumeIndicator, u"VolumeControl", IDC_VOLUME_INDICATOR, m_volumeSlider, PodMessage::VolumeUp, 55},
      {m_trebleIndicator, u"TrebleControl", IDC_TREBLE_INDICATOR, m_trebleSlider, PodMessage::TrebleUp, 55},
      {m_bassIndicator, u"BassControl", IDC_BASS_INDICATOR, m_bassSlider, PodMessage::BassUp, 55},
      {m_centerIndicator, u"CenterControl", IDC_CENTER_INDICATOR, m_centerSlider, 0x424, 100},
      {m_surroundIndicator, u"SurroundControl", IDC_SURROUND_INDICATOR, m_surroundSlider, PodMessage::Surround, 100},
  };
  for (const auto& made : indicators) {
    CRect place;
    made.placeholder.GetWindowRect(&place);
    // The slider's place is in screen coordinates, but a child window is created in its parent's
    // client coordinates.
    ScreenToClient(&place);
    made.indicator.Create(u"BUTTON", made.name, WS_CHILD | WS_VISIBLE, place, this, made.id);
    made.indicator.Setup(made.range, m_hWnd, static_cast<std::int32_t>(made.reportId));
    // The volume fills up to its level; the tones and the effect's levels mark theirs.
    made.indicator.markerMode = &made.indicator != &m_volumeIndicator;
    made.placeholder.ShowWindow(SW_HIDE);
  }
  // Half of their range of 100. SyncPodLevelsFromTop later brings the pod to these positions.
  m_centerIndicator.SetPos(50);
  m_surroundIndicator.SetPos(50);
}

void CQuenbyDlg::HideDisplayWindows() { m_displays.FadeOutAll(); }

// Setting a timer that is already running replaces it, so every call starts the five seconds
// afresh.
void CQuenbyDlg::StartNowPlayingTimer() { SetTimer(kNowPlayingTimer, kFiveSeconds, nullptr); }

void CQuenbyDlg::ShowDisplaySetting() {
  const bool allowed = g_RegManager.displayAllowed != 0;
  m_displayOnOff.selected = allowed;
  m_displayOnOff.SetWindowText(LangString(allowed ? IDS_DISPLAY_ON : IDS_DISPLAY_OFF));
  m_displayOnOff.Invalidate(TRUE);
}

void CQuenbyDlg::OnDisplayOnOff() { SetDisplayAllowed(g_RegManager.displayAllowed == 0); }

void CQuenbyDlg::SetDisplayAllowed(bool allowed) {
  // Displays still on screen are faded out when they become forbidden; allowing them again does
  // not show any by itself.
  if (!allowed && m_displays.shown) HideDisplayWindows();
  m_displays.displayAllowed = allowed;
  // Has to be set before ShowDisplaySetting, which takes the button's state and text from this
  // value. OnDestroy stores it with the other settings.
  g_RegManager.displayAllowed = allowed ? 1 : 0;
  ShowDisplaySetting();
}

// Takes the distance between the middles first and scales it afterwards: a work width of 1280, a
// background width of 400 and a scale of 1.25 give (640 - 200) * 1.25 = 550. The zero width and
// height are ignored because of SWP_NOSIZE.
void CQuenbyDlg::CenterPanel() {
  const int workWidth = m_displays.workArea.Width();
  const int workHeight = m_displays.workArea.Height();
  const int x = static_cast<int>((workWidth / 2 - m_background.width / 2) * g_dDpiScaleX);
  const int y = static_cast<int>((workHeight / 2 - m_background.height / 2) * g_dDpiScaleY);
  SetWindowPos(&wndTopMost, x, y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
}

void CQuenbyDlg::OnDestroy() {
  m_fontScaler.Restore();
  CDialog::OnDestroy();
  // The top bit of GetVersion is clear on the NT family of Windows, and only there is the
  // registration given back.
  if (m_hDevNotify != nullptr && (GetVersion() & 0x80000000u) == 0) UnregisterDeviceNotification(m_hDevNotify);
  m_hDevNotify = nullptr;
  m_hidManager.Stop();
  g_RegManager.CreateAndSerialize(true);
  // The effect is switched off with the panel, whatever surroundOn says; SetUpEffectButtons
  // applies the stored state again at the next start.
  if (m_pEffect != nullptr) m_pEffect->DisableEffect();
  m_pEffect.reset();

  CMediaControl* active = m_mediaProcessor.ChooseActivePlayer();
  if (active != nullptr) active->Disconnect();
  // The previous player is disconnected only if it is another one than the active player, which
  // was dealt with just above, and is still connected.
  if (m_pPreviousPlayer != nullptr && m_pPreviousPlayer != active &&
      m_pPreviousPlayer->GetState() == CMediaControl::Connected)
    m_pPreviousPlayer->Disconnect();
  // COM objects have to be released before CoUninitialize, so the volume controls are closed
  // first.
  CloseVolumeControls();
  CoUninitialize();
  RemoveTrayIcon();
}
