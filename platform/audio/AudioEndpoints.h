// The machine's Core Audio endpoints: each has a friendly name, a state, a master volume and the
// device topology behind its connector, a graph of parts that tests build. Test controls add,
// remove and change endpoints and make the next call of a method fail; the served objects of
// CoreAudio.cpp read them.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioControl.h"
#include "platform/machine/Machine.h"
#include "win/mmdeviceapi.h"

namespace platform {

// A part of a device topology: what it is called, the controls it activates (at most one of a
// kind counts) and the parts that feed it, in order.
struct AudioPart {
  std::u16string name;
  std::vector<std::shared_ptr<AudioControl>> controls;
  std::vector<std::shared_ptr<AudioPart>> incoming;
};

class AudioEndpoints : public Machine::Component {
 public:
  struct Endpoint {
    std::u16string friendlyName;
    DWORD state = DEVICE_STATE_ACTIVE;
    EDataFlow flow = eRender;
    std::shared_ptr<AudioControl> volume;  // null: the endpoint offers no IAudioEndpointVolume
    std::shared_ptr<AudioPart> device;     // the device's connector behind connector 0; null: none
  };
  struct Record {
    int token = 0;
    Endpoint endpoint;
    std::atomic<DWORD> state{0};
    std::atomic<bool> removed{false};
  };

  // Test controls.
  // Adds an endpoint after those present; the result names it.
  int Add(Endpoint endpoint);
  // The endpoint leaves the list; every object taken from it answers AUDCLNT_E_DEVICE_INVALIDATED.
  void Remove(int token);
  void SetState(int token, DWORD state);
  // The next call of the method fails with the result, after `skip` calls that pass. Methods are
  // named "IPart::GetName"; activations name the interface, "IPart::Activate(IAudioTreble)";
  // "IPart::QueryInterface" fails any query of a part or connector.
  void FailCall(std::string_view method, HRESULT result, int skip = 0);

  // Used by the served objects.
  std::vector<std::shared_ptr<Record>> Enumerate(EDataFlow flow, DWORD stateMask) const;
  // AUDCLNT_E_DEVICE_INVALIDATED for a removed endpoint, else the method's injected failure, else S_OK.
  HRESULT Enter(const Record* record, std::string_view method);

 private:
  struct Failure {
    HRESULT result;
    int skip;
  };
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Record>> present_;
  std::map<std::string, Failure, std::less<>> failures_;
  int nextToken_ = 1;
};

}  // namespace platform
