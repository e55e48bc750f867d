// The machine's table of GDI handles. Stock objects are made with the table and never go; every
// other object lives until DeleteObject (DeleteDC, DestroyIcon) takes it out.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/GdiObject.h"
#include "platform/gdi/SysColours.h"
#include "platform/machine/Machine.h"

namespace platform {

class GdiObjects : public Machine::Component {
 public:
  explicit GdiObjects(Machine& machine);
  static GdiObjects& Current();

  HGDIOBJ Add(std::shared_ptr<GdiObject> object);
  std::shared_ptr<GdiObject> Find(HGDIOBJ handle) const;
  template <class T>
  std::shared_ptr<T> Get(HGDIOBJ handle) const {
    return std::dynamic_pointer_cast<T>(Find(handle));
  }
  // Takes a non-stock object out of the table; false for a stock object or an unknown handle.
  bool Remove(HGDIOBJ handle);

  // GetStockObject's objects, and the 1 x 1 bitmap a new memory DC holds.
  HGDIOBJ Stock(int index) const;
  HBITMAP DefaultBitmap() const { return defaultBitmap_; }
  HBRUSH SysColourBrush(int index) const;

  // Test control: objects made and not yet deleted, stock objects not counted.
  std::size_t LiveCount() const;

 private:
  static constexpr int kStockCount = 18;
  static constexpr int kSysColours = kSysColourCount;

  HGDIOBJ AddStock(std::shared_ptr<GdiObject> object);

  mutable std::mutex mutex_;
  std::unordered_map<UINT_PTR, std::shared_ptr<GdiObject>> objects_;
  UINT_PTR next_ = 0x00200010;
  std::size_t stockCount_ = 0;
  std::array<HGDIOBJ, kStockCount> stock_{};
  std::array<HBRUSH, kSysColours> sysBrushes_{};
  HBITMAP defaultBitmap_ = nullptr;
};

}  // namespace platform
