/*
 * Enumerates the DirectSound devices until MatchDescription finds one whose description equals the
 * location text, then opens that device and sets its speaker configuration. A MatchContext on the
 * caller's stack carries the text in and the GUID out. Two scope classes release the device object
 * and COM on each return path.
 */
#include "Coinstaller/SpeakerSetup.h"

#include "win/dsound.h"
#include "win/text.h"

namespace coinst {

namespace {

struct MatchContext {
  const std::u16string* location;
  GUID device;
};

BOOL MatchDescription(LPGUID guid, LPCWSTR description, LPCWSTR /*module*/, LPVOID context) {
  auto* match = static_cast<MatchContext*>(context);
  if (guid == nullptr || description == nullptr) return TRUE;  // the primary device has no GUID
  if (lstrcmpiW(description, match->location->c_str()) != 0) return TRUE;
  match->device = *guid;
  // FALSE ends the enumeration, so the first of several equal descriptions wins.
  return FALSE;
}

// Holds COM initialised for one call when initialisation succeeded.
class ComScope {
 public:
  ComScope() : initialised_(SUCCEEDED(CoInitialize(nullptr))) {}
  ~ComScope() {
    if (initialised_) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool initialised_;
};

class DirectSoundRef {
 public:
  ~DirectSoundRef() {
    if (object_ != nullptr) object_->Release();
  }
  LPDIRECTSOUND* Out() { return &object_; }
  LPDIRECTSOUND operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  LPDIRECTSOUND object_ = nullptr;
};

}  // namespace

bool ConfigureSpeakersFor(const std::u16string& locationText) {
  // Declared before directSound and so destroyed after it: the object is released while COM is
  // still initialised.
  ComScope com;
  MatchContext match{&locationText, GUID_NULL};
  DirectSoundEnumerateW(MatchDescription, &match);
  // Still GUID_NULL when nothing matched or the enumeration failed, which is why its result needs
  // no check.
  if (IsEqualGUID(match.device, GUID_NULL)) return false;
  DirectSoundRef directSound;
  if (FAILED(DirectSoundCreate(&match.device, directSound.Out(), nullptr)) || !directSound) return false;
  return SUCCEEDED(directSound->SetSpeakerConfig(DSSPEAKER_5POINT1));
}

}  // namespace coinst
