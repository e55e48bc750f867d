/*
 * Turns window pictures and art into pixels, boxes and extents that tests can compare: InkBox
 * scans a shot with IsInk, and ExtentAt measures text with a temporary font.
 */
#include "speaker/panel/tests/DisplayShots.h"

#include "afx/CDC.h"
#include "afx/CGdiObject.h"
#include "platform/gdi/Screenshot.h"
#include "speaker/panel/LangMFC.h"
#include "speaker/panel/PanelResources.h"
#include "win/resources.h"

namespace panel_test {

platform::Surface DisplayShot(const CWnd& window, const std::string& name) {
  return ThroughPng(platform::Screenshot::Window(window.m_hWnd), name);
}

platform::Bgra ArtPixel(const ArtFile& art, int x, int y) {
  const unsigned char* p = art.Rgba(x, y);
  // Rgba gives red first and Bgra takes blue first, hence the swapped order.
  return platform::Bgra{p[2], p[1], p[0], 255};
}

// Red 200 with blue 100 counts; a grey of 200 does not, its difference being 0.
bool IsInk(const platform::Bgra& pixel) { return pixel.r >= 90 && pixel.r - pixel.b >= 60; }

CRect InkBox(const platform::Surface& shot, const std::function<bool(int x, int y)>& counted) {
  // Starts inside out, so that the first ink pixel sets all four sides: (5, 7) gives 5,7,6,8,
  // right and bottom being exclusive.
  CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x) {
      if (!counted(x, y) || !IsInk(shot.At(x, y))) continue;
      box.left = std::min<LONG>(box.left, x);
      box.top = std::min<LONG>(box.top, y);
      box.right = std::max<LONG>(box.right, x + 1);
      box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
  return box.left == INT_MAX ? CRect() : box;
}

std::string RectText(const CRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

CSize ExtentAt(CWnd& window, const CString& text, int tenths) {
  CFont font;
  font.CreatePointFont(tenths, LoadLangString(IDS_PANEL_FONT_FACE, platform::MainModule()));
  CClientDC dc(&window);
  CFont* old = dc.SelectObject(&font);
  const CSize extent = dc.GetTextExtent(text);
  // The font must leave the DC before it is destroyed at the end of the function.
  dc.SelectObject(old);
  return extent;
}

}  // namespace panel_test
