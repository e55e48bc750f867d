/*
 * Answers system metric and parameter queries from a few mutex-guarded settings and fixed
 * classic-look sizes. GetSystemMetrics and SystemParametersInfoW fetch the current machine's
 * Screen and read it through methods that take the lock. The setters for size and high contrast
 * change the state under the lock and tell the windows after releasing it, because the mutex is
 * not recursive and a window procedure may query the screen while it handles the message.
 */
#include "platform/user/Screen.h"

#include <algorithm>
#include <cstring>

#include "win/errors.h"
#include "win/gdi.h"
#include "win/kernel.h"

namespace platform {

namespace {
// Metrics of the classic look at 96 dots per inch.
constexpr int kScrollBar = 16;
constexpr int kCaption = 19;
constexpr int kSmallCaption = 15;
constexpr int kBorder = 1;
constexpr int kFixedFrame = 3;
constexpr int kSizingFrame = 4;
constexpr int kEdge = 2;
constexpr int kIcon = 32;
constexpr int kSmallIcon = 16;
constexpr int kMenu = 19;
constexpr int kDoubleClickArea = 4;
// The interface font at the screen's DPI: Tahoma 8 pt before Vista, Segoe UI 9 pt from Vista on.
LOGFONTW InterfaceFont(bool vista, int dpi, LONG weight) {
  constexpr int kPointsPerInch = 72;
  constexpr int kXpPoints = 8;
  constexpr int kVistaPoints = 9;
  LOGFONTW font{};
  // A negative height asks for a character height instead of a cell height. At 96 dpi, 9 pt gives
  // 9 * 96 / 72 = 12, and 8 pt gives 10.67, which MulDiv rounds to 11.
  font.lfHeight = -MulDiv(vista ? kVistaPoints : kXpPoints, dpi, kPointsPerInch);
  font.lfWeight = weight;
  font.lfCharSet = DEFAULT_CHARSET;
  const std::u16string_view face = vista ? u"Segoe UI" : u"Tahoma";
  // The zeroed structure supplies the terminator after the copied name.
  std::copy(face.begin(), face.end(), font.lfFaceName);
  return font;
}

// SPI_GETNONCLIENTMETRICS: Windows before Vista knows only the 500-byte form.
bool NonClientMetrics(const Screen& screen, NONCLIENTMETRICSW* out) {
  constexpr UINT kXpSize = 500;
  const bool vista = Machine::Current().Version() == WindowsVersion::Vista;
  // The caller states its structure's size in cbSize beforehand; a size other than those accepted
  // here leaves the buffer untouched.
  if (out == nullptr || !(out->cbSize == kXpSize || (vista && out->cbSize == sizeof(NONCLIENTMETRICSW)))) return false;
  const int dpi = screen.Dpi();
  NONCLIENTMETRICSW m{};
  m.cbSize = out->cbSize;
  m.iBorderWidth = kBorder;
  m.iScrollWidth = kScrollBar;
  m.iScrollHeight = kScrollBar;
  // SM_CYCAPTION counts one pixel more than this height: Metric gives 19 where this gives 18.
  m.iCaptionWidth = kCaption - 1;
  m.iCaptionHeight = kCaption - 1;
  m.lfCaptionFont = InterfaceFont(vista, dpi, FW_BOLD);
  m.iSmCaptionWidth = kSmallCaption - 3;
  m.iSmCaptionHeight = kSmallCaption - 1;
  m.lfSmCaptionFont = InterfaceFont(vista, dpi, FW_NORMAL);
  m.iMenuWidth = kMenu - 1;
  m.iMenuHeight = kMenu - 1;
  m.lfMenuFont = InterfaceFont(vista, dpi, FW_NORMAL);
  m.lfStatusFont = m.lfMenuFont;
  m.lfMessageFont = m.lfMenuFont;
  // Copying just cbSize bytes keeps the write inside the shorter structure when a caller passes
  // 500.
  std::memcpy(out, &m, out->cbSize);
  return true;
}

}  // namespace

SIZE Screen::Size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return size_;
}

void Screen::SetSize(int width, int height) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    size_ = SIZE{width, height};
    // A 1280 x 1024 screen gets a work area 1024 - 30 = 994 high; a screen 30 pixels high or less
    // keeps its full height. An area set earlier with SetWorkArea is replaced.
    workArea_ = RECT{0, 0, width, height > kTaskBarHeight ? height - kTaskBarHeight : height};
  }
  constexpr WPARAM kBitsPerPixel = 32;
  PostMessageW(HWND_BROADCAST, WM_DISPLAYCHANGE, kBitsPerPixel,
               MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
}

int Screen::Dpi() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dpi_;
}

void Screen::SetDpi(int dotsPerInch) {
  std::lock_guard<std::mutex> lock(mutex_);
  dpi_ = dotsPerInch;
}

RECT Screen::WorkArea() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return workArea_;
}

void Screen::SetWorkArea(const RECT& area) {
  std::lock_guard<std::mutex> lock(mutex_);
  workArea_ = area;
}

bool Screen::HighContrast() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return highContrast_;
}

void Screen::SetHighContrast(bool on) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (highContrast_ == on) return;
    highContrast_ = on;
  }
  SendMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
}

void Screen::FailHighContrastQuery(bool fail) {
  std::lock_guard<std::mutex> lock(mutex_);
  highContrastQueryFails_ = fail;
}

bool Screen::HighContrastQueryFails() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return highContrastQueryFails_;
}

int Screen::Metric(int index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The members are read directly, since calling Size or WorkArea here would lock the held mutex
  // again.
  const int workWidth = workArea_.right - workArea_.left;
  const int workHeight = workArea_.bottom - workArea_.top;
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
      return size_.cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
      return size_.cy;
    // With one monitor the virtual screen is the screen itself, so its origin is 0, 0.
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
      return 0;
    case SM_CMONITORS:
      return 1;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      return kScrollBar;
    case SM_CYCAPTION:
      return kCaption;
    case SM_CYSMCAPTION:
      return kSmallCaption;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return kFixedFrame;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return kSizingFrame;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return kEdge;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return kIcon;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return kSmallIcon;
    case SM_CYMENU:
      return kMenu;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return kDoubleClickArea;
    case SM_CXFULLSCREEN:
      return workWidth;
    case SM_CYFULLSCREEN:
      // With the default work area, 738 high, this is 738 - 19 = 719.
      return workHeight - kCaption;
    case SM_CXMAXIMIZED:
      // The sizing frame is added on both sides: 1024 + 2 * 4 = 1032 by default.
      return workWidth + 2 * kSizingFrame;
    case SM_CYMAXIMIZED:
      return workHeight + 2 * kSizingFrame;
    default:
      return 0;
  }
}

RECT Screen::FrameInsets(DWORD style, DWORD exStyle) const {
  int frame = 0;
  // The widest frame wins. WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so a captioned window
  // without a sizing frame gets the 3-pixel one.
  if ((style & WS_THICKFRAME) != 0)
    frame = kSizingFrame;
  else if ((style & WS_DLGFRAME) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0)
    frame = kFixedFrame;
  else if ((style & WS_BORDER) != 0)
    frame = kBorder;
  if ((exStyle & WS_EX_CLIENTEDGE) != 0) frame += kEdge;
  if ((exStyle & WS_EX_STATICEDGE) != 0) frame += kBorder;
  int caption = 0;
  // Both WS_CAPTION bits must be set, as either one alone is just a frame style. A sizable window
  // with a normal caption and no edge styles has a top inset of 4 + 19 = 23 and 4 on the other
  // sides.
  if ((style & WS_CAPTION) == WS_CAPTION) caption = (exStyle & WS_EX_TOOLWINDOW) != 0 ? kSmallCaption : kCaption;
  return RECT{frame, frame + caption, frame, frame};
}

}  // namespace platform

int GetSystemMetrics(int nIndex) { return platform::Machine::Current().Get<platform::Screen>().Metric(nIndex); }

BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni) {
  (void)uiParam;
  (void)fWinIni;
  const auto& screen = platform::Machine::Current().Get<platform::Screen>();
  switch (uiAction) {
    case SPI_GETWORKAREA:
      // A break out of this switch ends at the shared failure: ERROR_INVALID_PARAMETER and FALSE.
      if (pvParam == nullptr) break;
      *static_cast<RECT*>(pvParam) = screen.WorkArea();
      return TRUE;
    case SPI_GETHIGHCONTRAST: {
      auto* info = static_cast<HIGHCONTRASTW*>(pvParam);
      if (info == nullptr || info->cbSize != sizeof(HIGHCONTRASTW) || screen.HighContrastQueryFails()) break;
      info->dwFlags = screen.HighContrast() ? HCF_HIGHCONTRASTON : 0;
      info->lpszDefaultScheme = nullptr;
      return TRUE;
    }
    case SPI_GETNONCLIENTMETRICS:
      if (!platform::NonClientMetrics(screen, static_cast<NONCLIENTMETRICSW*>(pvParam))) break;
      return TRUE;
    case SPI_GETKEYBOARDCUES:
      if (pvParam == nullptr) break;
      *static_cast<BOOL*>(pvParam) = FALSE;
      return TRUE;
    default:
      break;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}
