/*
 * Keeps the sinks of one event interface and calls them back. Advise stores a queried reference
 * with the caller's apartment under a cookie, Unadvise takes it out by that cookie, and Fire runs
 * an event in each stored apartment. The mutex guards the list and is not held while an event
 * runs. A class factory that wraps a maker function shares the same Serve path.
 */
#include "platform/com/ConnectionPoint.h"

#include <algorithm>

#include "win/oleauto.h"

namespace platform {

ConnectionPoint::ConnectionPoint(REFIID iid, IConnectionPointContainer* container)
    : Served("ConnectionPoint"), iid_(iid), container_(container) {}

HRESULT ConnectionPoint::GetConnectionInterface(IID* pIID) {
  if (pIID == nullptr) return E_POINTER;
  *pIID = iid_;
  return S_OK;
}

HRESULT ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** ppCPC) {
  if (ppCPC == nullptr) return E_POINTER;
  *ppCPC = container_;
  container_->AddRef();
  return S_OK;
}

HRESULT ConnectionPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie) {
  if (pdwCookie != nullptr) *pdwCookie = 0;
  if (pUnkSink == nullptr || pdwCookie == nullptr) return E_POINTER;
  // Read before Serve, whose body may run on another apartment's thread, where Current would name
  // the wrong home.
  const Apartment client = Apartment::Current();
  return Serve([&] {
    IUnknown* sink = nullptr;
    // The reference this query gives is the one the list owns until Unadvise or Released lets it
    // go.
    if (FAILED(pUnkSink->QueryInterface(iid_, reinterpret_cast<void**>(&sink))) || sink == nullptr)
      return CONNECT_E_CANNOTCONNECT;
    // The first sink gets cookie 1, the next 2; 0 is what a failed call leaves behind.
    std::lock_guard<std::mutex> lock(mutex_);
    *pdwCookie = nextCookie_++;
    sinks_.push_back({sink, client, *pdwCookie});
    return S_OK;
  });
}

HRESULT ConnectionPoint::Unadvise(DWORD dwCookie) {
  return Serve([&] {
    IUnknown* sink = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = std::find_if(sinks_.begin(), sinks_.end(), [&](const Sink& s) { return s.cookie == dwCookie; });
      if (it == sinks_.end()) return CONNECT_E_NOCONNECTION;
      sink = it->sink;
      sinks_.erase(it);
    }
    // Released outside the lock, because a sink's last release can run code that calls back into
    // this point, and the mutex is not recursive.
    sink->Release();
    return S_OK;
  });
}

HRESULT ConnectionPoint::EnumConnections(IEnumConnections** ppEnum) {
  if (ppEnum != nullptr) *ppEnum = nullptr;
  return E_NOTIMPL;
}

void ConnectionPoint::Fire(const std::function<void(IUnknown* sink)>& event) {
  if (Apartment::Current().Ended()) return;
  std::vector<Sink> sinks;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Events run over a copy, so a sink may advise or unadvise from its event. One added meanwhile
    // misses this event.
    sinks = sinks_;
  }
  for (const Sink& sink : sinks) sink.sink->AddRef();
  for (const Sink& sink : sinks) {
    if (Apartment::Current().Ended()) break;
    sink.home.Call([&] {
      event(sink.sink);
      return S_OK;
    });
  }
  // Also reached when the loop breaks off, to give back the references taken above.
  for (const Sink& sink : sinks) sink.sink->Release();
}

void ConnectionPoint::FireInvoke(DISPID dispid, std::span<const VARIANT> arguments) {
  // DISPPARAMS holds arguments last first: (a, b, c) is passed as c, b, a. The copies are shallow,
  // so the caller still owns what they point to.
  std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
  Fire([&](IUnknown* sink) {
    DISPPARAMS parameters{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // The cast holds only when iid_ is a dispatch interface, since each sink was stored as the
    // pointer queried for iid_.
    static_cast<IDispatch*>(sink)->Invoke(dispid, GUID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr,
                                          nullptr);
  });
}

size_t ConnectionPoint::Connections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sinks_.size();
}

void ConnectionPoint::Released() {
  for (const Sink& sink : sinks_) sink.sink->Release();
  sinks_.clear();
}

HRESULT ConnectionPoint::Find(std::span<ConnectionPoint* const> points, REFIID riid, IConnectionPoint** found) {
  if (found == nullptr) return E_POINTER;
  *found = nullptr;
  for (ConnectionPoint* point : points) {
    if (!IsEqualGUID(point->iid_, riid)) continue;
    point->AddRef();
    *found = point;
    return S_OK;
  }
  return CONNECT_E_NOCONNECTION;
}

ServedClassFactory::ServedClassFactory(Maker make) : Served("ClassFactory"), make_(std::move(make)) {}

HRESULT ServedClassFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) {
  if (ppvObject == nullptr) return E_POINTER;
  *ppvObject = nullptr;
  if (pUnkOuter != nullptr) return CLASS_E_NOAGGREGATION;
  return Serve([&] { return make_(riid, ppvObject); });
}

}  // namespace platform
