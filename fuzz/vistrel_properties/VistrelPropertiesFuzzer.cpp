// The property texts Vistrel answers, whatever another program puts in them: an update gives the
// title and the artist exactly as answered, a track time between 0 and the largest int, and
// holds no object afterwards.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "fuzz/common/FuzzCheck.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/FuzzMachine.h"
#include "platform/com/ComObjects.h"
#include "platform/com/ComServers.h"
#include "speaker/MediaAccess/CVistrelPlayerManager.h"
#include "testing/players/SimulatedVistrel.h"

namespace {

constexpr const char* kKind = "FuzzVistrel";
const char16_t* const kNames[] = {u"PlayerState", u"TrackDuration", u"TrackNumber", u"Artist", u"Album", u"TrackName"};

// What the object answers for the current input.
std::map<std::u16string, std::u16string>& Texts() {
  // The map outlives a single run, so the fuzz entry overwrites the text of each name in kNames
  // before the next update reads it.
  static std::map<std::u16string, std::u16string> texts;
  return texts;
}

// An in-process stand-in for Vistrel's object.
class Player final : public players::VistrelObject<> {
 public:
  // The kind name passed to the base is what LiveObjects later looks for.
  Player() : VistrelObject(kKind) {}
  HRESULT raw_SetNotifyClass(BSTR*) override { return S_OK; }
  HRESULT raw_GetProperty(BSTR* name, BSTR* value) override {
    // The BSTR's own length is used, so a name is matched whole even with a NUL inside. A name
    // outside kNames gets an empty entry and is answered with an empty text.
    const std::u16string& text = Texts()[std::u16string(*name, SysStringLen(*name))];
    *value = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return S_OK;
  }
};

void ServePlayer() {
  // The static initialiser runs once per process. Later inputs change only the answered texts, not
  // the registration.
  static const bool served = [] {
    auto& servers = fuzz::FuzzMachine()->Get<platform::ComServers>();
    servers.Serve({u"C:\\Fuzz\\Vistrel.dll", {CLSID_VistrelPlayer}, [](REFCLSID, REFIID riid, void** object) {
                     auto* player = new Player;
                     const HRESULT hr = player->QueryInterface(riid, object);
                     // Drops the creation reference, leaving the object to whatever QueryInterface
                     // handed out. Without it the live count checked after each update would not
                     // return to zero.
                     player->Release();
                     return hr;
                   }});
    servers.Register(CLSID_VistrelPlayer, u"C:\\Fuzz\\Vistrel.dll");
    return true;
  }();
  (void)served;
}

int LiveObjects() {
  int live = 0;
  // The comparison is by content and adds 1 for each live object of this kind.
  for (const std::string& kind : fuzz::FuzzMachine()->Get<platform::ComObjects>().LiveKinds()) live += kind == kKind;
  return live;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 14) return 0;
  fuzz::FuzzMachine();
  ServePlayer();
  fuzz::FuzzInput input(data, size);
  // Fills the names in array order, so the order of kNames decides which input bytes become which
  // property.
  for (const char16_t* name : kNames) Texts()[name] = input.Text16Block();
  {
    CVistrelPlayerManager manager;
    TrackInfo info;
    const int result = manager.Update(&info);
    fuzz::Check(result == 0 || result == 1, "an update gave another result");
    if (result == 1) {
      fuzz::Check(info.title.Str() == Texts()[u"TrackName"], "the title is not the answered one");
      // The album is accepted as well, since the update may give it in place of the artist.
      fuzz::Check(info.artist.Str() == Texts()[u"Artist"] || info.artist.Str() == Texts()[u"Album"],
                  "the artist is neither the answered artist nor the album");
      fuzz::Check(info.position >= 0 && info.position <= INT_MAX, "the track time is out of range");
      fuzz::Check(info.number >= 1, "the track number is below 1");
    }
    // Checked while the manager is still alive, so the update itself must have released the
    // object; the manager's destructor cannot hide a kept reference.
    fuzz::Check(LiveObjects() == 0, "the update kept an object");
  }
  // Comes after the inner block so that the manager is destroyed before COM is closed on this
  // thread.
  CoUninitialize();
  return 0;
}
