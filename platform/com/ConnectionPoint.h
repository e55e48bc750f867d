// The server side of connection points, for the programs tests put on the machine: a point
// keeps the sinks clients advise it of, each with the apartment it was advised from, and fires
// events into each sink on that apartment's thread.
#pragma once

#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "platform/com/ServedObject.h"
#include "win/ocidl.h"

namespace platform {

class ConnectionPoint final : public Served<IConnectionPoint> {
 public:
  // `container` owns the point and outlives its use; the point holds no reference to it.
  ConnectionPoint(REFIID iid, IConnectionPointContainer* container);

  HRESULT GetConnectionInterface(IID* pIID) override;
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
  HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
  HRESULT Unadvise(DWORD dwCookie) override;
  HRESULT EnumConnections(IEnumConnections** ppEnum) override;

  // Calls `event` with each sink (as the connection's interface) on the thread of the apartment
  // that advised it, waiting for each as a single-threaded apartment waits. Nothing fires once
  // the firing program has crashed or ended; a sink whose thread is gone is passed over.
  void Fire(const std::function<void(IUnknown* sink)>& event);
  // Fire for a dispatch interface: Invoke of `dispid` as a method, with `arguments` in the
  // order of the method's parameters.
  void FireInvoke(DISPID dispid, std::span<const VARIANT> arguments = {});
  size_t Connections() const;

  // IConnectionPointContainer::FindConnectionPoint over a container's points.
  static HRESULT Find(std::span<ConnectionPoint* const> points, REFIID riid, IConnectionPoint** found);

 private:
  struct Sink {
    IUnknown* sink;
    Apartment home;
    DWORD cookie;
  };
  void Released() override;

  const IID iid_;
  IConnectionPointContainer* const container_;
  mutable std::mutex mutex_;
  std::vector<Sink> sinks_;
  DWORD nextCookie_ = 1;
};

// A class object for CoRegisterClassObject: CreateInstance runs `make` in its apartment.
class ServedClassFactory final : public Served<IClassFactory> {
 public:
  using Maker = std::function<HRESULT(REFIID riid, void** object)>;
  explicit ServedClassFactory(Maker make);

  HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override;
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  Maker make_;
};

}  // namespace platform
