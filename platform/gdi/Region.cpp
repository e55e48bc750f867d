/*
 * Stores an area as sorted bands of sorted spans and performs set operations on it. Combine cuts
 * both regions at every row edge, CombineSpans does the same with columns, and touching equal
 * pieces are joined again. Each area therefore has one representation, which equality and Kind
 * rely on. Add extends the last band directly when it can and otherwise falls back to Combine.
 */
#include "platform/gdi/Region.h"

#include <algorithm>

namespace platform {

namespace {

// These share their numbers with RGN_AND to RGN_DIFF, because CombineRgn passes its mode straight
// through.
constexpr int kAnd = 1;
constexpr int kOr = 2;
constexpr int kXor = 3;
constexpr int kDiff = 4;

bool Apply(int mode, bool a, bool b) {
  switch (mode) {
    case kAnd: return a && b;
    case kOr: return a || b;
    case kXor: return a != b;
    case kDiff: return a && !b;
    // RGN_COPY would end here and give an empty region, so CombineRgn deals with it beforehand.
    default: return false;
  }
}

bool Covers(const std::vector<Region::Span>& spans, LONG x) {
  // Finds the first span that ends to the right of x; as spans are sorted and disjoint, no other
  // can hold x. Span [2, 5) covers 2 but not 5.
  auto it = std::upper_bound(spans.begin(), spans.end(), x, [](LONG v, const Region::Span& s) { return v < s.second; });
  return it != spans.end() && it->first <= x;
}

std::vector<Region::Span> CombineSpans(const std::vector<Region::Span>& a, const std::vector<Region::Span>& b,
                                       int mode) {
  std::vector<LONG> edges;
  edges.reserve(2 * (a.size() + b.size()));
  for (const auto& s : a) edges.insert(edges.end(), {s.first, s.second});
  for (const auto& s : b) edges.insert(edges.end(), {s.first, s.second});
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<Region::Span> out;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    // No span starts or ends between neighbouring edges, so testing the left edge settles the
    // whole piece. XOR of [0, 10) and [5, 15) has edges 0, 5, 10, 15 and keeps [0, 5) and [10,
    // 15).
    if (!Apply(mode, Covers(a, edges[i]), Covers(b, edges[i]))) continue;
    if (!out.empty() && out.back().second == edges[i])
      out.back().second = edges[i + 1];
    else
      out.emplace_back(edges[i], edges[i + 1]);
  }
  return out;
}

// The spans of the band covering row y, advancing `next` past bands above it.
const std::vector<Region::Span>& SpansAt(const std::vector<Region::Band>& bands, std::size_t& next, LONG y) {
  // Returned by reference, so the empty answer must outlive the call.
  static const std::vector<Region::Span> kNone;
  while (next < bands.size() && bands[next].bottom <= y) ++next;
  // `next` never moves back, so rows must be asked for in rising order. A row in a gap between
  // bands gets no spans.
  if (next < bands.size() && bands[next].top <= y) return bands[next].spans;
  return kNone;
}

}  // namespace

Region::Region(const RECT& rect) {
  if (rect.left < rect.right && rect.top < rect.bottom) bands_.push_back(Band{rect.top, rect.bottom, {{rect.left, rect.right}}});
}

RECT Region::Box() const {
  if (bands_.empty()) return RECT{};
  RECT box{bands_.front().spans.front().first, bands_.front().top, bands_.front().spans.back().second,
           bands_.back().bottom};
  // Bands are sorted by row only; any of them may reach furthest left or right.
  for (const Band& band : bands_) {
    box.left = std::min(box.left, band.spans.front().first);
    box.right = std::max(box.right, band.spans.back().second);
  }
  return box;
}

bool Region::Contains(LONG x, LONG y) const {
  auto it = std::upper_bound(bands_.begin(), bands_.end(), y, [](LONG v, const Band& b) { return v < b.bottom; });
  return it != bands_.end() && it->top <= y && Covers(it->spans, x);
}

int Region::Kind() const {
  if (bands_.empty()) return 1;
  // A rectangle built row by row still counts as simple, because equal touching bands have been
  // merged.
  return bands_.size() == 1 && bands_.front().spans.size() == 1 ? 2 : 3;
}

void Region::Offset(LONG dx, LONG dy) {
  for (Band& band : bands_) {
    band.top += dy;
    band.bottom += dy;
    for (Span& span : band.spans) {
      span.first += dx;
      span.second += dx;
    }
  }
}

std::vector<RECT> Region::Rects() const {
  std::vector<RECT> rects;
  for (const Band& band : bands_)
    for (const Span& span : band.spans) rects.push_back(RECT{span.first, band.top, span.second, band.bottom});
  return rects;
}

Region Region::Combine(const Region& a, const Region& b, int mode) {
  std::vector<LONG> rows;
  for (const Region* r : {&a, &b})
    for (const Band& band : r->bands_) rows.insert(rows.end(), {band.top, band.bottom});
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  Region out;
  std::size_t nextA = 0;
  std::size_t nextB = 0;
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    const LONG top = rows[i];
    std::vector<Span> spans = CombineSpans(SpansAt(a.bands_, nextA, top), SpansAt(b.bands_, nextB, top), mode);
    // No band is stored without spans; Box and Add call front() or back() on them unchecked.
    if (spans.empty()) continue;
    out.bands_.push_back(Band{top, rows[i + 1], std::move(spans)});
    // Rejoins strips that were cut only by an edge of the other region.
    out.MergeLastBands();
  }
  return out;
}

void Region::Add(const RECT& rect) {
  if (rect.left >= rect.right || rect.top >= rect.bottom) return;
  if (bands_.empty() || rect.top >= bands_.back().bottom) {
    bands_.push_back(Band{rect.top, rect.bottom, {{rect.left, rect.right}}});
    MergeLastBands();
    return;
  }
  Band& last = bands_.back();
  if (rect.top >= last.top && rect.bottom == last.bottom && rect.left >= last.spans.back().second) {
    // With rows 0 to 10 holding [0, 5), adding columns 5 to 8 of rows 4 to 10 leaves rows 0 to 4
    // alone and gives the rows below [0, 8).
    if (rect.top > last.top) {
      Band lower{rect.top, last.bottom, last.spans};
      last.bottom = rect.top;
      bands_.push_back(std::move(lower));
    }
    // Fetched anew, because the push_back above may have moved the bands and left `last` dangling.
    auto& spans = bands_.back().spans;
    if (spans.back().second == rect.left)
      spans.back().second = rect.right;
    else
      spans.emplace_back(rect.left, rect.right);
    // The added span can make this band equal to the one above it.
    MergeLastBands();
    return;
  }
  *this = Combine(*this, Region(rect), kOr);
}

Region Region::Clipped(const RECT& rect) const { return Combine(*this, Region(rect), kAnd); }

void Region::MergeLastBands() {
  if (bands_.size() < 2) return;
  Band& last = bands_.back();
  Band& before = bands_[bands_.size() - 2];
  // Only the last pair is compared, so this must run after each change at the end.
  if (before.bottom == last.top && before.spans == last.spans) {
    before.bottom = last.bottom;
    bands_.pop_back();
  }
}

}  // namespace platform
