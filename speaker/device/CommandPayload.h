// The bytes of one pod command, and the queued form of a command inside the pod link.
#pragma once

#include <memory>
#include <span>

#include "win/types.h"

struct CommandPayload {
  WORD length = 0;
  std::unique_ptr<BYTE[]> bytes;  // null when length is 0
  BYTE start = 0;                 // index of the first meaningful byte

  // A payload holding a copy of `data` (at most 65,535 bytes are kept).
  static std::unique_ptr<CommandPayload> Copy(std::span<const BYTE> data);
  std::span<const BYTE> Bytes() const { return {bytes.get(), length}; }
  void Free();
};

// A received command (its code and payload bytes) or an outgoing report (whole report in bytes;
// the code is its byte 2 and the code field is unused).
struct _CommandNode {
  BYTE code = 0;
  std::unique_ptr<BYTE[]> bytes;
  WORD length = 0;
};
