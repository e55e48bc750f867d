// The trackbar ("msctls_trackbar32"): a thumb on a channel between a minimum and a maximum. The
// arrows, Page Up and Down, Home and End and the mouse move it; each move tells the parent with
// WM_HSCROLL (WM_VSCROLL when vertical), a drag with TB_THUMBTRACK and TB_THUMBPOSITION, and
// letting go of the mouse also with NM_RELEASEDCAPTURE.
#include <algorithm>

#include "platform/dialogs/CommonControls.h"
#include "platform/dialogs/ControlPainting.h"
#include "platform/dialogs/ControlState.h"
#include "win/commctrl.h"
#include "win/gdi.h"

namespace platform {

namespace {

// Odd, so the thumb has a true centre pixel with kThumbWidth / 2 = 5 pixels on either side.
constexpr int kThumbWidth = 11;

// One trackbar's values. The range may be empty or reversed (maximum at or below minimum); the
// position then rests at the minimum.
struct TrackbarState : ControlState::Object {
  LONG minimum = 0;
  LONG maximum = 100;
  LONG position = 0;
  LONG line = 1;
  LONG page = 20;
  bool dragging = false;
};

TrackbarState& TrackbarData(HWND hwnd) { return ControlState::Data<TrackbarState>(hwnd); }
bool Vertical(HWND hwnd) { return (GetWindowLongW(hwnd, GWL_STYLE) & TBS_VERT) != 0; }

// The channel's run along the trackbar's long side, in client pixels: where the thumb's centre
// lies at the minimum and at the maximum.
std::pair<int, int> Run(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  const int length = Vertical(hwnd) ? client.bottom : client.right;
  // A client 200 pixels long gives 7 and 192: the thumb then covers 2 to 12 at one end and 187 to
  // 197 at the other, two pixels clear of both edges. The max keeps the run from turning negative
  // in a tiny control.
  return {kThumbWidth / 2 + 2, std::max(kThumbWidth / 2 + 2, length - kThumbWidth / 2 - 3)};
}

int CentreOf(HWND hwnd, LONG position) {
  const TrackbarState& state = TrackbarData(hwnd);
  const auto [from, to] = Run(hwnd);
  if (state.maximum <= state.minimum) return from;
  // With a range of 0 to 100 and a run of 7 to 192, position 50 lies at 7 + 93 = 100, as MulDiv
  // rounds 92.5 up. The check above keeps the divisor positive.
  return from + MulDiv(position - state.minimum, to - from, state.maximum - state.minimum);
}

// The inverse of CentreOf, rounded to the nearest position: on a run of 7 to 192 with a range of 0
// to 100, pixel 100 gives 50. Pixels beyond the run, which a captured drag can deliver, are
// clamped to the ends.
LONG PositionAt(HWND hwnd, int pixel) {
  const TrackbarState& state = TrackbarData(hwnd);
  const auto [from, to] = Run(hwnd);
  if (to <= from) return state.minimum;
  const LONG at = state.minimum + MulDiv(pixel - from, state.maximum - state.minimum, to - from);
  return std::clamp(at, state.minimum, state.maximum);
}

// Painting and hit testing both use this rectangle, so what the user sees is what can be grabbed.
// Right and bottom are exclusive, hence the + 1.
RECT ThumbRect(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  const int centre = CentreOf(hwnd, TrackbarData(hwnd).position);
  if (Vertical(hwnd)) return RECT{2, centre - kThumbWidth / 2, client.right - 2, centre + kThumbWidth / 2 + 1};
  return RECT{centre - kThumbWidth / 2, 2, centre + kThumbWidth / 2 + 1, client.bottom - 2};
}

// Stores and repaints without telling the parent, so TBM_SETPOS stays silent; user moves call Tell
// themselves. The inner max is needed because std::clamp requires its upper bound not to be below
// the lower.
void SetPosition(HWND hwnd, LONG position) {
  TrackbarState& state = TrackbarData(hwnd);
  position = std::clamp(position, state.minimum, std::max(state.minimum, state.maximum));
  if (position == state.position) return;
  state.position = position;
  InvalidateRect(hwnd, nullptr, TRUE);
}

void Tell(HWND hwnd, WORD code) {
  // Only the two thumb codes carry the position, cut to 16 bits; for the others the parent has to
  // ask with TBM_GETPOS.
  const WORD position = code == TB_THUMBTRACK || code == TB_THUMBPOSITION ? static_cast<WORD>(TrackbarData(hwnd).position) : 0;
  SendMessageW(GetParent(hwnd), Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, position),
               reinterpret_cast<LPARAM>(hwnd));
}

// The user moved the thumb by `code`.
void Move(HWND hwnd, WORD code) {
  const TrackbarState& state = TrackbarData(hwnd);
  LONG to = state.position;
  switch (code) {
    case TB_LINEUP: to -= state.line; break;
    case TB_LINEDOWN: to += state.line; break;
    case TB_PAGEUP: to -= state.page; break;
    case TB_PAGEDOWN: to += state.page; break;
    case TB_TOP: to = state.minimum; break;
    case TB_BOTTOM: to = state.maximum; break;
    default: break;
  }
  // The position is stored before the parent hears of it, so a TBM_GETPOS from its handler gets
  // the new value. The parent is told even when the clamp left the thumb in place, as with a page
  // down at the maximum.
  SetPosition(hwnd, to);
  Tell(hwnd, code);
}

// The macros keep the sign, so a captured drag to the left of or above the client yields a
// negative pixel.
int Along(HWND hwnd, LPARAM point) { return Vertical(hwnd) ? GET_Y_LPARAM(point) : GET_X_LPARAM(point); }

void PaintTrackbar(HWND hwnd) {
  ControlPaint paint(hwnd, WM_CTLCOLORSTATIC);
  const HDC dc = paint.dc();
  FillRect(dc, &paint.client, paint.brush);
  const auto [from, to] = Run(hwnd);
  const int middle = (Vertical(hwnd) ? paint.client.right : paint.client.bottom) / 2;
  const RECT channel = Vertical(hwnd) ? RECT{middle - 2, from, middle + 2, to + 1} : RECT{from, middle - 2, to + 1, middle + 2};
  FillRect(dc, &channel, GetSysColorBrush(COLOR_BTNSHADOW));
  const RECT inner{channel.left + 1, channel.top + 1, channel.right - 1, channel.bottom - 1};
  FillRect(dc, &inner, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  const RECT thumb = ThumbRect(hwnd);
  // Each fill covers all but an edge of the one before: a dark line stays at the right and bottom,
  // then a light ring around the body. The order of the fills therefore matters.
  FillRect(dc, &thumb, GetSysColorBrush(COLOR_3DDKSHADOW));
  const RECT face{thumb.left, thumb.top, thumb.right - 1, thumb.bottom - 1};
  FillRect(dc, &face, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  const RECT body{face.left + 1, face.top + 1, face.right - 1, face.bottom - 1};
  FillRect(dc, &body, GetSysColorBrush(paint.enabled ? COLOR_BTNFACE : COLOR_BTNSHADOW));
}

LRESULT TrackbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TrackbarState& state = TrackbarData(hwnd);
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case TBM_GETPOS:
      return state.position;
    case TBM_GETRANGEMIN:
      return state.minimum;
    case TBM_GETRANGEMAX:
      return state.maximum;
    case TBM_SETPOS:
      SetPosition(hwnd, static_cast<LONG>(lParam));
      return 0;
    case TBM_SETRANGE:
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
      // TBM_SETRANGE packs both ends into signed 16-bit halves, so a low word of 0xFFF6 means -10;
      // the single-end messages carry a full LONG.
      if (message != TBM_SETRANGEMAX) state.minimum = message == TBM_SETRANGE ? static_cast<SHORT>(LOWORD(lParam)) : static_cast<LONG>(lParam);
      if (message != TBM_SETRANGEMIN) state.maximum = message == TBM_SETRANGE ? static_cast<SHORT>(HIWORD(lParam)) : static_cast<LONG>(lParam);
      // A position outside the new range is pulled to its nearer end without telling the parent.
      state.position = std::clamp(state.position, state.minimum, std::max(state.minimum, state.maximum));
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_SETPAGESIZE:
    case TBM_SETLINESIZE: {
      LONG& size = message == TBM_SETPAGESIZE ? state.page : state.line;
      const LONG old = size;
      size = static_cast<LONG>(lParam);
      return old;
    }
    case TBM_GETPAGESIZE:
      return state.page;
    case TBM_GETLINESIZE:
      return state.line;
    case WM_KEYDOWN: {
      // Left and Up both go towards the minimum whatever the orientation. Each key appears once,
      // so a key press makes at most one move.
      static constexpr std::pair<int, WORD> kKeys[] = {{VK_LEFT, TB_LINEUP},   {VK_UP, TB_LINEUP},     {VK_RIGHT, TB_LINEDOWN},
                                                       {VK_DOWN, TB_LINEDOWN}, {VK_PRIOR, TB_PAGEUP},  {VK_NEXT, TB_PAGEDOWN},
                                                       {VK_HOME, TB_TOP},      {VK_END, TB_BOTTOM}};
      for (const auto& [key, code] : kKeys)
        if (static_cast<int>(wParam) == key) Move(hwnd, code);
      return 0;
    }
    // Ends the track that the key's moves began; key repeat can send many moves before this single
    // TB_ENDTRACK.
    case WM_KEYUP:
      if (wParam == VK_LEFT || wParam == VK_UP || wParam == VK_RIGHT || wParam == VK_DOWN || wParam == VK_PRIOR ||
          wParam == VK_NEXT || wParam == VK_HOME || wParam == VK_END)
        Tell(hwnd, TB_ENDTRACK);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(hwnd);
      // Captured for a press beside the thumb too, so letting go takes the same path through
      // WM_CAPTURECHANGED and ends the track there as well.
      SetCapture(hwnd);
      const RECT thumb = ThumbRect(hwnd);
      const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (PtInRect(&thumb, at)) {
        state.dragging = true;
        return 0;
      }
      // Beside the thumb: a page towards the point.
      Move(hwnd, Along(hwnd, lParam) < CentreOf(hwnd, state.position) ? TB_PAGEUP : TB_PAGEDOWN);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (state.dragging && GetCapture() == hwnd) {
        const LONG before = state.position;
        SetPosition(hwnd, PositionAt(hwnd, Along(hwnd, lParam)));
        // Several pixels can map to one position, so the parent hears only of real changes.
        if (state.position != before) Tell(hwnd, TB_THUMBTRACK);
      }
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() != hwnd) return 0;
      // Sent before the capture is released, because WM_CAPTURECHANGED clears the dragging flag
      // tested here.
      if (state.dragging) Tell(hwnd, TB_THUMBPOSITION);
      ReleaseCapture();  // WM_CAPTURECHANGED ends the track
      return 0;
    // Also arrives when another window takes the capture, so a drag that is cut short still ends
    // with TB_ENDTRACK and NM_RELEASEDCAPTURE.
    case WM_CAPTURECHANGED: {
      state.dragging = false;
      Tell(hwnd, TB_ENDTRACK);
      NMHDR header{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), NM_RELEASEDCAPTURE};
      SendMessageW(GetParent(hwnd), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
      return 0;
    }
    default:
      return ControlState::Default(hwnd, message, wParam, lParam, &PaintTrackbar);
  }
}

}  // namespace

const CommonControlClass kTrackbarClass(ICC_BAR_CLASSES, ControlState::ClassOf(TRACKBAR_CLASSW, &TrackbarProc, 0));

}  // namespace platform
