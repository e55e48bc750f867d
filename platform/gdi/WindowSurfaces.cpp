/*
 * Makes the display DCs that windows draw through and paints the default background, frame and
 * caption with them. A child draws on its top-level window's surface, so window rectangles are
 * taken in screen coordinates and shifted by the top-level window's corner. The clip is then
 * narrowed by ancestors, overlapping windows and window regions. Window state comes from the
 * window manager under its lock, while the surface map and the screen surface have a mutex of
 * their own. PaintFrame copies what it needs under the manager's lock, releases it, and draws
 * through a whole-window DC.
 */
#include "platform/gdi/WindowSurfaces.h"

#include <algorithm>

#include "platform/gdi/FreeTypeFaces.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/SysColours.h"
#include "platform/gdi/TextPainter.h"
#include "platform/user/Screen.h"
#include "win/gdi.h"

namespace platform {

namespace {

using Locked = WindowManager::Locked;

// Subtracts `by`, turning screen coordinates into surface ones: with a surface origin of 100, a
// left edge at 130 becomes 30.
RECT Offset(RECT r, POINT by) {
  OffsetRect(&r, -by.x, -by.y);
  return r;
}

RECT ClientOnScreen(WindowManager& manager, const Locked& locked, const Window& window) {
  RECT client = manager.ClientRect(locked, window);
  const POINT origin = manager.ClientOrigin(locked, window);
  OffsetRect(&client, origin.x, origin.y);
  return client;
}

// The window must have a shape, since the optional is dereferenced unchecked. `at` is the window's
// corner on the surface, and a shape without rectangles gives an empty region, which hides the
// window entirely.
Region WindowShape(const Window& window, POINT at) {
  Region shape;
  for (RECT r : *window.shape) {
    OffsetRect(&r, at.x, at.y);
    shape = Region::Combine(shape, Region(r), RGN_OR);
  }
  return shape;
}

// Removes the windows (shown ones of `list` for which `take` holds) from the clip.
template <class Take>
void Subtract(WindowManager& manager, const Locked& locked, const std::vector<HWND>& list, POINT surfaceOrigin,
              Region& clip, Take&& take) {
  // Handles that no longer name a window are skipped. Rectangles are shifted to the surface first
  // because the clip is in surface coordinates.
  for (HWND h : list) {
    auto w = manager.Find(locked, h);
    if (!w || !w->Visible() || !take(h)) continue;
    clip = Region::Combine(clip, Region(Offset(manager.ScreenRect(locked, *w), surfaceOrigin)), RGN_DIFF);
  }
}

// The drawing layer paints for DefWindowProc on every machine where a window is painted.
const bool kPainterRegistered = [] {
  // Runs during static initialisation. Asking a machine for the component is enough, as its
  // constructor installs it as the painter.
  DefaultPainting::Register([](Machine& machine) { machine.Get<WindowSurfaces>(); });
  return true;
}();

}  // namespace

WindowSurfaces::WindowSurfaces(Machine& machine) : machine_(machine) { machine.Get<DefaultPainting>().Set(this); }

// The painter is held as a plain pointer, so it is cleared before this object goes.
WindowSurfaces::~WindowSurfaces() { machine_.Get<DefaultPainting>().Set(nullptr); }

WindowSurfaces& WindowSurfaces::Current() { return Machine::Current().Get<WindowSurfaces>(); }

// Sizes are compared with a minimum of 1, so a window of 0 x 20 matches a surface of 1 x 20 and is
// not resized on each call. A resize acts on the shared object, so DCs already handed out see it
// too.
std::shared_ptr<Surface> WindowSurfaces::SurfaceOf(HWND topLevel, SIZE size) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto& surface = surfaces_[topLevel];
  if (!surface)
    surface = std::make_shared<Surface>(size.cx, size.cy);
  else if (surface->Width() != std::max<LONG>(size.cx, 1) || surface->Height() != std::max<LONG>(size.cy, 1))
    surface->Resize(size.cx, size.cy);
  return surface;
}

void WindowSurfaces::DropAllBut(const std::vector<HWND>& alive) {
  std::lock_guard<std::mutex> lock(mutex_);
  // This drops the map's reference; a DC that still holds the surface keeps its pixels alive.
  std::erase_if(surfaces_, [&](const auto& entry) { return std::find(alive.begin(), alive.end(), entry.first) == alive.end(); });
}

std::shared_ptr<DeviceContext> WindowSurfaces::WindowDc(HWND hwnd, bool wholeWindow) {
  auto& manager = WindowManager::Current();
  const int dpi = machine_.Get<Screen>().Dpi();
  const Locked locked = manager.Lock();
  auto window = manager.FindOrFail(locked, hwnd);
  if (!window) return nullptr;
  if (hwnd == manager.Desktop()) return ScreenDc();
  const HWND top = manager.TopLevelOf(locked, hwnd);
  auto topWindow = manager.Find(locked, top);
  const RECT topRect = manager.ScreenRect(locked, *topWindow);
  // The top-level window's corner, frame included, is pixel (0, 0) of the surface.
  const POINT surfaceOrigin{topRect.left, topRect.top};
  auto dc = std::make_shared<DeviceContext>(DeviceContext::Kind::Display, dpi);
  dc->window = hwnd;
  dc->surface = SurfaceOf(top, SIZE{topRect.right - topRect.left, topRect.bottom - topRect.top});
  // With the top-level window at (100, 100) and a child's client area at (130, 150), the DC's
  // origin becomes (30, 50).
  const RECT area = Offset(wholeWindow ? manager.ScreenRect(locked, *window) : ClientOnScreen(manager, locked, *window), surfaceOrigin);
  dc->origin = POINT{area.left, area.top};
  Region clip(area);
  // Climbs from the window to its top-level window. At each level the clip is cut to the parent's
  // client area, then by siblings if that level's style asks, then by that level's own region. An
  // ancestor's covering siblings therefore hide its descendants as well.
  for (auto w = window; w->IsChild();) {
    auto parent = manager.Find(locked, w->parent);
    if (!parent) break;
    clip = clip.Clipped(Offset(ClientOnScreen(manager, locked, *parent), surfaceOrigin));
    if ((w->style & WS_CLIPSIBLINGS) != 0) {
      // The siblings listed ahead of w count as lying over it. For children A, B, C and w = B, A
      // is removed; reaching B turns the flag off, so B and C stay in the clip.
      bool above = true;
      Subtract(manager, locked, parent->children, surfaceOrigin, clip, [&](HWND h) {
        if (h == w->handle) above = false;
        return above;
      });
    }
    // Shape rectangles are relative to the window's own corner, frame included, so they move by
    // that corner's place on the surface.
    if (w->shape) clip = Region::Combine(clip, WindowShape(*w, POINT{manager.ScreenRect(locked, *w).left - topRect.left,
                                                              manager.ScreenRect(locked, *w).top - topRect.top}), RGN_AND);
    w = parent;
  }
  if ((window->style & WS_CLIPCHILDREN) != 0)
    Subtract(manager, locked, window->children, surfaceOrigin, clip, [](HWND) { return true; });
  // The loop ends before applying the top-level window's region. Its corner is the surface's
  // origin, so the shape needs no shift.
  if (topWindow->shape) clip = Region::Combine(clip, WindowShape(*topWindow, POINT{}), RGN_AND);
  dc->clip = std::move(clip);
  return dc;
}

// All screen DCs share one surface, separate from those of the windows. It is made on first use
// and resized when the screen's size has changed.
std::shared_ptr<DeviceContext> WindowSurfaces::ScreenDc() {
  const Screen& screen = machine_.Get<Screen>();
  const SIZE size = screen.Size();
  auto dc = std::make_shared<DeviceContext>(DeviceContext::Kind::Display, screen.Dpi());
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!screen_) screen_ = std::make_shared<Surface>(size.cx, size.cy);
    if (screen_->Width() != size.cx || screen_->Height() != size.cy) screen_->Resize(size.cx, size.cy);
    dc->surface = screen_;
  }
  dc->clip = Region(dc->surface->Bounds());
  return dc;
}

// Returns false when the window is gone or its class has no brush, so the caller knows nothing was
// filled. Brush and rectangle are copied out so that FillRect runs after the lock is released.
bool WindowSurfaces::EraseBackground(HWND hwnd, HDC hdc) {
  auto& manager = WindowManager::Current();
  HBRUSH brush = nullptr;
  RECT client{};
  {
    const Locked locked = manager.Lock();
    auto window = manager.Find(locked, hwnd);
    if (!window) return false;
    brush = window->windowClass->background;
    client = manager.ClientRect(locked, *window);
  }
  if (brush == nullptr) return false;
  FillRect(hdc, &client, brush);
  return true;
}

namespace {

// Two rings, shadows above and to the left, lights below and to the right.
void PaintSunkenEdge(Surface& surface, const Region& clip, RECT r) {
  const int colours[2][2] = {{COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT}, {COLOR_3DDKSHADOW, COLOR_3DLIGHT}};
  for (const auto& ring : colours) {
    // A ring needs at least 2 x 2 pixels. A 3 x 3 area gets the outer ring, shrinks to 1 x 1 and
    // stops.
    if (r.right - r.left < 2 || r.bottom - r.top < 2) return;
    const auto topLeft = DrawColour(SysColour(ring[0]));
    const auto bottomRight = DrawColour(SysColour(ring[1]));
    // The top and left strips stop one pixel short, leaving the top-right and bottom-left corners
    // to the light colour. For a width of 10 the top strip covers x 0 to 8.
    FillArea(surface, clip, RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    FillArea(surface, clip, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    FillArea(surface, clip, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    FillArea(surface, clip, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    InflateRect(&r, -1, -1);
  }
}

}  // namespace

void WindowSurfaces::PaintFrame(HWND hwnd) {
  auto& manager = WindowManager::Current();
  const Screen& screen = machine_.Get<Screen>();
  DWORD style = 0;
  DWORD exStyle = 0;
  bool active = false;
  std::u16string title;
  RECT bounds{};
  {
    const Locked locked = manager.Lock();
    auto window = manager.Find(locked, hwnd);
    if (!window) return;
    bounds = manager.ScreenRect(locked, *window);
    style = window->style;
    exStyle = window->exStyle;
    title = window->text;
    // A child window counts as active when its top-level window is the foreground one.
    active = manager.Inputs(locked).foreground == manager.TopLevelOf(locked, hwnd);
  }
  // The client edge lies inside the frame and the caption.
  const bool clientEdge = (exStyle & WS_EX_CLIENTEDGE) != 0;
  // The client edge is taken out of the style, so the insets measure just border and caption and
  // the edge can be placed directly inside them.
  const RECT insets = screen.FrameInsets(style, exStyle & ~static_cast<DWORD>(WS_EX_CLIENTEDGE));
  if (insets.left == 0 && insets.top == 0 && !clientEdge) return;
  auto dc = WindowDc(hwnd, true);
  if (!dc) return;
  Surface& surface = *dc->surface;
  // A whole-window DC has its origin at the window's corner, so this is the window's rectangle on
  // the surface.
  const RECT window{dc->origin.x, dc->origin.y, dc->origin.x + bounds.right - bounds.left,
                    dc->origin.y + bounds.bottom - bounds.top};
  if (clientEdge)
    PaintSunkenEdge(surface, dc->clip, RECT{window.left + insets.left, window.top + insets.top,
                                            window.right - insets.right, window.bottom - insets.bottom});
  if (insets.left == 0 && insets.top == 0) return;
  // A flat frame: a dark outline, the border colour inside it.
  const Region frame = Region::Combine(
      Region(window),
      Region(RECT{window.left + insets.left, window.top + insets.top, window.right - insets.right, window.bottom - insets.bottom}),
      RGN_DIFF);
  // Only the frame: the client area keeps what is under it until the window paints it.
  const Region frameClip = Region::Combine(dc->clip, frame, RGN_AND);
  // The whole frame is filled with the outline colour, and the next fill covers all but its
  // outermost pixel. The order matters: reversed, the outline colour would cover the border.
  FillArea(surface, frameClip, window, DrawColour(SysColour(COLOR_WINDOWFRAME)));
  const RECT inner{window.left + 1, window.top + 1, window.right - 1, window.bottom - 1};
  FillArea(surface, frameClip, inner, DrawColour(SysColour(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)));
  // The top inset holds border and caption together, and the left inset stands for the border's
  // thickness. Insets of 4 left and 23 top give a caption 19 pixels high.
  const int captionHeight = insets.top - insets.left;
  if (captionHeight <= 0) return;
  const RECT caption{window.left + insets.left, window.top + insets.left, window.right - insets.right, window.top + insets.top};
  FillArea(surface, dc->clip, caption, DrawColour(SysColour(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION)));
  NONCLIENTMETRICSW metrics{};
  constexpr UINT kXpSize = 500;
  metrics.cbSize = kXpSize;
  // Without the metrics there is no caption font, so the frame stays painted but has no title.
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, kXpSize, &metrics, 0)) return;
  auto font = machine_.Get<FontLibrary>().Resolve(metrics.lfCaptionFont);
  // This DC was made for this call and has no handle, so its font and colours can be set without
  // restoring them.
  dc->fontObject = std::make_shared<FontObject>(metrics.lfCaptionFont, font);
  dc->textColour = SysColour(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
  dc->backMode = TRANSPARENT;
  constexpr int kTextInset = 4;
  // Centres the line: a 13 pixel font in a 19 pixel caption starts 3 pixels down.
  const int top = caption.top + (captionHeight - font->Metrics().tmHeight) / 2;
  // A long title is cut off at this area's right edge.
  const RECT textArea{caption.left + kTextInset, caption.top, caption.right - kTextInset, caption.bottom};
  PaintTextLine(*dc, POINT{textArea.left, top}, title, dc->clip.Clipped(textArea));
}

// BeginPaint does the work: it takes the update area and has the frame and background painted.
// EndPaint is called just when a DC was given out.
void WindowSurfaces::PaintEmpty(HWND hwnd) {
  PAINTSTRUCT paint{};
  if (BeginPaint(hwnd, &paint) != nullptr) EndPaint(hwnd, &paint);
}

}  // namespace platform
