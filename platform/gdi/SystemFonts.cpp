/*
 * Fetches the system's non-client metrics and creates a font from whichever LOGFONTW member the
 * caller picks with a pointer to member.
 */
#include "platform/gdi/SystemFonts.h"

namespace platform {

HFONT CreateSystemFont(LOGFONTW NONCLIENTMETRICSW::*which) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    metrics.cbSize = sizeof(metrics) - sizeof(int);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
  }
  return CreateFontIndirectW(&(metrics.*which));
}

}  // namespace platform
