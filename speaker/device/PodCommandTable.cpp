/*
 * Holds the command table and the look-ups between pod codes and messages. A toggle row carries
 * its state as two alternates: NextMessage swaps them for a press from either side, while
 * SyncTogglesWithStatus overwrites them with what the pod reports. The start values stay in a
 * constant of their own, so that a reset is a plain copy.
 */
#include "speaker/device/PodCommandTable.h"

#include <utility>

#include "speaker/device/PodMessage.h"

namespace {

using namespace PodMessage;

constexpr PodCommandEntry Key(UINT id, BYTE code, BYTE payload = 0) { return {id, code, 1, payload, 0, 0, 0}; }
// `current` is the state at start and `next` what the first press gives: Mute starts at MuteOff,
// so its first press yields MuteOn.
constexpr PodCommandEntry Toggle(UINT id, BYTE code, UINT current, UINT next) { return {id, code, 1, 0, 1, current, next}; }

constexpr std::array<PodCommandEntry, kPodCommandCount> kStartTable{{
    Key(Power, 0x01),
    Key(VolumeUp, 0xC0),
    Key(VolumeDown, 0xC1),
    Key(Forward, 0xC2),
    Key(Rewind, 0xC3),
    Key(NextTrack, 0xC4),
    Key(PreviousTrack, 0xC5),
    Key(Play, 0xC6),
    Key(Stop, 0xC7),
    Toggle(Mute, 0xCA, MuteOff, MuteOn),
    Key(Pause, 0xCB),
    Key(Music, 0xD8),
    Key(Video, 0xD9),
    Key(Photos, 0xDA),
    Key(Repeat, 0xD5),
    Toggle(USBAUX, 0x0F, AUX, USB),
    Key(Display, 0x11),
    Key(LevelMode, 0x2D),
    Key(PresetA, 0x2E),
    Key(PresetB, 0x2F),
    Key(PresetC, 0x30),
    Key(PresetD, 0x31),
    Key(HeadPhoneToggle_40D, 0x49),
    Key(Shuffle, 0xD4),
    Key(Surround, 0x44),
    Toggle(HeadPhoneToggle_40F, 0x3C, HeadPhoneToggleOff, HeadPhoneToggleOn),
    Key(HWStatus, kStatusPodCode, 6),
    Key(MMReportToggle, 0x4F),
    Key(SurroundUp, 0x51),
    Key(SurroundDown, 0x52),
    Key(CenterLevelUp, 0x53),
    Key(CenterLevelDown, 0x54),
    Key(StravikToggle, 0x55),
    Key(Record, 0xD2),
    Key(BassUp, 0xCC),
    Key(BassDown, 0xCD),
    Key(TrebleUp, 0xCE),
    Key(TrebleDown, 0xCF),
    Key(FullScreen, 0xD6),
    Key(SurroundStateChange, 0x5D),
    Key(VolumeLevel, 0x5F, 1),
    Key(ExitNotice, 0x60),
    Key(StatusReply, 0x61),
}};

constexpr UINT kNoInput = 0x401;

// Sets a toggle row to `on` or `off` as its current state, the other one next.
void SetToggle(BYTE podCode, bool set, UINT on, UINT off) {
  const int row = FindCommandByCode(podCode);
  if (row < 0) return;
  // Both alternates are written together, so they stay opposite as the swap in NextMessage needs.
  PodCommandTable[row].currentAlternate = set ? on : off;
  PodCommandTable[row].nextAlternate = set ? off : on;
}

}  // namespace

std::array<PodCommandEntry, kPodCommandCount> PodCommandTable = kStartTable;

void ResetPodCommandTable() { PodCommandTable = kStartTable; }

UINT NextMessage(PodCommandEntry& row) {
  if (row.toggle == 0) return row.messageId;
  std::swap(row.currentAlternate, row.nextAlternate);
  return row.currentAlternate;
}

int FindCommandByCode(BYTE podCode) {
  for (std::size_t i = 0; i < PodCommandTable.size(); ++i)
    if (PodCommandTable[i].podCode == podCode) return static_cast<int>(i);
  return -1;
}

BYTE GetCommandCode(UINT messageId) {
  for (auto& row : PodCommandTable) {
    if (row.messageId != messageId) continue;
    // Looking up a toggle's code changes the table: two calls for the same toggle id leave the row
    // where it began.
    NextMessage(row);
    return row.podCode;
  }
  return 0;
}

UINT GetCurrentInput() {
  for (const auto& row : PodCommandTable)
    if (row.podCode == 0x0F && row.toggle != 0) return row.currentAlternate;
  return kNoInput;
}

void SyncTogglesWithStatus(const CommandPayload* status) {
  BYTE bits = 0;
  // A `start` at or past `length` leaves no byte to read, and the toggles fall to AUX, mute off
  // and headphone off.
  if (status != nullptr && status->start < status->length) bits = status->bytes[status->start];
  // For example, 0x06 has bits 0x04 and 0x02 set: headphone off, input USB, mute on.
  SetToggle(0x3C, (bits & 0x08) != 0, HeadPhoneToggleOn, HeadPhoneToggleOff);
  SetToggle(0x0F, (bits & 0x04) != 0, USB, AUX);
  SetToggle(0xCA, (bits & 0x02) != 0, MuteOn, MuteOff);
}
