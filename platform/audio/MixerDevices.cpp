/*
 * Holds the mixer devices, the handles open on them and the armed failures in one State behind a
 * mutex. A device id is a position among the present entries, while tokens and handles stay with
 * their entry. Control changes come back through subscriptions that hold the state and entry
 * weakly, and are posted to the windows of the open handles.
 */
#include "platform/audio/MixerDevices.h"

#include <algorithm>

#include "win/user.h"

namespace platform {

int MixerDevices::Add(Device device) {
  auto entry = std::make_shared<Entry>();
  entry->device = std::make_shared<const Device>(std::move(device));
  // Weak references avoid a cycle: the entry owns its device and controls, and each control keeps
  // this callback. Once either object is gone, the callback does nothing.
  std::weak_ptr<State> weakState = state_;
  std::weak_ptr<Entry> weakEntry = entry;
  for (const auto& line : entry->device->destinations)
    for (const auto& control : line.controls)
      control.control->Subscribe([weakState, weakEntry, id = control.id] {
        auto state = weakState.lock();
        auto owner = weakEntry.lock();
        if (state && owner) Changed(state, owner.get(), id);
      });
  // Taken only after subscribing, so no lock is held while calling into the controls. An early
  // change finds no open handles and posts nothing.
  std::lock_guard<std::mutex> lock(state_->mutex);
  entry->token = nextToken_++;
  state_->present.push_back(entry);
  return entry->token;
}

void MixerDevices::Changed(const std::shared_ptr<State>& state, const Entry* entry, DWORD controlId) {
  // Collected under the lock and posted after it is released. A window with two handles on the
  // device gets two messages, one per handle.
  std::vector<std::pair<ULONG_PTR, HWND>> targets;
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    if (entry->removed) return;
    for (const auto& [handle, open] : state->handles)
      if (open.entry.get() == entry && open.window != nullptr) targets.emplace_back(handle, open.window);
  }
  for (const auto& [handle, window] : targets)
    PostMessageW(window, MM_MIXM_CONTROL_CHANGE, static_cast<WPARAM>(handle), static_cast<LPARAM>(controlId));
}

void MixerDevices::Remove(int token) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  auto& present = state_->present;
  auto it = std::find_if(present.begin(), present.end(), [token](const auto& e) { return e->token == token; });
  if (it == present.end()) return;
  (*it)->removed = true;
  // Later devices move down: with tokens 1, 2 and 3 present, removing 1 makes token 2 device 0.
  // Open handles keep the removed entry alive, and its flag tells them apart.
  present.erase(it);
}

void MixerDevices::FailNext(std::string_view function, MMRESULT result) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  // Arming the same function again replaces the earlier result.
  state_->failures[std::string(function)] = result;
}

int MixerDevices::OpenHandles(int token) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return static_cast<int>(std::count_if(state_->handles.begin(), state_->handles.end(),
                                        [token](const auto& h) { return h.second.entry->token == token; }));
}

MMRESULT MixerDevices::TakeFailure(std::string_view function) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  auto it = state_->failures.find(function);
  if (it == state_->failures.end()) return MMSYSERR_NOERROR;
  const MMRESULT result = it->second;
  state_->failures.erase(it);
  return result;
}

UINT MixerDevices::Count() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return static_cast<UINT>(state_->present.size());
}

MMRESULT MixerDevices::Capabilities(UINT id, MIXERCAPSW& caps) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (id >= state_->present.size()) return MMSYSERR_BADDEVICEID;
  const Device& device = *state_->present[id]->device;
  caps = MIXERCAPSW{};
  caps.wMid = 0xFFFF;
  caps.wPid = 0xFFFF;
  // MAXPNAMELEN counts the terminator, so at most 31 characters are copied; the cleared structure
  // supplies the zero.
  const std::size_t length = std::min<std::size_t>(device.name.size(), MAXPNAMELEN - 1);
  std::copy_n(device.name.begin(), length, caps.szPname);
  caps.cDestinations = static_cast<DWORD>(device.destinations.size());
  return MMSYSERR_NOERROR;
}

MMRESULT MixerDevices::Open(UINT id, HWND window, HMIXER& handle) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (id >= state_->present.size()) return MMSYSERR_BADDEVICEID;
  // Handles count up from 0x3000, so the second one opened is 0x3001.
  const ULONG_PTR value = state_->nextHandle++;
  state_->handles[value] = OpenHandle{state_->present[id], window};
  handle = reinterpret_cast<HMIXER>(value);
  return MMSYSERR_NOERROR;
}

MMRESULT MixerDevices::Close(HMIXER handle) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  // Works for a removed device too, because only the handle table is consulted.
  return state_->handles.erase(reinterpret_cast<ULONG_PTR>(handle)) == 1 ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

MMRESULT MixerDevices::Resolve(HMIXEROBJ object, DWORD flags, std::shared_ptr<const Device>& device) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  const auto value = reinterpret_cast<ULONG_PTR>(object);
  // Without the handle bit, the value is read as a device id.
  if ((flags & MIXER_OBJECTF_HANDLE) == 0) {
    if (value >= state_->present.size()) return MMSYSERR_BADDEVICEID;
    device = state_->present[value]->device;
    return MMSYSERR_NOERROR;
  }
  auto it = state_->handles.find(value);
  if (it == state_->handles.end()) return MMSYSERR_INVALHANDLE;
  if (it->second.entry->removed) return MMSYSERR_NODRIVER;
  // Sharing the device lets the caller go on reading it after the lock is released, even if it is
  // removed meanwhile.
  device = it->second.entry->device;
  return MMSYSERR_NOERROR;
}

}  // namespace platform
