/*
 * Makes and releases the owned bytes of a command.
 */
#include "speaker/device/CommandPayload.h"

#include <algorithm>
#include <limits>

std::unique_ptr<CommandPayload> CommandPayload::Copy(std::span<const BYTE> data) {
  auto payload = std::make_unique<CommandPayload>();
  // Limited before the cast, as 65,536 would otherwise become 0.
  payload->length = static_cast<WORD>(std::min<std::size_t>(data.size(), std::numeric_limits<WORD>::max()));
  if (payload->length != 0) {
    payload->bytes = std::make_unique<BYTE[]>(payload->length);
    std::copy_n(data.begin(), payload->length, payload->bytes.get());
  }
  return payload;
}

void CommandPayload::Free() {
  if (!bytes) return;
  bytes.reset();
  // Keeps Bytes() from spanning a null pointer.
  length = 0;
}
