/*
 * Owns posted payloads, keyed by their own address, until Take hands each one out at most once.
 */
#include "speaker/device/LivePayloads.h"

LPARAM LivePayloads::Give(std::unique_ptr<CommandPayload> payload) {
  if (!payload) return 0;
  // Read before the move empties `payload`; the address stays unique while the map owns the
  // object.
  const auto lParam = reinterpret_cast<LPARAM>(payload.get());
  std::lock_guard<std::mutex> lock(mutex_);
  live_.emplace(lParam, std::move(payload));
  return lParam;
}

std::unique_ptr<CommandPayload> LivePayloads::Take(LPARAM lParam) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = live_.find(lParam);
  if (it == live_.end()) return nullptr;
  auto payload = std::move(it->second);
  live_.erase(it);
  return payload;
}

std::size_t LivePayloads::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return live_.size();
}
