// The panel: a modal dialog on template 102 drawn from its skin art, the hub of the user-interface
// thread. It owns the pod link, the effect control object and the media processor, polls the
// players on its 100 ms timer, and starts hidden: the modal loop shows it once it first goes idle,
// or it hides into the notification area at once when started with "Minimize".
#pragma once

#include <memory>

#include "afx/CDialog.h"
#include "afx/CGdiObject.h"
#include "afx/CRichEditCtrl.h"
#include "afx/CSliderCtrl.h"
#include "speaker/MediaAccess/MediaProcessor.h"
#include "speaker/MediaAccess/TrackInfo.h"
#include "speaker/device/HidDeviceManager.h"
#include "speaker/device/StravikComObject.h"
#include "speaker/device/VolumeControls.h"
#include "speaker/panel/CLCDTransparentStatic.h"
#include "speaker/panel/CTransparentCheckButton.h"
#include "speaker/panel/CTransparentImageButton.h"
#include "speaker/panel/CTransparentRadioButton.h"
#include "speaker/panel/CTransparentTextButton.h"
#include "speaker/panel/CTransparentToggleButton.h"
#include "speaker/panel/DialogFontScaler.h"
#include "speaker/panel/DisplayEvent.h"
#include "speaker/panel/MultWindowManager.h"
#include "speaker/panel/PngBitmap.h"
#include "speaker/panel/QuenbyScrollIndicator.h"
#include "win/dbt.h"

class CQuenbyDlg : public CDialog, public VolumeControlsSink {
 public:
  static constexpr UINT kNowPlayingFadeDone = 0x44E;
  static constexpr UINT kHideToTray = 0x44F;
  static constexpr UINT kRestorePanel = 0x44D;
  // The `kRestorePanel` wParam that activates the panel and removes its icon without showing it.
  static constexpr WPARAM kRestoreWithoutShowing = 0x100;
  // The notification-area icon's callback message.
  static constexpr UINT kTrayCallback = WM_APP + 100;
  // The exit's wait for the pod's last reports, and its longest extension while they still leave.
  static constexpr DWORD kExitWait = 5000;
  static constexpr DWORD kExitExtraWait = 10000;
  static constexpr DWORD kExitWaitStep = 50;
  static constexpr UINT kMixerControlChange = 0x3D1;
  static constexpr UINT_PTR kTickTimer = 1;
  static constexpr UINT kTickPeriod = 100;
  // Clears the level mode 5 seconds after the last level change or level key.
  static constexpr UINT_PTR kLevelModeTimer = 155;
  // Brings the track back 5 seconds after a short now-playing message.
  static constexpr UINT_PTR kNowPlayingTimer = 156;
  static constexpr UINT kFiveSeconds = 5000;
  // The display event that brings the track back after a short now-playing message.
  static constexpr UINT kNowPlayingMessageExpired = DisplayEvent::NowPlayingMessageExpired;
  // The most characters a tool tip's text may have.
  static constexpr int kMaxToolTipText = 512;

  explicit CQuenbyDlg(bool startMinimized, CWnd* pParent = nullptr);
  ~CQuenbyDlg() override;

  BOOL OnInitDialog() override;
  // Enter and Esc become key code 0 before the dialog sees them: the panel hides instead of ending.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Topmost, in the middle of the display windows' work area for the background art's size.
  void CenterPanel();
  // Fades the three display windows out.
  void HideDisplayWindows();
  void StartNowPlayingTimer();
  // The panel's notification-area icon, which exists only while the panel is hidden.
  void AddTrayIcon(const std::u16string& tip);
  void RemoveTrayIcon();
  // The display windows on or off, as button 1063 and the setting "mDisplayAllowed" show it.
  void SetDisplayAllowed(bool allowed);

  // The level logic shared by the dialog's messages, the pod handlers and the menu.
  // A moved indicator (its report id) to the speaker, the effect and the pod; the new level.
  std::int16_t OnLevelChange(WPARAM wParam, LPARAM id);
  void RefreshEffectButtons();
  void ApplyHeadphoneRule();
  void SyncSurroundState(bool on);
  void RefreshSpeakerConfig();
  void OnVolumeLevelChanged(int level) override;
  void OnBassLevelChanged(int level) override;
  void OnTrebleLevelChanged(int level) override;
  void OnMuteChanged(bool muted) override;
  // The current level mode shown on the display windows, as the level-mode key shows it.
  void ShowLevelMode();
  int OpenVolumeControls();
  BOOL CloseVolumeControls();
  void SetControlLevel(DWORD level, WORD selector);
  // The level of a speaker control (0..65535); 0 while the controls are closed.
  DWORD GetControlLevel(WORD selector);
  // The display event of the current level mode.
  UINT LevelModeEvent() const;

  // The "Button Presets" values, as read (and defaulted) at construction.
  int RecordTimer() const { return m_nRecordTimer; }
  int IconDisplayTime() const { return m_nIconDisplayTime; }
  int ImmediateIconDisplay() const { return m_nImmediateIconDisplay; }
  int LevelMode() const { return m_nLevelMode; }
  int InputMode() const { return m_nInputMode; }
  StravikComObject* EffectObject() const { return m_pEffect.get(); }
  HidDeviceManager& PodLink() { return m_hidManager; }
  MediaProcessor& Players() { return m_mediaProcessor; }
  const TrackInfo& NowPlaying() const { return m_trackInfo; }
  CMediaControl* ActivePlayer() const { return m_pActivePlayer; }
  MultWindowManager& Displays() { return m_displays; }
  // The level indicators, in the order volume, bass, treble, centre, surround.
  QuenbyScrollIndicator& VolumeIndicator() { return m_volumeIndicator; }
  QuenbyScrollIndicator& BassIndicator() { return m_bassIndicator; }
  QuenbyScrollIndicator& TrebleIndicator() { return m_trebleIndicator; }
  QuenbyScrollIndicator& CenterIndicator() { return m_centerIndicator; }
  QuenbyScrollIndicator& SurroundIndicator() { return m_surroundIndicator; }
  // The remembered levels: volume 0..55, and the pod's surround and centre levels in percent.
  int VolumeLevel() const { return m_nVolume; }
  int PodSurroundLevel() const { return m_nPodSurround; }
  int PodCenterLevel() const { return m_nPodCenter; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

  int OnCreate(LPCREATESTRUCTW lpCreateStruct);
  void OnPaint();
  HCURSOR OnQueryDragIcon();
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  BOOL OnDeviceChange(UINT nEventType, DWORD_PTR dwData);
  LRESULT OnDisplayChange(WPARAM wParam, LPARAM lParam);
  LRESULT OnCopyData(WPARAM wParam, LPARAM lParam);
  void OnTimer(UINT_PTR nIDEvent);
  void OnDestroy();
  BOOL OnToolTipText(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
  void OnReleasedCaptureVolume(NMHDR* pNMHDR, LRESULT* pResult);
  LRESULT OnNowPlayingFadeDone(WPARAM wParam, LPARAM lParam);
  LRESULT OnLevelIndicatorChanged(WPARAM wParam, LPARAM lParam);
  LRESULT OnPodOutputSent(WPARAM wParam, LPARAM lParam);
  LRESULT OnMixerControlChange(WPARAM wParam, LPARAM lParam);
  void OnDisplayOnOff();
  LRESULT OnRestorePanel(WPARAM wParam, LPARAM lParam);
  LRESULT OnHideToTray(WPARAM wParam, LPARAM lParam);
  void OnMinimize();
  LRESULT OnTrayCallback(WPARAM wParam, LPARAM lParam);
  void OnEffectButton();
  void OnHeadphoneButton();

  // The pod's keys and events, and the tester's switches (QuenDlgUsbCommands.cpp). Each takes the
  // payload its lParam names, whatever it does.
  LRESULT OnPodMute(WPARAM wParam, LPARAM lParam);
  LRESULT OnPodPower(WPARAM wParam, LPARAM lParam);
  LRESULT OnPodUsb(WPARAM wParam, LPARAM lParam);
  LRESULT OnPodAux(WPARAM wParam, LPARAM lParam);
  LRESULT OnPodDisplay(WPARAM wParam, LPARAM lParam);
  LRESULT OnPodSurround(WPARAM wParam, LPARAM lParam);
  LRESULT OnPodHeadphone(WPARAM wParam, LPARAM lParam);
  LRESULT OnPodGeneric(WPARAM wParam, LPARAM lParam);
  LRESULT OnPodShuffleRepeat(WPARAM wParam, LPARAM lParam);
  LRESULT OnPodTransport(WPARAM wParam, LPARAM lParam);
  LRESULT OnPodLevelMode(WPARAM wParam, LPARAM lParam);
  LRESULT OnPodVolumeKey(WPARAM wParam, LPARAM lParam);
  LRESULT OnPodBassKey(WPARAM wParam, LPARAM lParam);
  LRESULT OnPodTrebleKey(WPARAM wParam, LPARAM lParam);
  LRESULT OnPodArrived(WPARAM wParam, LPARAM lParam);
  LRESULT OnPodRemoved(WPARAM wParam, LPARAM lParam);
  LRESULT OnPodWriteFailed(WPARAM wParam, LPARAM lParam);
  LRESULT OnPodStatus(WPARAM wParam, LPARAM lParam);
  LRESULT OnPodSurroundLevel(WPARAM wParam, LPARAM lParam);
  LRESULT OnPodCenterLevel(WPARAM wParam, LPARAM lParam);
  LRESULT OnPodFullScreen(WPARAM wParam, LPARAM lParam);
  // The ids the panel ignores: only their payload is freed.
  LRESULT OnPodIgnored(WPARAM wParam, LPARAM lParam);
  LRESULT OnTestModeOn(WPARAM wParam, LPARAM lParam);
  LRESULT OnTestModeOff(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // The timer's tick: the player in front, its record, and the players that announced they quit.
  void Tick();
  // A manager that announced it quits: the announcement cleared when its window is already gone,
  // else it is disconnected (Windows Media Player stopped first when `stopFirst`).
  static void LetQuittingPlayerGo(CMediaControl* player, bool stopFirst);
  void LoadButtonPresets();
  void SetSkinArt();
  void SetUpEffectButtons();
  void ShowDisplaySetting();
  void CreateIndicators();
  // The speaker's levels as the endpoint has them, on Vista.
  void ReadEndpointLevels();
  // A tone level that differs from `remembered` shown on `indicator` and the level window.
  void ToneLevelChanged(int level, int& remembered, QuenbyScrollIndicator& indicator, UINT displayEvent);
  // The skin art drawn on `dc`: background, logo, then each skinned button's capture of it.
  void PaintSkin(CDC& dc);
  CString LangString(UINT id) const;
  // The panel back from the notification area: shown, active, its icon gone.
  void ShowFromTray();
  // A pod key's display event to the three windows, shown unless the level window is pinned.
  void Announce(UINT id);
  void ShowDisplaysUnlessPinned();
  // The input keys: back to the volume mode, shown with the key's own event beside it.
  void ShowInputChange(UINT id);
  // A volume, bass or treble key's new control level, stepped by 1000 within 0..0xFFFC.
  static DWORD SteppedLevel(DWORD level, bool up);
  // The bass and treble keys: the control stepped only while the tone controls may be set.
  void ToneKey(bool up, WORD selector, int mode, void (CQuenbyDlg::*shown)(int));
  // Ends the surround or centre level's press: stepped by one, sent to the pod and the effect.
  void PodLevelKey(QuenbyScrollIndicator& indicator, bool up, UINT id, int mode);
  // The icon's menu, and what its chosen command does.
  void ShowTrayMenu();
  void OnTrayCommand(UINT command);
  // Returns the pod to rest, waits for its reports to leave, and ends the program.
  void ExitFromTray();
  void HideDisplaysAtOnce();
  // Steps the pod's surround and centre levels down from above their top to the indicators'.
  void SyncPodLevelsFromTop();

  PngBitmap m_background;
  HidDeviceManager m_hidManager;
  MultWindowManager m_displays{this};
  int m_nInputMode = 0;
  int m_nRecordTimer = 0;
  int m_nIconDisplayTime = 0;
  int m_nImmediateIconDisplay = 0;
  HICON m_hIcon = nullptr;
  DialogFontScaler m_fontScaler;
  PngBitmap m_logo;
  int m_nLevelMode = 0;
  std::unique_ptr<StravikComObject> m_pEffect;
  UINT_PTR m_nTimerId = 0;
  int m_nRecallRetries = 0;
  bool m_bDragging = false;
  int m_nVolume = 50;
  int m_nTreble = 15;
  int m_nBass = 15;
  int m_nPodSurround = 50;
  int m_nPodCenter = 50;
  UINT m_presetPresses[4] = {};
  int m_bPresetsAvailable = 0;
  CTransparentImageButton m_minimizeButton;
  CLCDTransparentStatic m_titleLine;
  CLCDTransparentStatic m_volumeLabel, m_trebleLabel, m_bassLabel, m_centerLabel, m_surroundLabel;
  CSliderCtrl m_volumeSlider, m_trebleSlider, m_bassSlider, m_centerSlider, m_surroundSlider;
  QuenbyScrollIndicator m_volumeIndicator, m_bassIndicator, m_trebleIndicator, m_centerIndicator, m_surroundIndicator;
  CRichEditCtrl m_appName, m_appPath;
  CMediaControl* m_pActivePlayer = nullptr;
  TrackInfo m_trackInfo;
  CMediaControl* m_pPreviousPlayer = nullptr;
  MediaProcessor m_mediaProcessor;
  CTransparentToggleButton m_effectButton;
  CTransparentCheckButton m_headphoneButton;
  short m_nPage = 0;
  CTransparentTextButton m_musicPage, m_videoPage, m_photoPage;
  CLCDTransparentStatic m_nameLabel, m_pathLabel;
  CTransparentTextButton m_browseButton;
  CTransparentRadioButton m_picasa, m_winAmp, m_realPlayer, m_yahoo, m_pandora, m_mediaCenter, m_mediaPlayer, m_other,
      m_iTunes;
  CLCDTransparentStatic m_displayLabel;
  CTransparentRadioButton m_displayOnOff;

  CFont m_panelFont;
  // Made with the window it posts mixer changes to.
  std::unique_ptr<VolumeControls> m_pVolumeControls;
  HDEVNOTIFY m_hDevNotify = nullptr;
  POINT m_dragPoint{};
  // The tip's text stays here after the notification returns: the tip reads it later.
  WCHAR m_toolTipText[kMaxToolTipText + 1] = {};
};

// The panel, from its construction until the object goes; the display windows reach it through this.
extern CQuenbyDlg* g_pMainDlg;
// The "Minimize" switch of the run.
extern bool g_bStartMinimized;
