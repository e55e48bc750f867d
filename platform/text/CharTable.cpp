#include "platform/text/CharTable.h"

#include <algorithm>
#include <iterator>

namespace platform {
namespace {

struct TypeRun {
  char16_t first;
  char16_t last;
  WORD type;
};

// Every step-th unit from first to last maps to itself plus delta.
struct CaseRun {
  char16_t first;
  char16_t last;
  int step;
  int delta;
};

#include "platform/text/CharTableData.inc"

// The last run that starts at or before c, or null.
template <class Run, std::size_t N>
const Run* RunAt(const Run (&runs)[N], WCHAR c) {
  const Run* after = std::upper_bound(std::begin(runs), std::end(runs), c,
                                      [](WCHAR value, const Run& run) { return value < run.first; });
  if (after == std::begin(runs)) return nullptr;
  const Run* run = after - 1;
  return c <= run->last ? run : nullptr;
}

template <std::size_t N>
WCHAR Map(const CaseRun (&runs)[N], WCHAR c) {
  const CaseRun* run = RunAt(runs, c);
  if (run == nullptr || (c - run->first) % run->step != 0) return c;
  return static_cast<WCHAR>(c + run->delta);
}

}  // namespace

WORD CharTable::Type(WCHAR c) {
  const TypeRun* run = RunAt(kTypeRuns, c);
  return run != nullptr ? run->type : 0;
}

WCHAR CharTable::Upper(WCHAR c) { return Map(kUpperRuns, c); }

WCHAR CharTable::Lower(WCHAR c) { return Map(kLowerRuns, c); }

}  // namespace platform
