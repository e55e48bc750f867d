// Reading the display windows' pictures: a window's own pixels through a PNG file, the art's
// colours as they land on an opaque window, the windows' text ink, and text extents in the
// windows' font at a given size.
#pragma once

#include <functional>
#include <string>

#include "afx/CRect.h"
#include "afx/CString.h"
#include "platform/gdi/Surface.h"
#include "speaker/panel/GenVDWindow.h"
#include "speaker/panel/tests/TransparentButtonDialog.h"

namespace panel_test {

// The window's own pixels (not blended with the desktop), read back from a PNG file.
platform::Surface DisplayShot(const CWnd& window, const std::string& name);
// The art's opaque pixel (x, y) as drawn.
platform::Bgra ArtPixel(const ArtFile& art, int x, int y);
// Where the windows' text colour shows: red well above blue, on the dark background or under the
// gloss. Pictures and the indicator's lit segments look so too: leave their places out.
bool IsInk(const platform::Bgra& pixel);
// The box around every ink pixel of `shot` that `counted` lets count; empty for none.
CRect InkBox(const platform::Surface& shot, const std::function<bool(int x, int y)>& counted);
// "left,top,right,bottom", for messages.
std::string RectText(const CRect& r);
// The extent of `text` in the windows' face at `tenths` of a point, measured on `window`'s DC.
CSize ExtentAt(CWnd& window, const CString& text, int tenths);

}  // namespace panel_test
