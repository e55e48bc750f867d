/*
 * Composes pictures from the surfaces kept for windows and writes them as PNG files. Screen paints
 * the background and task bar, gathers the visible windows as Layer records, merges their pixels
 * from the bottom up and paints the task bar overlay last. Window copies the surface of a single
 * top-level window. Both finish by setting alpha to 255, since fills store 0 and WritePng writes
 * alpha as it finds it.
 */
#include "platform/gdi/Screenshot.h"

#include <fstream>

#include "platform/gdi/PngImage.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/SysColours.h"
#include "platform/gdi/TaskBarPainting.h"
#include "platform/gdi/WindowSurfaces.h"
#include "platform/user/Screen.h"
#include "win/gdi.h"

namespace platform {

namespace {

// A copy of what painting needs from a window, so the painting loop does not go back to the window
// manager. The defaults describe an ordinary opaque window.
struct Layer {
  HWND hwnd = nullptr;
  RECT rect{};
  Region shape;  // screen coordinates
  DWORD layeredFlags = 0;
  BYTE alpha = 255;
  COLORREF key = 0;
};

// What shows, bottom to top; `all` receives every top-level window, shown or not.
std::vector<Layer> Layers(std::vector<HWND>& all) {
  auto& manager = WindowManager::Current();
  const auto locked = manager.Lock();
  std::vector<Layer> layers;
  const auto& top = manager.TopLevel(locked);
  all = top;
  for (auto it = top.rbegin(); it != top.rend(); ++it) {
    auto window = manager.Find(locked, *it);
    if (!window || !window->Visible() || (window->style & WS_MINIMIZE) != 0) continue;
    Layer layer;
    layer.hwnd = *it;
    layer.rect = manager.ScreenRect(locked, *window);
    layer.shape = Region(layer.rect);
    if (window->shape) {
      Region shape;
      for (RECT r : *window->shape) {
        // Shape rectangles are relative to the window: one starting at (10, 5) in a window at
        // (100, 50) moves to (110, 55).
        OffsetRect(&r, layer.rect.left, layer.rect.top);
        shape.Add(r);
      }
      // Cuts off any part of the shape that lies outside the window's rectangle.
      layer.shape = Region::Combine(layer.shape, shape, RGN_AND);
    }
    if ((window->exStyle & WS_EX_LAYERED) != 0) {
      layer.layeredFlags = window->layeredFlags;
      layer.alpha = window->layeredAlpha;
      layer.key = window->layeredKey;
    }
    layers.push_back(std::move(layer));
  }
  return layers;
}

PixelMerge LayerMerge(const Layer& layer) {
  const bool keyed = (layer.layeredFlags & LWA_COLORKEY) != 0;
  // The stored alpha counts only with LWA_ALPHA set; otherwise the layer is opaque.
  const int alpha = (layer.layeredFlags & LWA_ALPHA) != 0 ? layer.alpha : 255;
  const Bgra key = DrawColour(layer.key);
  return [keyed, alpha, key](Bgra& d, const Bgra& s) {
    // Only the colours are compared, as alpha may differ. Returning leaves what lies beneath in
    // view.
    if (keyed && s.b == key.b && s.g == key.g && s.r == key.r) return;
    // Both products share one division, so rounding happens once: 200 over 100 at alpha 128 gives
    // (25600 + 12700 + 127) / 255 = 150.
    auto mix = [alpha](BYTE over, BYTE under) { return static_cast<BYTE>((over * alpha + under * (255 - alpha) + 127) / 255); };
    d = Bgra{mix(s.b, d.b), mix(s.g, d.g), mix(s.r, d.r), 255};
  };
}

}  // namespace

Surface Screenshot::Screen() {
  auto& surfaces = WindowSurfaces::Current();
  const SIZE size = Machine::Current().Get<platform::Screen>().Size();
  const auto screen = std::make_shared<Surface>(size.cx, size.cy);
  const Region all(screen->Bounds());
  FillArea(*screen, all, screen->Bounds(), DrawColour(SysColour(COLOR_BACKGROUND)));
  const RECT bar{0, size.cy - platform::Screen::kTaskBarHeight, size.cx, size.cy};
  FillArea(*screen, all, bar, DrawColour(SysColour(COLOR_BTNFACE)));
  FillArea(*screen, all, RECT{bar.left, bar.top, bar.right, bar.top + 1}, DrawColour(SysColour(COLOR_BTNHIGHLIGHT)));
  // The strip goes in before the windows, which can cover it; the overlay is painted after them
  // and stays on top.
  TaskBarPainting::Paint(TaskBarPainting::Layer::Strip, screen, bar);
  std::vector<HWND> alive;
  const std::vector<Layer> layers = Layers(alive);
  // The list includes hidden and minimised windows; passing only the painted layers would leave
  // those out of the windows to keep.
  surfaces.DropAllBut(alive);
  for (const Layer& layer : layers) {
    auto pixels = surfaces.SurfaceOf(layer.hwnd, SIZE{layer.rect.right - layer.rect.left, layer.rect.bottom - layer.rect.top});
    MapPixels(*screen, layer.shape, layer.rect, *pixels, pixels->Bounds(), LayerMerge(layer));
  }
  TaskBarPainting::Paint(TaskBarPainting::Layer::Overlay, screen, bar);
  for (int y = 0; y < screen->Height(); ++y)
    for (int x = 0; x < screen->Width(); ++x) screen->At(x, y).a = 255;
  return *screen;
}

Surface Screenshot::Window(HWND hwnd) {
  auto& manager = WindowManager::Current();
  RECT rect{};
  HWND top = nullptr;
  {
    const auto locked = manager.Lock();
    auto window = manager.Find(locked, hwnd);
    if (!window) return Surface(1, 1);
    // A child's handle leads to its top-level window, so the picture shows that whole window.
    top = manager.TopLevelOf(locked, hwnd);
    rect = manager.ScreenRect(locked, *manager.Find(locked, top));
  }
  // A copy, so the alpha change below does not touch the window's own surface.
  Surface picture = *WindowSurfaces::Current().SurfaceOf(top, SIZE{rect.right - rect.left, rect.bottom - rect.top});
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) picture.At(x, y).a = 255;
  return picture;
}

bool Screenshot::WritePng(const Surface& picture, const std::filesystem::path& path) {
  PngImage image{picture.Width(), picture.Height(), {}};
  image.rgba.reserve(static_cast<std::size_t>(picture.Width()) * picture.Height() * 4);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      const Bgra& p = picture.At(x, y);
      image.rgba.insert(image.rgba.end(), {p.r, p.g, p.b, p.a});
    }
  const std::vector<BYTE> file = EncodePng(image);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  // An empty encoding counts as failure even though writing no bytes succeeds. A path that could
  // not be opened has already failed the stream.
  return !file.empty() && out.good();
}

}  // namespace platform
