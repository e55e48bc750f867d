// The program's validation switches, 0 at start.
#pragma once

#include "win/types.h"

class ValidationMode {
 public:
  // Validation shows no message boxes.
  static constexpr DWORD kSilent = 0x1;

  static DWORD Get();
  static void Set(DWORD mode);
};
