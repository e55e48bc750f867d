/*
 * Holds the endpoints now present and the failures set up by method name, both under one mutex.
 * Records are shared, so an object taken from an endpoint keeps its record after Remove drops it
 * from the list. Such an object learns of the removal when it calls Enter.
 */
#include "platform/audio/AudioEndpoints.h"

#include <algorithm>

namespace platform {

int AudioEndpoints::Add(Endpoint endpoint) {
  auto record = std::make_shared<Record>();
  // SetState changes only this atomic copy; endpoint.state keeps the starting value.
  record->state = endpoint.state;
  record->endpoint = std::move(endpoint);
  std::lock_guard<std::mutex> lock(mutex_);
  record->token = nextToken_++;
  present_.push_back(std::move(record));
  return present_.back()->token;
}

void AudioEndpoints::Remove(int token) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = std::find_if(present_.begin(), present_.end(), [token](const auto& r) { return r->token == token; });
  if (it == present_.end()) return;
  (*it)->removed = true;
  present_.erase(it);
}

void AudioEndpoints::SetState(int token, DWORD state) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& record : present_)
    if (record->token == token) record->state = state;
}

void AudioEndpoints::FailCall(std::string_view method, HRESULT result, int skip) {
  std::lock_guard<std::mutex> lock(mutex_);
  failures_[std::string(method)] = Failure{result, skip};
}

std::vector<std::shared_ptr<AudioEndpoints::Record>> AudioEndpoints::Enumerate(EDataFlow flow, DWORD stateMask) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::shared_ptr<Record>> found;
  for (const auto& record : present_)
    if ((flow == eAll || record->endpoint.flow == flow) && (record->state & stateMask) != 0) found.push_back(record);
  return found;
}

HRESULT AudioEndpoints::Enter(const Record* record, std::string_view method) {
  // Removal is answered before the failure table is read, so such a call uses up no skip.
  if (record != nullptr && record->removed) return AUDCLNT_E_DEVICE_INVALIDATED;
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = failures_.find(method);
  if (it == failures_.end()) return S_OK;
  // With skip 2, two calls pass as the count falls to 1 and then 0; the third returns the result
  // and erases the entry, so later calls pass.
  if (it->second.skip-- > 0) return S_OK;
  const HRESULT result = it->second.result;
  failures_.erase(it);
  return result;
}

}  // namespace platform
