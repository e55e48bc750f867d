// IStream over a global memory block.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/kernel/GlobalMemory.h"
#include "win/com.h"
#include "win/kernel.h"

namespace {

// The stream's size is the block's own size, asked for afresh at each use; only the position is
// kept here, shared by reads, writes and seeks.
class HGlobalStream final : public IStream {
 public:
  HGlobalStream(HGLOBAL block, bool owns) : block_(block), owns_(owns) {}

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    // One pointer answers all three, as IStream derives from ISequentialStream and that from
    // IUnknown.
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_ISequentialStream) || IsEqualGUID(riid, IID_IStream)) {
      *object = static_cast<IStream*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    // Kept in a local because the members are gone after the delete.
    const ULONG left = --references_;
    if (left == 0) {
      if (owns_) GlobalFree(block_);
      delete this;
    }
    return left;
  }

  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (pv == nullptr) return STG_E_INVALIDFUNCTION;
    const SIZE_T size = GlobalSize(block_);
    // Testing the position first keeps the unsigned subtraction from wrapping. With size 10 and
    // position 8, a read of 5 gives 2 bytes; from position 12 it gives 0. A short read is still
    // S_OK, so callers must look at the count.
    const ULONG count = position_ >= size ? 0 : static_cast<ULONG>(std::min<ULONGLONG>(cb, size - position_));
    if (count > 0) {
      const auto* bytes = static_cast<const BYTE*>(GlobalLock(block_));
      std::memcpy(pv, bytes + position_, count);
      GlobalUnlock(block_);
      position_ += count;
    }
    if (pcbRead != nullptr) *pcbRead = count;
    return S_OK;
  }

  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten != nullptr) *pcbWritten = 0;
    if (pv == nullptr) return STG_E_INVALIDFUNCTION;
    // Writing 5 bytes at position 8 of a 10-byte block grows it to 13. If it cannot grow, nothing
    // is written and the position stays.
    if (position_ + cb > GlobalSize(block_) && !platform::GlobalMemory::Current().Resize(block_, position_ + cb))
      return STG_E_MEDIUMFULL;
    // Locked only after the resize, which may move the block.
    auto* bytes = static_cast<BYTE*>(GlobalLock(block_));
    std::memcpy(bytes + position_, pv, cb);
    GlobalUnlock(block_);
    position_ += cb;
    if (pcbWritten != nullptr) *pcbWritten = cb;
    return S_OK;
  }

  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    long long base = 0;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<long long>(position_); break;
      case STREAM_SEEK_END: base = static_cast<long long>(GlobalSize(block_)); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    const long long target = base + move.QuadPart;
    // From position 2 a move of -3 is refused and the position kept. A target past the end is
    // accepted: reads there give nothing and a write grows the block.
    if (target < 0) return STG_E_INVALIDFUNCTION;
    position_ = static_cast<ULONGLONG>(target);
    if (newPosition != nullptr) newPosition->QuadPart = position_;
    return S_OK;
  }

  HRESULT SetSize(ULARGE_INTEGER size) override {
    // The position is left alone, even when the block shrinks to less than it.
    return platform::GlobalMemory::Current().Resize(block_, static_cast<SIZE_T>(size.QuadPart)) ? S_OK : STG_E_MEDIUMFULL;
  }
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT Stat(STATSTG* stat, DWORD) override {
    if (stat == nullptr) return STG_E_INVALIDFUNCTION;
    *stat = STATSTG{};
    // The name stays null from the reset above, so the caller has none to free.
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = GlobalSize(block_);
    return S_OK;
  }
  HRESULT Clone(IStream**) override { return E_NOTIMPL; }

 private:
  // Private, so that outside code ends the stream through Release.
  ~HGlobalStream() = default;

  std::atomic<ULONG> references_{1};
  HGLOBAL block_;
  bool owns_;
  ULONGLONG position_ = 0;
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm) {
  if (ppstm == nullptr) return E_INVALIDARG;
  *ppstm = nullptr;
  if (hGlobal == nullptr) {
    hGlobal = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (hGlobal == nullptr) return E_OUTOFMEMORY;
  } else {
    // The lock only tests that the handle names a usable block; the unlock balances it.
    if (GlobalLock(hGlobal) == nullptr) return E_INVALIDARG;
    GlobalUnlock(hGlobal);
  }
  *ppstm = new HGlobalStream(hGlobal, fDeleteOnRelease != FALSE);
  return S_OK;
}
