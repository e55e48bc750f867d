/*
 * Keeps one process-wide set of switches; setting replaces all of them at once.
 */
#include "registration/kit/ValidationMode.h"

namespace {
DWORD& Mode() {
  static DWORD mode = 0;
  return mode;
}
}  // namespace

DWORD ValidationMode::Get() { return Mode(); }

void ValidationMode::Set(DWORD mode) { Mode() = mode; }
