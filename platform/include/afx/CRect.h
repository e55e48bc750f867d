// The framework's point, size and rectangle: the Windows structures with arithmetic. A rectangle
// is normal when left <= right and top <= bottom; its right and bottom edges lie outside it.
#pragma once

#include <algorithm>

#include "win/types.h"

// Adds constructors and operators to SIZE, POINT and RECT without adding data, so the objects can
// be handed to Win32 calls as they are. The types combine by meaning: a point plus or minus a size
// is a point, and the difference of two points is a size. Rectangle moves go through OffsetRect
// and size changes through the InflateRect overloads. Intersection and union store their result in
// the object they are called on, while the & and | operators build a new rectangle from them.
class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int x, int y) : SIZE{x, y} {}
  CSize(SIZE size) : SIZE(size) {}
  bool operator==(const SIZE& other) const { return cx == other.cx && cy == other.cy; }
  CSize operator+(SIZE other) const { return CSize(cx + other.cx, cy + other.cy); }
  CSize operator-(SIZE other) const { return CSize(cx - other.cx, cy - other.cy); }
};

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x, int y) : POINT{x, y} {}
  CPoint(POINT point) : POINT(point) {}
  // The signed coordinates packed in a message's lParam (low word x, high word y).
  explicit CPoint(LPARAM packed) : POINT{GET_X_LPARAM(packed), GET_Y_LPARAM(packed)} {}
  void Offset(int dx, int dy) { x += dx, y += dy; }
  bool operator==(const POINT& other) const { return x == other.x && y == other.y; }
  CPoint& operator+=(SIZE size) { return Offset(size.cx, size.cy), *this; }
  CPoint& operator-=(SIZE size) { return Offset(-size.cx, -size.cy), *this; }
  CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
  CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
  CSize operator-(POINT other) const { return CSize(x - other.x, y - other.y); }
};

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& rect) : RECT(rect) {}
  // A null pointer gives the all-zero rectangle; CopyRect and UnionRect accept null through this
  // constructor.
  CRect(const RECT* rect) : RECT(rect != nullptr ? *rect : RECT{}) {}
  // The corner (10, 20) with size 30 by 40 gives right 40 and bottom 60.
  CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
  CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  // Points at this object itself, so a system call that fills a RECT writes straight into it.
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  // Negative when the rectangle is not normal; call NormalizeRect first if the edges may be
  // swapped.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  // Integer division drops the half toward zero: edges 1 and 4 give 2, edges -4 and -1 give -2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

  // Swapped edges count as empty too, not only zero width or height.
  bool IsRectEmpty() const { return right <= left || bottom <= top; }
  // Stricter than empty: (5, 5, 5, 5) is empty but not null.
  bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // With left 0 and right 10, x = 9 is inside and x = 10 is not, so rectangles sharing an edge
  // have no point in common.
  bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  bool EqualRect(const RECT* other) const { return other != nullptr && *this == *other; }

  void SetRect(int l, int t, int r, int b) { *this = CRect(l, t, r, b); }
  void SetRectEmpty() { *this = CRect(); }
  void CopyRect(const RECT* other) { *this = CRect(other); }
  void OffsetRect(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
  void OffsetRect(POINT delta) { OffsetRect(delta.x, delta.y); }
  void OffsetRect(SIZE delta) { OffsetRect(delta.cx, delta.cy); }
  // Shifts by the distance to the target, which keeps the size: moving left from 10 to 25 adds 15
  // to right as well.
  void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
  void MoveToX(int x) { OffsetRect(x - left, 0); }
  void MoveToY(int y) { OffsetRect(0, y - top); }
  // Both opposite sides move, so the width grows by twice dx and the height by twice dy.
  void InflateRect(int dx, int dy) { left -= dx, right += dx, top -= dy, bottom += dy; }
  void InflateRect(int l, int t, int r, int b) { left -= l, top -= t, right += r, bottom += b; }
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  // Both give an empty (all zero) rectangle, and false, when the result is empty.
  bool IntersectRect(const RECT* a, const RECT* b) {
    *this = CRect(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                  std::min(a->bottom, b->bottom));
    // Inputs that do not overlap leave crossed edges: spans 0 to 10 and 20 to 30 give left 20 and
    // right 10, which is cleared to zeros here.
    if (IsRectEmpty()) SetRectEmpty();
    return !IsRectEmpty();
  }
  bool UnionRect(const RECT* a, const RECT* b) {
    // Copied before the result is written, so either pointer may be this object; a null one reads
    // as empty.
    const CRect ra(a), rb(b);
    // An empty input is left out so that its coordinates cannot stretch the result: (0, 0, 0, 0)
    // with (10, 10, 20, 20) gives the second, not (0, 0, 20, 20).
    if (ra.IsRectEmpty()) *this = rb;
    else if (rb.IsRectEmpty()) *this = ra;
    else *this = CRect(std::min(ra.left, rb.left), std::min(ra.top, rb.top), std::max(ra.right, rb.right),
                       std::max(ra.bottom, rb.bottom));
    // Reached with an empty result only when both inputs were empty, for example (5, 5, 5, 9),
    // which becomes all zeros.
    if (IsRectEmpty()) SetRectEmpty();
    return !IsRectEmpty();
  }

  bool operator==(const RECT& o) const { return left == o.left && top == o.top && right == o.right && bottom == o.bottom; }
  CRect& operator+=(POINT delta) { return OffsetRect(delta), *this; }
  CRect& operator-=(POINT delta) { return OffsetRect(-delta.x, -delta.y), *this; }
  CRect operator+(POINT delta) const { CRect r(*this); return r += delta; }
  CRect operator-(POINT delta) const { CRect r(*this); return r -= delta; }
  CRect operator&(const RECT& other) const { CRect r; r.IntersectRect(this, &other); return r; }
  CRect operator|(const RECT& other) const { CRect r; r.UnionRect(this, &other); return r; }
};
