// The payloads the pod link has posted and their receiver has not taken yet. A posted message's
// lParam is only a number that any program can forge; the receiver uses and frees a payload only
// when this set holds it.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "speaker/device/CommandPayload.h"
#include "win/types.h"

class LivePayloads {
 public:
  // Keeps the payload and returns the lParam that names it (0 for none).
  LPARAM Give(std::unique_ptr<CommandPayload> payload);
  // The payload named by `lParam`, now the caller's; null for any value the set does not hold.
  std::unique_ptr<CommandPayload> Take(LPARAM lParam);
  std::size_t Count() const;

 private:
  mutable std::mutex mutex_;
  std::map<LPARAM, std::unique_ptr<CommandPayload>> live_;
};
