// The upper-case mapping of the Basic Multilingual Plane, as runs (UpcaseTable.cpp is generated).
#pragma once

#include <cstddef>

namespace platform {

// Every step-th character from first to last maps to itself plus delta.
struct UpcaseRun {
  char16_t first;
  char16_t last;
  int step;
  int delta;
};

extern const UpcaseRun kUpcaseRuns[];
extern const std::size_t kUpcaseRunCount;

}  // namespace platform
