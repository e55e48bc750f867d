/*
 * Keeps a process-wide list of painters and runs those of one layer in registration order, drawing
 * straight into the screen picture.
 */
#include "platform/gdi/TaskBarPainting.h"

#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/user/Screen.h"
#include "win/gdi.h"

namespace platform {
namespace {

struct Registered {
  TaskBarPainting::Layer layer;
  TaskBarPainting::Painter painter;
};

// Filled while libraries load, before any machine runs.
std::vector<Registered>& Painters() {
  // Built on first use, so registering from static initialisers works in whatever order they run.
  static std::vector<Registered> painters;
  return painters;
}

}  // namespace

void TaskBarPainting::AddPainter(Layer layer, Painter painter) { Painters().push_back({layer, painter}); }

void TaskBarPainting::Paint(Layer layer, const std::shared_ptr<Surface>& screen, const RECT& bar) {
  for (const Registered& r : Painters()) {
    if (r.layer != layer) continue;
    // Each painter gets a fresh DC, so colours or fonts it selects don't reach the next.
    auto dc = std::make_shared<DeviceContext>(DeviceContext::Kind::Display, Machine::Current().Get<Screen>().Dpi());
    dc->surface = screen;
    dc->clip = Region(screen->Bounds());
    const HDC hdc = AddDc(std::move(dc));
    r.painter(hdc, bar);
    DeleteDC(hdc);
  }
}

}  // namespace platform
