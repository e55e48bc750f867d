// The machine's screen: its size in pixels, its dots per inch, the work area left beside the
// task bar, the high-contrast setting, and the system metrics derived from them.
#pragma once

#include <mutex>

#include "platform/machine/Machine.h"
#include "win/user.h"

namespace platform {

class Screen : public Machine::Component {
 public:
  // A 1024 x 768 screen at 96 dots per inch with a 30-pixel task bar along the bottom.
  Screen() = default;

  SIZE Size() const;
  // Sets the size; the work area becomes the new screen less the task bar, and the top-level
  // windows of the current machine are told with a posted WM_DISPLAYCHANGE (32 bits per pixel).
  void SetSize(int width, int height);
  int Dpi() const;
  void SetDpi(int dotsPerInch);
  RECT WorkArea() const;
  void SetWorkArea(const RECT& area);
  bool HighContrast() const;
  // Switches high contrast and, when that changes it, sends every top-level window
  // WM_SETTINGCHANGE (SPI_SETHIGHCONTRAST) as the system's own switch does.
  void SetHighContrast(bool on);
  // Test control: SystemParametersInfoW(SPI_GETHIGHCONTRAST) fails while set.
  void FailHighContrastQuery(bool fail);
  bool HighContrastQueryFails() const;

  // GetSystemMetrics: 0 for an index the machine does not know.
  int Metric(int index) const;
  // The thickness of the frame and caption that the styles give a window, per side.
  RECT FrameInsets(DWORD style, DWORD exStyle) const;

  static constexpr int kTaskBarHeight = 30;

 private:
  mutable std::mutex mutex_;
  SIZE size_{1024, 768};
  int dpi_ = 96;
  RECT workArea_{0, 0, 1024, 768 - kTaskBarHeight};
  bool highContrast_ = false;
  bool highContrastQueryFails_ = false;
};

}  // namespace platform
