// The line manager's status texts: entries of string-table section CMGR with English defaults.
#pragma once

#include <string>

#include "registration/kit/FourCharCode.h"
#include "win/types.h"

enum class ComMgrText : LONG {
  DialTone = 2,
  Dialing = 3,
  Proceeding = 4,
  Busy = 5,
  Idle = 6,
  SpecialInfo = 7,
  RemoteDisconnected = 8,
  DisconnectedUnknown = 9,
  Rejected = 10,
  PickedUp = 11,
  Forwarded = 12,
  DisconnectedBusy = 13,
  NoAnswer = 14,
  BadAddress = 15,
  Unreachable = 16,
  Congestion = 17,
  Incompatible = 18,
  Unavailable = 19,
  NoDialTone = 20,
  AlreadyConnected = 21,
  Connected = 22,
  CallUnavailable = 23,
  AddressBlocked = 24,
  ResourceUnavailable = 25,
  UnknownLineError = 26,  // a format: the code in hexadecimal
  RingBack = 27,
  BadDisconnectReason = 28,
  NoLine = 29,
  NoModem = 30,
};

inline constexpr FourCharCode kComMgrSection("CMGR");

// The entry's text in the tables, or its English default.
std::u16string GetComMgrText(ComMgrText id);
