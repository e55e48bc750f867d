// A level shown as a row of seven segments drawn from the skin art: a bar lit from the left up to
// the level (with a partly lit segment at its end), or a single lit marker. It paints itself in
// its own window, or, with ownWindow false, its owner paints it into the owner's picture.
#pragma once

#include <cstdint>

#include "afx/CDC.h"
#include "afx/CWnd.h"
#include "speaker/panel/PngBitmap.h"

class QuenbyLevelIndicator : public CWnd {
 public:
  // Sent (synchronously) to notifyWindow with reportId as wParam and lParam; the receiver reads pos.
  static constexpr UINT kLevelIndicatorChanged = 0x44C;
  static constexpr int kSegments = 7;
  static constexpr int kSegmentGap = 5;

  QuenbyLevelIndicator();
  ~QuenbyLevelIndicator() override;

  // The range, the window told of changes and the id it is told with; the window is resized to
  // the row and placed in notifyWindow's client coordinates.
  void Setup(std::int16_t range, HWND notify, std::int32_t id);
  // The level, limited to 0..maxPos; the segments it leaves and reaches are repainted.
  void SetPos(int level);
  // The seven segments into `dc`, or into a paint DC of the indicator's own window.
  void Paint(CDC* dc = nullptr);
  // The owner's pixels under the indicator, which each segment is blended onto.
  void CaptureBackground(CDC* ownerDC);
  // Segment `index` in client coordinates; the whole client rectangle for a negative index.
  CRect SegmentRect(int index) const;
  // The width of the seven segments and their six gaps.
  int RowWidth() const { return kSegments * segOn.width + (kSegments - 1) * kSegmentGap; }

  bool ownWindow = true;
  bool markerMode = false;
  PngBitmap segOn, segOff, segLow, segMed;
  CRect trackRect{0, 0, 100, 100};
  std::int16_t pos = 1;
  // A paint before Setup must not divide by zero: 100 in 14-unit segments until then.
  std::int16_t maxPos = 100;
  std::int16_t unitsPerSegment = 14;
  CDC backgroundDC;
  HBITMAP background = nullptr;
  HWND notifyWindow = nullptr;
  std::int32_t reportId = 0;

 protected:
  // The four images from the normal art, or all four from the disabled art.
  void LoadArt(bool disabledLook);

  BOOL OnEraseBkgnd(CDC* pDC);
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  // A range below seven segments still counts one unit per segment.
  std::int16_t Units() const { return unitsPerSegment > 0 ? unitsPerSegment : std::int16_t{1}; }
  void DrawSegment(const PngBitmap& image, CDC& dc, int index);
};
