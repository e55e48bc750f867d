// The Core Audio objects the machine serves over AudioEndpoints: the device enumerator (class
// registered on Vista only), its collections, devices and property stores, the endpoint volume,
// the device topology with its connectors, parts and parts lists, and the part controls.

#include "platform/audio/AudioEndpoints.h"
#include "platform/com/ComServers.h"
#include "platform/com/ServedObject.h"
#include "platform/com/TaskMemory.h"
#include "win/devicetopology.h"
#include "win/endpointvolume.h"

namespace platform {
// These specializations have to stand in the namespace of the primary template, and ahead of the
// classes below whose Served bases use them.
template <>
inline constexpr const IID* kInterfaceId<IMMDeviceEnumerator> = &IID_IMMDeviceEnumerator;
template <>
inline constexpr const IID* kInterfaceId<IMMDeviceCollection> = &IID_IMMDeviceCollection;
template <>
inline constexpr const IID* kInterfaceId<IMMDevice> = &IID_IMMDevice;
template <>
inline constexpr const IID* kInterfaceId<IAudioEndpointVolume> = &IID_IAudioEndpointVolume;
template <>
inline constexpr const IID* kInterfaceId<IDeviceTopology> = &IID_IDeviceTopology;
template <>
inline constexpr const IID* kInterfaceId<IConnector> = &IID_IConnector;
template <>
inline constexpr const IID* kInterfaceId<IPart> = &IID_IPart;
template <>
inline constexpr const IID* kInterfaceId<IPartsList> = &IID_IPartsList;
template <>
inline constexpr const IID* kInterfaceId<IAudioVolumeLevel> = &IID_IAudioVolumeLevel;
template <>
inline constexpr const IID* kInterfaceId<IAudioBass> = &IID_IAudioBass;
template <>
inline constexpr const IID* kInterfaceId<IAudioTreble> = &IID_IAudioTreble;
template <>
inline constexpr const IID* kInterfaceId<IAudioMute> = &IID_IAudioMute;
}  // namespace platform

namespace {

using platform::AudioControl;
using platform::AudioEndpoints;
using platform::AudioPart;
using Record = AudioEndpoints::Record;

// Looked up on each call, so the objects below keep no pointer to the component and work with the
// current machine's.
AudioEndpoints& Endpoints() { return platform::Machine::Current().Get<AudioEndpoints>(); }

// Returns from the enclosing method when Enter reports a removed endpoint or an injected failure.
// Outside the two Activate methods it runs before the argument checks, so even a call with a null
// pointer can use up a skip or take the failure. The do-while makes it a single statement.
#define SONAVEL_ENTER(record, method)                                                   \
  do {                                                                                  \
    if (HRESULT failure = Endpoints().Enter(record, method); FAILED(failure)) return failure; \
  } while (false)

// An object taken from one endpoint: it answers for the endpoint's removal and for the failures
// a test injects into its methods.
template <class... Interfaces>
class EndpointObject : public platform::Served<Interfaces...> {
 protected:
  EndpointObject(std::string kind, std::shared_ptr<Record> record)
      : platform::Served<Interfaces...>(std::move(kind)), record_(std::move(record)) {}
  const Record* record() const { return record_.get(); }
  // Shared with the endpoint list, so the record lives on after the endpoint is removed and the
  // object can still answer for it.
  std::shared_ptr<Record> record_;
};

// A channel of a stereo control.
bool ValidChannel(UINT channel) { return channel < 2; }

// Serves the volume, bass and treble interfaces over one AudioControl. The name given to the
// constructor is also the prefix for injected failures, as in "IAudioBass::GetLevel". Both
// channels show the same single level.
template <class Interface>
class DbLevel final : public EndpointObject<Interface> {
 public:
  DbLevel(const char* name, std::shared_ptr<Record> record, std::shared_ptr<AudioControl> control)
      : EndpointObject<Interface>(name, std::move(record)), name_(name), control_(std::move(control)) {}

  HRESULT GetLevelRange(UINT channel, float* minimum, float* maximum, float* stepping) override {
    SONAVEL_ENTER(this->record(), name_ + "::GetLevelRange");
    if (minimum == nullptr || maximum == nullptr || stepping == nullptr) return E_POINTER;
    if (!ValidChannel(channel)) return E_INVALIDARG;
    // GetRange copies under the control's lock, so the three numbers come from one reading.
    const auto range = control_->GetRange();
    *minimum = range.minimum;
    *maximum = range.maximum;
    *stepping = range.stepping;
    return S_OK;
  }
  HRESULT GetLevel(UINT channel, float* level) override {
    SONAVEL_ENTER(this->record(), name_ + "::GetLevel");
    if (level == nullptr) return E_POINTER;
    if (!ValidChannel(channel)) return E_INVALIDARG;
    *level = control_->Level();
    return S_OK;
  }
  // The context is ignored. A level outside the range, or NaN, leaves the control unchanged and
  // gives E_INVALIDARG.
  HRESULT SetLevelUniform(float level, LPCGUID /*context*/) override {
    SONAVEL_ENTER(this->record(), name_ + "::SetLevelUniform");
    return control_->SetLevel(level) ? S_OK : E_INVALIDARG;
  }

 private:
  // An owned string, because each method builds its failure name by appending to it.
  std::string name_;
  std::shared_ptr<AudioControl> control_;
};

class Mute final : public EndpointObject<IAudioMute> {
 public:
  Mute(std::shared_ptr<Record> record, std::shared_ptr<AudioControl> control)
      : EndpointObject("IAudioMute", std::move(record)), control_(std::move(control)) {}
  HRESULT SetMute(BOOL muted, LPCGUID /*context*/) override {
    SONAVEL_ENTER(record(), "IAudioMute::SetMute");
    // The result can be dropped: a control from MakeMute has the range 0 to 1, so both values are
    // accepted.
    control_->SetLevel(muted ? 1.0f : 0.0f);
    return S_OK;
  }
  // A level other than 0 counts as muted, the same test MixerValue uses, so the mixer and this
  // interface agree.
  HRESULT GetMute(BOOL* muted) override {
    SONAVEL_ENTER(record(), "IAudioMute::GetMute");
    if (muted == nullptr) return E_POINTER;
    *muted = control_->Level() != 0.0f ? TRUE : FALSE;
    return S_OK;
  }

 private:
  std::shared_ptr<AudioControl> control_;
};

// Passes levels through in the control's own units, so they are a 0 to 1 scalar only if the
// endpoint was given a control with that range, as MakeVolume builds.
class EndpointVolume final : public EndpointObject<IAudioEndpointVolume> {
 public:
  EndpointVolume(std::shared_ptr<Record> record, std::shared_ptr<AudioControl> control)
      : EndpointObject("IAudioEndpointVolume", std::move(record)), control_(std::move(control)) {}
  HRESULT SetMasterVolumeLevelScalar(float level, LPCGUID /*context*/) override {
    SONAVEL_ENTER(record(), "IAudioEndpointVolume::SetMasterVolumeLevelScalar");
    return control_->SetLevel(level) ? S_OK : E_INVALIDARG;
  }
  HRESULT GetMasterVolumeLevelScalar(float* level) override {
    SONAVEL_ENTER(record(), "IAudioEndpointVolume::GetMasterVolumeLevelScalar");
    if (level == nullptr) return E_POINTER;
    *level = control_->Level();
    return S_OK;
  }

 private:
  std::shared_ptr<AudioControl> control_;
};

// PartsList and PartObject create each other, so the methods that make a PartObject are defined
// below it, where the type is complete.
class PartObject;

class PartsList final : public EndpointObject<IPartsList> {
 public:
  PartsList(std::shared_ptr<Record> record, std::vector<std::shared_ptr<AudioPart>> parts)
      : EndpointObject("IPartsList", std::move(record)), parts_(std::move(parts)) {}
  HRESULT GetCount(UINT* count) override;
  HRESULT GetPart(UINT index, IPart** part) override;

 private:
  // A copy of the vector made with the list: parts linked to the graph later do not show up here,
  // though the parts themselves are shared.
  std::vector<std::shared_ptr<AudioPart>> parts_;
};

// The connector on the endpoint's side: connector 0 of the endpoint's topology.
class EndpointConnector final : public EndpointObject<IConnector> {
 public:
  explicit EndpointConnector(std::shared_ptr<Record> record) : EndpointObject("IConnector", std::move(record)) {}
  HRESULT GetConnectedTo(IConnector** other) override;
};

// A part of the device; the part the endpoint's connector meets is also a connector.
class PartObject final : public EndpointObject<IPart, IConnector> {
 public:
  // The connector flag is true for the part reached through the endpoint's connector. It picks the
  // name of the object and decides whether a query for IConnector succeeds.
  PartObject(std::shared_ptr<Record> record, std::shared_ptr<AudioPart> part, bool connector)
      : EndpointObject(connector ? "IConnector" : "IPart", std::move(record)), part_(std::move(part)),
        connector_(connector) {}

  HRESULT GetName(LPWSTR* name) override {
    SONAVEL_ENTER(record(), "IPart::GetName");
    if (name == nullptr) return E_POINTER;
    *name = platform::TaskMemoryText(part_->name);
    // The name is a fresh copy owned by the caller; null means that the copy could not be
    // allocated.
    return *name == nullptr ? E_OUTOFMEMORY : S_OK;
  }

  // Each of the four known interfaces needs a control of its kind on this part. Make enters under
  // a name that includes the interface, such as "IPart::Activate(IAudioBass)", so a failure set
  // for plain "IPart::Activate" is met only by other interface ids. A null object pointer returns
  // before any failure is looked up.
  HRESULT Activate(DWORD /*context*/, REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (IsEqualGUID(iid, IID_IAudioVolumeLevel))
      return Make<DbLevel<IAudioVolumeLevel>, IAudioVolumeLevel>("IAudioVolumeLevel", AudioControl::Kind::Volume, object);
    if (IsEqualGUID(iid, IID_IAudioBass))
      return Make<DbLevel<IAudioBass>, IAudioBass>("IAudioBass", AudioControl::Kind::Bass, object);
    if (IsEqualGUID(iid, IID_IAudioTreble))
      return Make<DbLevel<IAudioTreble>, IAudioTreble>("IAudioTreble", AudioControl::Kind::Treble, object);
    if (IsEqualGUID(iid, IID_IAudioMute)) return Make<Mute, IAudioMute>("IAudioMute", AudioControl::Kind::Mute, object);
    SONAVEL_ENTER(record(), "IPart::Activate");
    return E_NOINTERFACE;
  }

  HRESULT EnumPartsIncoming(IPartsList** parts) override {
    SONAVEL_ENTER(record(), "IPart::EnumPartsIncoming");
    if (parts == nullptr) return E_POINTER;
    *parts = nullptr;
    // A part that nothing feeds answers E_NOTFOUND instead of an empty list, which is how a walk
    // along the graph learns that it has reached the end.
    if (part_->incoming.empty()) return E_NOTFOUND;
    *parts = new PartsList(record_, part_->incoming);
    return S_OK;
  }

  // Leads back to the endpoint's side, the reverse of EndpointConnector::GetConnectedTo. Each call
  // makes a new object over the same record, so crossing over and back does not return the pointer
  // the caller began with.
  HRESULT GetConnectedTo(IConnector** other) override {
    SONAVEL_ENTER(record(), "IConnector::GetConnectedTo");
    if (other == nullptr) return E_POINTER;
    *other = new EndpointConnector(record_);
    return S_OK;
  }

 protected:
  // The class implements IConnector for every part, so a part that is not a connector has to
  // refuse that id here. The injected failure is checked first and applies whatever id is asked
  // for.
  HRESULT QueryFailure(REFIID iid) override {
    SONAVEL_ENTER(record(), "IPart::QueryInterface");
    return !connector_ && IsEqualGUID(iid, IID_IConnector) ? E_NOINTERFACE : S_OK;
  }

 private:
  // Wraps the first control of the wanted kind; a second one of that kind is never reached. When
  // there is none, the output stays null, as Activate set it, and the answer is E_NOINTERFACE.
  template <class Object, class Interface>
  HRESULT Make(const char* name, AudioControl::Kind kind, void** object) {
    SONAVEL_ENTER(record(), std::string("IPart::Activate(") + name + ")");
    for (const auto& control : part_->controls) {
      if (control->GetKind() != kind) continue;
      // The object is converted to its interface before it is stored as a void pointer, because
      // the caller will use that address as an Interface.
      Interface* made;
      // Mute's constructor takes no name, so the choice has to be made at compile time for both
      // forms to build.
      if constexpr (std::is_same_v<Object, Mute>)
        made = new Mute(record_, control);
      else
        made = new Object(name, record_, control);
      *object = made;
      return S_OK;
    }
    return E_NOINTERFACE;
  }

  std::shared_ptr<AudioPart> part_;
  bool connector_;
};

HRESULT PartsList::GetCount(UINT* count) {
  SONAVEL_ENTER(record(), "IPartsList::GetCount");
  if (count == nullptr) return E_POINTER;
  *count = static_cast<UINT>(parts_.size());
  return S_OK;
}

// Parts handed out by a list are made with the connector flag false, so they refuse IConnector.
HRESULT PartsList::GetPart(UINT index, IPart** part) {
  SONAVEL_ENTER(record(), "IPartsList::GetPart");
  if (part == nullptr) return E_POINTER;
  *part = nullptr;
  if (index >= parts_.size()) return E_INVALIDARG;
  *part = new PartObject(record_, parts_[index], false);
  return S_OK;
}

// Crosses from the endpoint to the device. A typical walk calls Topology::GetConnector(0), then
// this method, queries the result for IPart, and goes on with EnumPartsIncoming and GetPart.
HRESULT EndpointConnector::GetConnectedTo(IConnector** other) {
  SONAVEL_ENTER(record(), "IConnector::GetConnectedTo");
  if (other == nullptr) return E_POINTER;
  *other = nullptr;
  // An endpoint without a device still has its connector 0, but nothing is joined to it.
  if (!record_->endpoint.device) return E_NOTFOUND;
  *other = new PartObject(record_, record_->endpoint.device, true);
  return S_OK;
}

class Topology final : public EndpointObject<IDeviceTopology> {
 public:
  explicit Topology(std::shared_ptr<Record> record) : EndpointObject("IDeviceTopology", std::move(record)) {}
  HRESULT GetConnector(UINT index, IConnector** connector) override {
    SONAVEL_ENTER(record(), "IDeviceTopology::GetConnector");
    if (connector == nullptr) return E_POINTER;
    *connector = nullptr;
    // Each endpoint has a single connector, so 0 is the one valid index.
    if (index != 0) return E_INVALIDARG;
    *connector = new EndpointConnector(record_);
    return S_OK;
  }
};

class PropertyStore final : public EndpointObject<IPropertyStore> {
 public:
  explicit PropertyStore(std::shared_ptr<Record> record) : EndpointObject("IPropertyStore", std::move(record)) {}
  HRESULT GetValue(REFPROPERTYKEY key, PROPVARIANT* value) override {
    SONAVEL_ENTER(record(), "IPropertyStore::GetValue");
    if (value == nullptr) return E_POINTER;
    // Makes the value VT_EMPTY first, so the returns below leave something the caller can clear.
    PropVariantInit(value);
    // A key the store does not hold is no error: the caller gets S_OK and a value that is still
    // VT_EMPTY.
    if (!IsEqualGUID(key.fmtid, PKEY_Device_FriendlyName.fmtid) || key.pid != PKEY_Device_FriendlyName.pid) return S_OK;
    value->pwszVal = platform::TaskMemoryText(record_->endpoint.friendlyName);
    if (value->pwszVal == nullptr) return E_OUTOFMEMORY;
    // The type is set last. If the copy fails, the value stays VT_EMPTY and clearing it frees
    // nothing.
    value->vt = VT_LPWSTR;
    return S_OK;
  }
};

class EndpointDevice final : public EndpointObject<IMMDevice> {
 public:
  explicit EndpointDevice(std::shared_ptr<Record> record) : EndpointObject("IMMDevice", std::move(record)) {}

  // As in PartObject, the failure name includes the known interface, so a test can make the volume
  // fail while the topology still activates. The plain "IMMDevice::Activate" name covers the other
  // ids.
  HRESULT Activate(REFIID iid, DWORD /*context*/, PROPVARIANT* /*parameters*/, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (IsEqualGUID(iid, IID_IAudioEndpointVolume)) {
      SONAVEL_ENTER(record(), "IMMDevice::Activate(IAudioEndpointVolume)");
      // An endpoint may be set up without a volume; it then refuses this interface, while its
      // topology still works.
      if (!record_->endpoint.volume) return E_NOINTERFACE;
      *object = static_cast<IAudioEndpointVolume*>(new EndpointVolume(record_, record_->endpoint.volume));
      return S_OK;
    }
    if (IsEqualGUID(iid, IID_IDeviceTopology)) {
      SONAVEL_ENTER(record(), "IMMDevice::Activate(IDeviceTopology)");
      *object = static_cast<IDeviceTopology*>(new Topology(record_));
      return S_OK;
    }
    SONAVEL_ENTER(record(), "IMMDevice::Activate");
    return E_NOINTERFACE;
  }

  HRESULT OpenPropertyStore(DWORD access, IPropertyStore** store) override {
    SONAVEL_ENTER(record(), "IMMDevice::OpenPropertyStore");
    if (store == nullptr) return E_POINTER;
    *store = nullptr;
    // The store can only be read, so write and read-write access are both refused.
    if (access != STGM_READ) return E_ACCESSDENIED;
    *store = new PropertyStore(record_);
    return S_OK;
  }
};

// A snapshot of the records that matched when it was made. An endpoint added later does not
// appear, and one removed later still counts and can be fetched, but its device then reports
// AUDCLNT_E_DEVICE_INVALIDATED.
class Collection final : public platform::Served<IMMDeviceCollection> {
 public:
  explicit Collection(std::vector<std::shared_ptr<Record>> records)
      : Served("IMMDeviceCollection"), records_(std::move(records)) {}
  HRESULT GetCount(UINT* count) override {
    // The collection belongs to no single endpoint, so it passes a null record and only injected
    // failures apply.
    SONAVEL_ENTER(nullptr, "IMMDeviceCollection::GetCount");
    if (count == nullptr) return E_POINTER;
    *count = static_cast<UINT>(records_.size());
    return S_OK;
  }
  HRESULT Item(UINT index, IMMDevice** device) override {
    SONAVEL_ENTER(nullptr, "IMMDeviceCollection::Item");
    if (device == nullptr) return E_POINTER;
    *device = nullptr;
    if (index >= records_.size()) return E_INVALIDARG;
    *device = new EndpointDevice(records_[index]);
    return S_OK;
  }

 private:
  std::vector<std::shared_ptr<Record>> records_;
};

class Enumerator final : public platform::Served<IMMDeviceEnumerator> {
 public:
  Enumerator() : Served("IMMDeviceEnumerator") {}
  HRESULT EnumAudioEndpoints(EDataFlow flow, DWORD stateMask, IMMDeviceCollection** devices) override {
    SONAVEL_ENTER(nullptr, "IMMDeviceEnumerator::EnumAudioEndpoints");
    if (devices == nullptr) return E_POINTER;
    *devices = nullptr;
    // The flow test relies on eRender being the first and eAll the last valid value. An empty mask
    // could match no endpoint, and bits outside DEVICE_STATEMASK_ALL name no state, so both are
    // refused.
    if (flow < eRender || flow > eAll || stateMask == 0 || (stateMask & ~DEVICE_STATEMASK_ALL) != 0) return E_INVALIDARG;
    *devices = new Collection(Endpoints().Enumerate(flow, stateMask));
    return S_OK;
  }
};

const platform::BuiltInComModule kMmDevApi(
    {u"C:\\Windows\\System32\\MMDevAPI.dll",
     {CLSID_MMDeviceEnumerator},
     [](REFCLSID, REFIID riid, void** object) {
       // The new object starts with one reference, held here. QueryInterface adds the caller's,
       // and Release then drops the first, which also destroys the object if the query failed.
       auto* enumerator = new Enumerator;
       const HRESULT result = enumerator->QueryInterface(riid, object);
       enumerator->Release();
       return result;
     }},
    [](const platform::Machine& machine) { return machine.Version() == platform::WindowsVersion::Vista; });

}  // namespace
