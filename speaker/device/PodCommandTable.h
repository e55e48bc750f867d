// The process-wide table that maps pod button codes to PodMessage ids. Only the alternates of the
// three toggle rows change at run time; every change, and every look-up that decides a report or
// a message, is made under the pod link's output-queue lock (the look-ups take no lock of their
// own).
#pragma once

#include <array>

#include "speaker/device/CommandPayload.h"
#include "win/types.h"

struct PodCommandEntry {
  UINT messageId;
  BYTE podCode;
  BYTE accept;         // a key report whose row has 0 here is ignored
  BYTE payloadLength;  // payload bytes a received command of this code carries
  BYTE toggle;
  UINT currentAlternate;  // toggle rows: the state last reached
  UINT nextAlternate;     // toggle rows: what the next press posts
};

constexpr std::size_t kPodCommandCount = 43;
// The code of the pod's status, received as HWStatus with its six status bytes.
constexpr BYTE kStatusPodCode = 0x4A;
extern std::array<PodCommandEntry, kPodCommandCount> PodCommandTable;

// Puts every row back to its start values (input AUX, mute and headphone off), as at program start.
void ResetPodCommandTable();

// The message a press of the row's key posts: a toggle row's next alternate, after which its two
// alternates swap (the message posted becomes the current state); any other row's own id.
UINT NextMessage(PodCommandEntry& row);
// Index of the first row with that pod code, or -1.
int FindCommandByCode(BYTE podCode);
// Pod code of the first row with that message id, or 0; a toggle row advances as a press on the
// pod advances it.
BYTE GetCommandCode(UINT messageId);
// USB or AUX, from the input-choice toggle row (0x401 without one).
UINT GetCurrentInput();
// Sets the three toggle rows from a status report's first status byte (all bits clear without
// bytes).
void SyncTogglesWithStatus(const CommandPayload* status);
