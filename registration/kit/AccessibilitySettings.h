// The switches that turn scaling for the screen's DPI and high-contrast colours on or off (the
// ACCESSIBILITY directive), with the screen's DPI and the system's high-contrast state. One
// instance for the process, made on first use.
#pragma once

#include "win/types.h"

class HgStrStream;

class AccessibilitySettings {
 public:
  static constexpr DWORD kScaling = 0x1;
  static constexpr DWORD kContrast = 0x2;
  static constexpr int kDesignDpi = 96;

  static AccessibilitySettings& Get();

  // DPI from the screen and the high-contrast state from the system (off when the query fails).
  void Refresh();
  // options = (options | set) & ~clear.
  void ModifyFlags(DWORD set, DWORD clear);
  // The rest of the line: comma-separated words, "+word" sets, any other first character
  // clears; words "all", "scaling", "contrast". The reader refreshes afterwards.
  static void Parse(HgStrStream& stream);

  DWORD GetOptions() const { return options_; }
  int GetDpiX() const { return dpiX_; }
  int GetDpiY() const { return dpiY_; }
  bool IsHighContrast() const { return highContrast_; }
  // The contrast option is on and the system runs in high contrast.
  bool HighContrastApplies() const { return (options_ & kContrast) != 0 && highContrast_; }

 private:
  AccessibilitySettings() { Refresh(); }

  DWORD options_ = 0;
  int dpiX_ = kDesignDpi;
  int dpiY_ = kDesignDpi;
  bool highContrast_ = false;
};

// With scaling on, the rectangle's position and size are scaled from 96 DPI to the screen's,
// truncating toward zero; results beyond the 32-bit range are clamped to it.
void ScaleRectForDpi(RECT& rect);
