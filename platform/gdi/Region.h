// An area of the plane as y-bands: each band a run of rows covered by the same sorted,
// disjoint x-spans; bands sorted top to bottom, and no two touching bands with equal spans.
#pragma once

#include <utility>
#include <vector>

#include "win/types.h"

namespace platform {

class Region {
 public:
  using Span = std::pair<LONG, LONG>;  // [left, right)
  struct Band {
    LONG top = 0;
    LONG bottom = 0;
    std::vector<Span> spans;
  };

  Region() = default;
  // An empty rectangle (or one with swapped edges normalised to nothing) gives an empty region.
  explicit Region(const RECT& rect);

  bool Empty() const { return bands_.empty(); }
  RECT Box() const;
  bool Contains(LONG x, LONG y) const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Kind() const;
  void Offset(LONG dx, LONG dy);
  std::vector<RECT> Rects() const;
  const std::vector<Band>& Bands() const { return bands_; }

  // mode: RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF.
  static Region Combine(const Region& a, const Region& b, int mode);
  // OR with one rectangle; cheap when the rectangle lies at or below the last band's top, as when
  // a region is built row by row.
  void Add(const RECT& rect);
  // The part inside a rectangle.
  Region Clipped(const RECT& rect) const;

  friend bool operator==(const Region&, const Region&);

 private:
  void MergeLastBands();

  std::vector<Band> bands_;
};

inline bool operator==(const Region::Band& a, const Region::Band& b) {
  return a.top == b.top && a.bottom == b.bottom && a.spans == b.spans;
}
inline bool operator==(const Region& a, const Region& b) { return a.bands_ == b.bands_; }

}  // namespace platform
