// A telephony line device of the machine, as a test sets it up, and the script a test can give
// its calls instead of a modem.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "win/tapi.h"

namespace platform {

struct LineDevice {
  std::u16string name = u"Standard Modem";
  DWORD mediaModes = LINEMEDIAMODE_DATAMODEM | LINEMEDIAMODE_INTERACTIVEVOICE;
  // The serial port ("COMn") its calls use; 0 for none.
  int port = 0;
  // The speed at which its provider talks to the modem.
  DWORD baud = 9600;
  // The silence around the modem's escape sequence when a connected call is dropped.
  std::chrono::milliseconds guard{1100};
  // How long the provider waits for the modem's answer to a dial.
  std::chrono::milliseconds dialLimit{60000};
  DWORD lowestVersion = 0x00010000;
  DWORD highestVersion = 0x00020002;
  // Bytes of provider data at the end of its capabilities, which make the record grow.
  DWORD devSpecificBytes = 0;
  // Faults: lineGetDevCapsW, lineOpen or lineMakeCallW fail with these; the capabilities point the
  // line name outside the record.
  LONG devCapsError = 0;
  LONG openError = 0;
  LONG makeCallError = 0;
  bool badNameOffset = false;
};

// A step of a scripted call, `after` its previous step on the machine clock.
struct CallStep {
  enum class Kind {
    State,    // LINE_CALLSTATE (state, detail, privilege); CONNECTED opens the device's port
    Close,    // LINE_CLOSE: the provider closed the line
    Message,  // another message, `state` being its id and the other fields its parameters
  };
  std::chrono::milliseconds after{0};
  Kind kind = Kind::State;
  DWORD state = 0;
  DWORD detail = 0;
  DWORD privilege = 0;
};

struct CallScript {
  // The LINE_REPLY to lineMakeCallW, `replyAfter` it; none at all without `replies`.
  LONG reply = 0;
  std::chrono::milliseconds replyAfter{0};
  bool replies = true;
  // Run after a successful reply.
  std::vector<CallStep> steps;
  // lineDeallocateCall refuses this many times even when the call is idle.
  int refusedDeallocations = 0;
};

}  // namespace platform
